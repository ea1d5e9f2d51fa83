#pragma once

#include "startup/trava_elovia3.h"
#include "updates/assinatura.h"

#include <QString>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace painel {

class Baixador;
class Plataforma;
struct Estado;

// What a progress window shows while the task list is fetched.
class AcompanhamentoTarefas {
public:
    virtual ~AcompanhamentoTarefas() = default;
    // File `numero` of `total` starts.
    virtual void arquivo(int numero, int total, const QString& nome) = 0;
    virtual void bytes(qint64 recebidos, qint64 total) = 0;
    // The list is done.
    virtual void fim() = 0;
};

// The school's task file (name in PAINEL.INI, in the school's data folder) lists program files that
// this installation must fetch again from the vendor's download address. Each file is installed
// only when complete and signed with the vendor's key for its name; then the previous version
// stays behind as "X" + name. The outcome of each task and the date of the run are written back, so
// the next run does nothing until the vendor writes a new list. Nothing is shown; refusals and
// failures go to the error log.
class TarefasRemotas {
public:
    // At most this many tasks are run; the rest are written to the error log.
    static constexpr int MaximoTarefas = 999;

    TarefasRemotas(Estado& estado, Plataforma& plataforma, Baixador& baixador,
                   AcompanhamentoTarefas* acompanhamento = nullptr);

    void CHECAR_TAREFAS();

    // The source and the target of the current download.
    QString UrlDownload;
    QString ArquivoDestino;

private:
    // Fetches task `numero` (name `nome` as listed) and writes its outcome into `arquivoIni`;
    // returns the outcome as written.
    // False when the list stops here (see `pararLista_`) or was rewritten meanwhile: nothing is
    // written back then.
    bool AtualizarApp(const QString& nome, int numero, const QString& arquivoIni);
    struct VersaoInstalada {
        quint64 versao = 0;  // 0: none recorded
        QByteArray sha256;
    };

    // Empty when the file was installed (or is installed already); otherwise why not.
    QString instalar(const QString& nome);
    // None when the record of installed versions cannot be read as one.
    std::optional<VersaoInstalada> versaoInstalada(const QString& nome) const;
    QByteArray sha256DoInstalado() const;
    void registrarInstalacao(const QString& nome, const assinatura::Registro& registro);
    QString arquivoDeVersoes() const;
    QString substituir(QTemporaryFile& baixado, const QString& nome);
    void registrar(const QString& linha);

    Estado& estado_;
    Plataforma& plataforma_;
    Baixador& baixador_;
    AcompanhamentoTarefas* acompanhamento_;
    std::unique_ptr<TravaElovia3> trava_;  // while the list runs
    std::optional<QString> pararLista_;    // why the rest of the list is not run (cancelled, out of time)
    QByteArray conteudoDaLista_;            // the task file as this run read it or last wrote it
};

}  // namespace painel
