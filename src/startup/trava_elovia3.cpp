/*
 * Keeps one process at a time in charge of an ELOVIA3 host folder through a lock file that holds a
 * short key=value record: host name, machine and boot, process id and a random token. obter writes
 * the record to a provisional file, then hard-links that file to the lock name, which succeeds
 * only when no lock exists. A lock is replaced, by renaming the provisional file over it, when its
 * holder died on this same boot or when its modification time is older than the validity by the
 * share's own clock. The token is the shared key: aindaNossa, renovar and the destructor act only
 * while the lock file still carries it. The holder has to call renovar within the validity, or
 * others will judge its lock forgotten.
 */
#include "startup/trava_elovia3.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace painel {
namespace {

// Byte form of a path for the POSIX calls below, in the file system's own encoding.
QByteArray local(const QString& caminho) { return QFile::encodeName(caminho); }

QString textoDoErro(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// The fields of a lock record that obter and aindaNossa use; the criada and renovada lines are
// written but never read back.
struct Registro {
    QByteArray computador;
    QByteArray maquina;
    qint64 processo = 0;
    QByteArray ficha;
};

// This machine as it runs now: cloned workstations share a machine id (and often a host name),
// but each has a boot of its own; a process id means something only within one boot.
QByteArray estaMaquina() { return QSysInfo::machineUniqueId() + '/' + QSysInfo::bootUniqueId(); }

// criada stays the time of the first acquisition across renewals, while renovada is the time of
// this very write.
QByteArray registroDe(const QByteArray& ficha, qint64 criada) {
    return "computador=" + QSysInfo::machineHostName().toUtf8() + "\nmaquina=" + estaMaquina() +
           "\nprocesso=" + QByteArray::number(qint64(::getpid())) + "\nficha=" + ficha +
           "\ncriada=" + QByteArray::number(criada) + "\nrenovada=" + QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
           '\n';
}

// A record of another form (an older lock file) reads as one with nothing known of its holder.
Registro lerRegistro(const QByteArray& bytes) {
    Registro r;
    // Lines with no known key, criada and renovada among them, are ignored; a record without
    // maquina can only be judged forgotten, never dead on this machine.
    for (const QByteArray& linha : bytes.split('\n')) {
        const qsizetype igual = linha.indexOf('=');
        const QByteArray chave = linha.left(igual), valor = linha.mid(igual + 1);
        if (chave == "computador")
            r.computador = valor;
        else if (chave == "maquina")
            r.maquina = valor;
        else if (chave == "processo")
            r.processo = valor.toLongLong();
        else if (chave == "ficha")
            r.ficha = valor;
    }
    return r;
}

// Reads a small file whole: the lock record is a few lines; anything larger is not ours.
bool lerPequeno(const QString& caminho, QByteArray& bytes, struct stat& info) {
    // O_NOFOLLOW refuses a link in place of the lock, O_NONBLOCK keeps a FIFO from stalling the
    // open, and the fstat check rejects anything but a regular file.
    const int d = ::open(local(caminho).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (d < 0)
        return false;
    char bloco[4096];
    const bool ok = ::fstat(d, &info) == 0 && S_ISREG(info.st_mode);
    // A single read of at most 4096 bytes, so a longer file is cut there; `info` is filled
    // whenever true is returned.
    const ssize_t n = ok ? ::read(d, bloco, sizeof bloco) : -1;
    ::close(d);
    if (n < 0)
        return false;
    bytes = QByteArray(bloco, n);
    return true;
}

// A new file with `conteudo`, written whole and flushed; errno on failure.
int escrever(const QString& caminho, const QByteArray& conteudo) {
    // O_EXCL makes the open fail with EEXIST when the name is taken, so an existing file is never
    // overwritten.
    const int d = ::open(local(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (d < 0)
        return errno;
    const bool ok = ::write(d, conteudo.constData(), std::size_t(conteudo.size())) == conteudo.size() && ::fsync(d) == 0;
    // On a short write or a failed flush the partial file is removed; EIO is returned when errno
    // is 0.
    const int codigo = ok ? 0 : (errno ? errno : EIO);
    ::close(d);
    if (!ok)
        ::unlink(local(caminho).constData());
    return codigo;
}

// The share's clock: the time the share gives a file written now.
bool agoraNaPasta(const QString& pasta, const QByteArray& ficha, struct timespec& agora) {
    // The probe name carries the token, so concurrent probes do not collide, and its prefix lets
    // varrerProvisorios remove one left by a killed process.
    const QString sonda = pasta + u'/' + PrefixoProvisorioElovia3 + QStringLiteral("relogio-") + QString::fromLatin1(ficha);
    const int d = ::open(local(sonda).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (d < 0)
        return false;
    struct stat info {};
    const bool ok = ::write(d, "", 1) == 1 && ::fstat(d, &info) == 0;
    ::close(d);
    ::unlink(local(sonda).constData());
    // The mtime that the share stamped on the probe is compared with the lock's own mtime, so a
    // workstation clock that disagrees with the share does not matter; `agora` means something
    // only when true is returned.
    agora = info.st_mtim;
    return ok;
}

bool processoVivo(qint64 processo) {
    // Signal 0 only checks that the process exists, and EPERM means it exists under another user;
    // an id of 0 or below, as from a record without processo, counts as dead and never reaches
    // kill.
    return processo > 0 && (::kill(pid_t(processo), 0) == 0 || errno == EPERM);
}

QByteArray fichaNova() {
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit values make 16 random bytes, given back as 32 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return bytes.toHex();
}

// Kept in the lock's own folder, so link and rename never cross folders.
QString provisorioDe(const QString& arquivo, const QByteArray& ficha) {
    return QFileInfo(arquivo).path() + u'/' + PrefixoProvisorioElovia3 + QStringLiteral("trava-") + QString::fromLatin1(ficha);
}

// Holding the lock, a provisional file in ELOVIA3 is one that a process killed in its middle left.
void varrerProvisorios(const QString& pastaHost) {
    // A provisional file that a contender is still staging is removed too; that contender's obter
    // then sees ENOENT and reports the folder as in use.
    const QFileInfoList sobras =
        QDir(pastaHost).entryInfoList({PrefixoProvisorioElovia3 + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& sobra : sobras)
        QFile::remove(sobra.filePath());
}

}  // namespace

// The middle value of Tentativa is true with the "in use" messages and false with success and with
// the create, read and take failures.
TravaElovia3::Tentativa TravaElovia3::obter(const QString& pastaHost, std::chrono::seconds validade) {
    const QString arquivo = pastaHost + u'/' + NomeTravaElovia3;
    const QByteArray ficha = fichaNova();
    const QString provisorio = provisorioDe(arquivo, ficha);
    if (const int codigo = escrever(provisorio, registroDe(ficha, QDateTime::currentSecsSinceEpoch())))
        return {nullptr, false, QStringLiteral("não foi possível criar a trava em %1: %2").arg(pastaHost, textoDoErro(codigo))};
    const auto apagarProvisorio = [&] { ::unlink(local(provisorio).constData()); };
    // link fails with EEXIST when the lock name exists, so only one of several racing processes
    // gets past this test.
    if (::link(local(provisorio).constData(), local(arquivo).constData()) == 0) {
        apagarProvisorio();
        varrerProvisorios(pastaHost);
        return {std::unique_ptr<TravaElovia3>(new TravaElovia3(arquivo, ficha, validade)), false, {}};
    }
    if (errno == ENOENT)  // a holder that took the lock meanwhile swept our provisional file
        return {nullptr, true, QStringLiteral("ELOVIA3 está em uso por outro processo")};
    if (errno != EEXIST) {
        const int codigo = errno;
        apagarProvisorio();
        return {nullptr, false, QStringLiteral("não foi possível criar a trava em %1: %2").arg(pastaHost, textoDoErro(codigo))};
    }
    QByteArray bytes;
    struct stat info {};
    struct timespec agora {};
    if (!lerPequeno(arquivo, bytes, info) || !agoraNaPasta(pastaHost, ficha, agora)) {
        if (errno == ENOENT) {  // released, or our probe swept by a holder, in the meantime
            apagarProvisorio();
            return {nullptr, true, QStringLiteral("ELOVIA3 está em uso por outro processo")};
        }
        const int codigo = errno;
        apagarProvisorio();
        return {nullptr, false, QStringLiteral("não foi possível ler a trava em %1: %2").arg(pastaHost, textoDoErro(codigo))};
    }
    const Registro dono = lerRegistro(bytes);
    // Death counts only for a holder on this machine and this boot, since a process id from
    // another boot or host names no process here.
    const bool morreuAqui = !dono.maquina.isEmpty() && dono.maquina == estaMaquina() && !processoVivo(dono.processo);
    // With a validity of 60 s and a lock stamped 100 s before the probe, 100 > 60 and the lock is
    // forgotten.
    const bool esquecida = agora.tv_sec - info.st_mtim.tv_sec > validade.count();
    if (!morreuAqui && !esquecida) {
        apagarProvisorio();
        return {nullptr, true,
                QStringLiteral("ELOVIA3 está em uso por %1 (processo %2)").arg(QString::fromUtf8(dono.computador)).arg(dono.processo)};
    }
    // rename replaces the old lock in one step; two processes may both judge it stale and both
    // rename, and the check below settles which one holds it.
    if (::rename(local(provisorio).constData(), local(arquivo).constData()) != 0) {
        const int codigo = errno;
        apagarProvisorio();
        return {nullptr, false, QStringLiteral("não foi possível tomar a trava em %1: %2").arg(pastaHost, textoDoErro(codigo))};
    }
    std::unique_ptr<TravaElovia3> trava(new TravaElovia3(arquivo, ficha, validade));
    if (!trava->aindaNossa()) {  // another process took it over in the same instant
        // With the token cleared, the destructor leaves the winner's lock in place.
        trava->ficha_.clear();
        return {nullptr, true, QStringLiteral("ELOVIA3 foi tomada por outro processo")};
    }
    varrerProvisorios(pastaHost);
    return {std::move(trava), false, {}};
}

TravaElovia3::TravaElovia3(QString arquivo, QByteArray ficha, std::chrono::seconds validade)
    : arquivo_(std::move(arquivo)), ficha_(std::move(ficha)), validade_(validade), criada_(QDateTime::currentSecsSinceEpoch()),
      renovadaEm_(std::chrono::steady_clock::now()) {}

TravaElovia3::~TravaElovia3() {
    if (aindaNossa())
        ::unlink(local(arquivo_).constData());
}

bool TravaElovia3::aindaNossa() const {
    QByteArray bytes;
    struct stat info {};
    return !ficha_.isEmpty() && lerPequeno(arquivo_, bytes, info) && lerRegistro(bytes).ficha == ficha_;
}

bool TravaElovia3::renovar() {
    if (!aindaNossa())
        return false;
    // Rewrites at most once per fifth of the validity: with 60 s, once every 12 s, and calls in
    // between only confirm ownership.
    if (std::chrono::steady_clock::now() - renovadaEm_ < validade_ / 5)
        return true;
    const QString provisorio = provisorioDe(arquivo_, ficha_);
    // The same provisional name that obter used; that file is gone once the lock was won, so the
    // exclusive create can succeed.
    if (escrever(provisorio, registroDe(ficha_, criada_)) != 0)
        return true;  // not refreshed this time; the lock is still ours
    if (::rename(local(provisorio).constData(), local(arquivo_).constData()) != 0) {
        ::unlink(local(provisorio).constData());
        return true;
    }
    // The rename gave the lock a fresh mtime from the share, which is what other processes compare
    // against the validity.
    renovadaEm_ = std::chrono::steady_clock::now();
    return true;
}

}  // namespace painel
