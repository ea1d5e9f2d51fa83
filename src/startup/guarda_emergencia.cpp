/*
 * Moves files out of use into one dated folder, base +
 * ELOVIA\EMERGENCIA\<tipo>-<yyyyMMdd-HHmmss>\, keeping each file's path below the base. guardar
 * maps a logical path to its place there, creates the missing folders one by one, then moves the
 * file; any failure comes back as a sentence, and success as an empty text.
 */
#include "startup/guarda_emergencia.h"

#include "platform/caminhos.h"
#include "platform/mover_arquivo.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace painel {

GuardaEmergencia::GuardaEmergencia(QString caminhoBase, const QString& tipo, const QDateTime& agora)
    : base_(std::move(caminhoBase)),
      pasta_(base_ + QStringLiteral("ELOVIA\\EMERGENCIA\\") + tipo + u'-' +
             agora.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'\\') {}

QString GuardaEmergencia::destino(const QString& logico) const {
    QString relativo = logico;
    // The prefix test ignores case, and a path outside the base is kept whole below the folder.
    if (relativo.startsWith(base_, Qt::CaseInsensitive))
        relativo = relativo.mid(base_.size());
    return pasta_ + relativo;
}

QString GuardaEmergencia::guardar(const QString& logico) const {
    const QString guardado = destino(logico);
    if (const QString motivo = criarPastas(caminhos::pastaDe(guardado)); !motivo.isEmpty())
        return motivo;
    if (!moverArquivo(caminhos::paraHost(logico), caminhos::paraHost(guardado)))
        return QStringLiteral("não foi possível mover %1 para %2").arg(logico, guardado);
    return {};
}

QString GuardaEmergencia::criarPastas(const QString& pasta) const {
    QString logico = base_;
    bool privada = false;
    // Once the walk reaches the run's own folder, that folder and every one below it are made
    // 0700.
    for (const QString& nome : pasta.mid(base_.size()).split(u'\\', Qt::SkipEmptyParts)) {
        logico += (logico.endsWith(u'\\') ? QString() : QStringLiteral("\\")) + nome;
        privada = privada || (logico + u'\\').compare(pasta_, Qt::CaseInsensitive) == 0;
        const QByteArray host = QFile::encodeName(caminhos::paraHost(logico));
        struct stat st {};
        // lstat does not follow links, so a link or a file where a folder should be is refused. A
        // folder made by another process after the first lstat still passes the second check.
        if (::lstat(host.constData(), &st) != 0 && errno == ENOENT && ::mkdir(host.constData(), privada ? 0700 : 0777) == 0)
            continue;
        if (::lstat(host.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return QStringLiteral("a pasta de emergência %1 não pôde ser criada (ou é um link)").arg(logico);
    }
    return {};
}

}  // namespace painel
