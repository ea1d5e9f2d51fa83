#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace painel {

// The lock, beside the files of ELOVIA3, that one process at a time holds while it changes them:
// the remote tasks' list and a restore, so that neither undoes what the other writes.
inline const QString NomeTravaElovia3 = QStringLiteral(".painel-tarefas.lock");
// Every provisional file that a process holding or taking the lock makes in ELOVIA3 begins so:
// the next holder sweeps what a killed one left.
inline const QString PrefixoProvisorioElovia3 = QStringLiteral(".painel-baixando-");

// A lock record of ours: who holds it (host name, machine id and boot, process id, when it was
// taken and refreshed by its holder's clock) and a random token that only the holder knows. ELOVIA3 is usually a share that workstations with their own clocks (and
// cloned workstations with the same host name) reach, so a lock is judged by the share's clock:
// it is stale when its file was not refreshed for `validade` by the share's time, or at once when
// its holder was a process of this machine that is gone. The holder refreshes it while it works
// and checks its token again right before each replacement: should two processes ever both take
// a stale lock, only the one whose token the file holds carries on.
class TravaElovia3 {
public:
    static constexpr std::chrono::minutes ValidadePadrao{5};

    struct Tentativa {
        std::unique_ptr<TravaElovia3> trava;  // set when the lock is ours
        bool ocupada = false;                 // another process holds it
        QString erro;                         // why not, when not ours
    };

    // One attempt, without waiting. `pastaHost`: the host folder of ELOVIA3. Once the lock is
    // ours, provisional files that killed processes left there are removed.
    static Tentativa obter(const QString& pastaHost, std::chrono::seconds validade = ValidadePadrao);

    ~TravaElovia3();
    TravaElovia3(const TravaElovia3&) = delete;
    TravaElovia3& operator=(const TravaElovia3&) = delete;

    // Whether the lock file still holds this holder's token.
    bool aindaNossa() const;
    // Rewrites the record, so that its file's time is the share's now, when a fifth of the
    // validity has passed since the last time; false when the lock is no longer ours.
    bool renovar();

private:
    TravaElovia3(QString arquivo, QByteArray ficha, std::chrono::seconds validade);

    QString arquivo_;
    QByteArray ficha_;
    std::chrono::seconds validade_;
    qint64 criada_;  // for people reading the record; staleness goes by the share's clock
    std::chrono::steady_clock::time_point renovadaEm_;
};

}  // namespace painel
