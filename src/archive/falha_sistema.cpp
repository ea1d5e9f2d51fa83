/*
 * Maps an errno to one of the program's error numbers and a Portuguese description, then throws
 * Erro with the failing path appended.
 */
#include "archive/falha_sistema.h"

#include "platform/erro.h"

#include <cerrno>

namespace painel::backup {
namespace {

struct Numerada {
    int numero;
    const char* descricao;
};

// Several errnos share a number: ENOENT and ENOTDIR both mean a missing path, and unlisted codes
// fall to the generic access error.
Numerada numerar(int codigo) {
    switch (codigo) {
    case ENOENT:
    case ENOTDIR:
        return {erros::CaminhoNaoEncontrado, "Caminho não encontrado"};
    case EACCES:
    case EPERM:
    case EROFS:
        return {erros::PermissaoNegada, "Permissão negada"};
    case ENOSPC:
    case EDQUOT:
        return {erros::DiscoCheio, "Disco cheio"};
    default:
        return {erros::ErroAcessoCaminho, "Erro de acesso a caminho/arquivo"};
    }
}

}  // namespace

void lancarFalhaSistema(int codigo, const QString& onde) {
    const Numerada n = numerar(codigo);
    throw Erro(n.numero, QString::fromUtf8(n.descricao) + QStringLiteral(": ") + onde);
}

}  // namespace painel::backup
