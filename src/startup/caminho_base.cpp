#include "startup/caminho_base.h"

namespace painel {

namespace {

// Where `nome` first occurs in the folder path, whatever its letter case, on the path as it is:
// upper-casing first would move the positions of letters such as ß, which become two.
qsizetype ocorrencia(const QString& pastaPrograma, const QString& nome) {
    return pastaPrograma.indexOf(nome, 0, Qt::CaseInsensitive);
}

}  // namespace

QString caminhoBaseInicio(const QString& pastaPrograma) {
    const qsizetype pos = ocorrencia(pastaPrograma, QStringLiteral("ELOVIA3"));
    return pos < 0 ? QString() : pastaPrograma.left(pos);
}

QString caminhoBaseAcesso(const QString& pastaPrograma) {
    const qsizetype pos = ocorrencia(pastaPrograma, QStringLiteral("\\ELOVIA3"));
    return pos < 0 ? QString() : pastaPrograma.left(pos + 1);
}

}  // namespace painel
