#pragma once

#include "servidor/mudanca.h"
#include "servidor_teste.h"
#include "startup/trava_elovia3.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <stdexcept>

namespace painel::teste {

// psql, apart from the code under test, judges what the server holds: one line per row.
inline QStringList psql(const QString& uri, const QString& sql) {
    QProcess processo;
    processo.start(QStringLiteral("psql"), {uri, QStringLiteral("-Atc"), sql});
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw std::runtime_error("psql failed: " + processo.readAllStandardError().toStdString());
    return QString::fromUtf8(processo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Every schema of the server database but PostgreSQL's own.
inline QStringList esquemasNoServidor(const QString& uri) {
    return psql(uri, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                                    "AND nspname <> 'information_schema' AND nspname <> 'public' ORDER BY 1"));
}

// Every entry below a host folder with what it holds (a file's hash, a link's target, a folder),
// the lock of ELOVIA3 left out: two equal pictures mean nothing there changed.
inline QMap<QString, QString> retrato(const QString& pastaHost) {
    QMap<QString, QString> entradas;
    QDirIterator it(pastaHost, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName() == NomeTravaElovia3) continue;
        QString conteudo;
        if (info.isSymLink()) {
            conteudo = QStringLiteral("link ") + info.symLinkTarget();
        } else if (info.isDir()) {
            conteudo = QStringLiteral("pasta");
        } else if (info.isFile()) {
            QFile arquivo(info.filePath());
            arquivo.open(QIODevice::ReadOnly);
            conteudo = QString::fromLatin1(QCryptographicHash::hash(arquivo.readAll(), QCryptographicHash::Sha256).toHex());
        } else {
            conteudo = QStringLiteral("especial");
        }
        entradas.insert(info.filePath().mid(pastaHost.size()), conteudo);
    }
    return entradas;
}

}  // namespace painel::teste
