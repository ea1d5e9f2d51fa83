#include "startup/caminho_base.h"

namespace painel {

QString caminhoBaseInicio(const QString& pastaPrograma) {
    const int pos = pastaPrograma.toUpper().indexOf(QStringLiteral("ELOVIA3"));
    return pos < 0 ? QString() : pastaPrograma.left(pos);
}

QString caminhoBaseAcesso(const QString& pastaPrograma) {
    const int pos = pastaPrograma.indexOf(QStringLiteral("\\ELOVIA3"), 0, Qt::CaseInsensitive);
    return pos < 0 ? QString() : pastaPrograma.left(pos + 1);
}

}  // namespace painel
