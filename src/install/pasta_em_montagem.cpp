/*
 * Builds files in a provisional folder but reports failures against the final folder's paths. host
 * resolves a relative path under the provisional folder for Qt file calls, and logico converts
 * that same path with caminhos::paraLogico for the platform and database layers. definitiva gives
 * the final path with native separators, and only the messages built by falha use it.
 */
#include "install/pasta_em_montagem.h"

#include "platform/caminhos.h"

#include <QDir>
#include <QFile>

namespace painel::instalacao {

PastaEmMontagem::PastaEmMontagem(QString provisoria, QString definitiva)
    : provisoria_(std::move(provisoria)), definitiva_(std::move(definitiva)) {}

QString PastaEmMontagem::host(const QString& relativo) const {
    return QDir(provisoria_).filePath(relativo);
}

QString PastaEmMontagem::logico(const QString& relativo) const {
    return caminhos::paraLogico(host(relativo));
}

QString PastaEmMontagem::definitiva(const QString& relativo) const {
    return QDir::toNativeSeparators(QDir(definitiva_).filePath(relativo));
}

// mkpath also succeeds when the folder already exists, so creating the same folder twice is no
// failure.
void PastaEmMontagem::criarPasta(const QString& relativo) const {
    if (!QDir().mkpath(host(relativo)))
        throw falha(relativo, QStringLiteral("a pasta não pôde ser criada"));
}

// QFile::copy does not overwrite, so an existing file at `relativo` makes the copy fail and throw.
void PastaEmMontagem::copiarPrograma(const QString& pastaProgramas, const QString& programa,
                                     const QString& relativo) const {
    QFile origem(QDir(pastaProgramas).filePath(programa));
    if (!origem.exists())
        throw falha(relativo, QStringLiteral("não encontrei o programa %1").arg(QDir::toNativeSeparators(origem.fileName())));
    // QFile::copy gives the copy the permissions of the original, so it stays executable.
    if (!origem.copy(host(relativo)))
        throw falha(relativo, QStringLiteral("a cópia de %1 falhou (%2)")
                                  .arg(QDir::toNativeSeparators(origem.fileName()), origem.errorString()));
}

FalhaInstalacao PastaEmMontagem::falha(const QString& relativo, const QString& motivo) const {
    return FalhaInstalacao(QStringLiteral("Não consegui criar %1: %2.").arg(definitiva(relativo), motivo));
}

}  // namespace painel::instalacao
