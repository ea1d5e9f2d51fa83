#pragma once

// Shared by the fault tests.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <unistd.h>

namespace painel::falhas {

// How many kills of each kind a test makes: PAINEL_FALHAS_REPETICOES, 20 by default. A value that
// is not a positive number would let a test pass without a single kill: it reads as 0, which each
// fault test refuses before it starts.
inline int repeticoes() {
    if (!qEnvironmentVariableIsSet("PAINEL_FALHAS_REPETICOES"))
        return 20;
    bool numero = false;
    const int vezes = qEnvironmentVariable("PAINEL_FALHAS_REPETICOES").toInt(&numero);
    return numero && vezes > 0 ? vezes : 0;
}

// A missing file reads as "<ausente>", so that a check tells it apart from an empty one.
inline QByteArray bytesDe(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Every file below `pasta`, byte for byte.
inline QMap<QString, QByteArray> todosOsArquivos(const QString& pasta) {
    QMap<QString, QByteArray> arquivos;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        arquivos[arquivo] = bytesDe(arquivo);
    }
    return arquivos;
}

// The tests run as root, where permissions stop nothing: a program that must meet a folder it may
// not write runs as the ordinary user and group 65534 through setpriv.
inline void iniciarComoUsuarioComum(QProcess& processo, const QString& programa, const QStringList& argumentos) {
    processo.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                   QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), programa} +
                       argumentos);
}

// Why the ordinary user cannot run `programa` here, or nothing when it can: its probe
// ("PROGRAMA sonda") must end at once with 0. Asked apart from the runs under test, so that one of
// those that fails is a failure, never taken for a missing permission.
inline QString usuarioComumIndisponivel(const QString& programa) {
    if (::geteuid() != 0)
        return QStringLiteral("needs root to run a program as an ordinary user");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("needs setpriv to run a program as an ordinary user");
    QProcess sonda;
    iniciarComoUsuarioComum(sonda, programa, {QStringLiteral("sonda")});
    if (sonda.waitForFinished() && sonda.exitStatus() == QProcess::NormalExit && sonda.exitCode() == 0)
        return {};
    return QStringLiteral("the ordinary user cannot run %1 here: %2")
        .arg(programa, QString::fromLocal8Bit(sonda.readAllStandardError()));
}

}  // namespace painel::falhas
