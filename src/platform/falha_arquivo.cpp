/*
 * Turns file failures into painel::Erro with the old runtime's numbers and descriptions; lancar is
 * the only place that builds them, while the other functions pick the number or the host path.
 */
#include "platform/falha_arquivo.h"

#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QDir>
#include <QFileInfo>

namespace painel::falha_arquivo {

void lancar(int numero) {
    switch (numero) {
    case erros::ArquivoNaoEncontrado:
        throw Erro(numero, QStringLiteral("Arquivo não encontrado"));
    case erros::ArquivoJaExiste:
        throw Erro(numero, QStringLiteral("Arquivo já existe"));
    case erros::PermissaoNegada:
        throw Erro(numero, QStringLiteral("Permissão negada"));
    case erros::CaminhoNaoEncontrado:
        throw Erro(numero, QStringLiteral("Caminho não encontrado"));
    default:
        // Any other number, 75 included, raises 75 with the generic description.
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Erro de acesso a caminho/arquivo"));
    }
}

int numeroDe(const QFileDevice& arquivo) {
    // Only a permission failure is told apart; every other device error becomes 75.
    return arquivo.error() == QFileDevice::PermissionsError ? erros::PermissaoNegada : erros::ErroAcessoCaminho;
}

void lancarDe(const QFileDevice& arquivo) { lancar(numeroDe(arquivo)); }

void exigirPastaDe(const QString& host) {
    // absoluteDir resolves a relative path against the current folder before the check.
    if (!QFileInfo(host).absoluteDir().exists())
        lancar(erros::CaminhoNaoEncontrado);
}

QString hostOuVazio(const QString& logico) {
    try {
        return caminhos::paraHost(logico);
    } catch (const Erro&) {
        return {};
    }
}

}  // namespace painel::falha_arquivo
