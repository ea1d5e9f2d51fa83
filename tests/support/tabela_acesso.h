#pragma once

#include "data/banco_dados.h"

namespace painel::teste {

// Table ACESSO as the installation's template makes it: slots 1 to 13 and the entity. With
// `idAutomatico` false its ID is a plain number, so that a test chooses it, Null included.
inline DefinicaoTabela tabelaAcesso(bool idAutomatico = true) {
    DefinicaoTabela tabela{QStringLiteral("ACESSO"), false, {}};
    tabela.campos.push_back({QStringLiteral("ID"), TipoCampo::Longo, 4, idAutomatico ? AtributoAutoIncremento : 0});
    tabela.campos.push_back({QStringLiteral("OPERADOR"), TipoCampo::Texto, 50, 0, true});
    tabela.campos.push_back({QStringLiteral("ACESSO"), TipoCampo::Texto, 255, 0, true});
    for (int slot = 1; slot <= 13; ++slot) {
        tabela.campos.push_back({QStringLiteral("PROGRAMA%1").arg(slot), TipoCampo::Longo, 4});
        tabela.campos.push_back({QStringLiteral("ALTERAR%1").arg(slot), TipoCampo::Longo, 4});
    }
    tabela.campos.push_back({QStringLiteral("ALTERAR20"), TipoCampo::Texto, 50, 0, true});
    return tabela;
}

}  // namespace painel::teste
