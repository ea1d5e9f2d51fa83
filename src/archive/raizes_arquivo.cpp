#include "archive/raizes_arquivo.h"

#include <QStringList>

namespace painel::backup {
namespace {

const QString Forma = QStringLiteral("PAINEL-RAIZES 1");
const QString ChaveInstalacao = QStringLiteral("INSTALACAO");
const QString ChaveFotos = QStringLiteral("FOTOS");

// An archive's comment is outside input: a root must be an absolute logical folder ("X:\..." or
// "\\server\share\...") without control characters or a "..", or the restore could be steered
// anywhere.
bool raizAceita(const QString& raiz) {
    const bool unidade = raiz.size() >= 3 && raiz.at(0).isLetter() && raiz.at(1) == u':' && raiz.at(2) == u'\\';
    if (!unidade && !raiz.startsWith(QLatin1String("\\\\")))
        return false;
    for (const QChar c : raiz)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'/')
            return false;
    for (const QString& parte : raiz.split(u'\\'))
        if (parte == QLatin1String("..") || parte == QLatin1String("."))
            return false;
    return true;
}

}  // namespace

QByteArray comentarioDasRaizes(const RaizesArquivo& raizes) {
    QString texto = Forma + QStringLiteral("\r\n") + ChaveInstalacao + u'=' + raizes.instalacao + QStringLiteral("\r\n");
    if (!raizes.fotos.isEmpty())
        texto += ChaveFotos + u'=' + raizes.fotos + QStringLiteral("\r\n");
    return texto.toUtf8();
}

std::optional<RaizesArquivo> raizesDoComentario(const QByteArray& comentario) {
    const QStringList linhas = QString::fromUtf8(comentario).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (linhas.isEmpty() || linhas.first() != Forma)
        return std::nullopt;
    RaizesArquivo raizes;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype igual = linhas[i].indexOf(u'=');
        const QString chave = linhas[i].left(igual), valor = linhas[i].mid(igual + 1);
        if (igual < 0)
            return std::nullopt;
        // Other keys (such as the mark of an archive with files left out) are not roots.
        if (chave != ChaveInstalacao && chave != ChaveFotos)
            continue;
        if (!raizAceita(valor))
            return std::nullopt;
        (chave == ChaveInstalacao ? raizes.instalacao : raizes.fotos) = valor;
    }
    if (raizes.instalacao.isEmpty())
        return std::nullopt;
    return raizes;
}

}  // namespace painel::backup
