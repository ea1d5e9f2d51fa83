/*
 * Describes table ACESSO as a DefinicaoTabela built field by field, with a loop that adds a
 * PROGRAMA and ALTERAR integer pair for each of the 13 rights slots.
 */
#include "access/tabela_acesso.h"

namespace painel {

DefinicaoTabela definicaoTabelaAcesso() {
    DefinicaoTabela tabela{QStringLiteral("ACESSO"), false, {}};
    tabela.campos.push_back({QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento});
    tabela.campos.push_back({QStringLiteral("OPERADOR"), TipoCampo::Texto, 50});
    // Wide enough for a hash of any cost we choose.
    tabela.campos.push_back({QStringLiteral("ACESSO"), TipoCampo::Texto, 255, 0, true});
    // gravarOperador writes the same slots 1 to 13, so both loops must change together.
    for (int slot = 1; slot <= 13; ++slot) {
        tabela.campos.push_back({QStringLiteral("PROGRAMA%1").arg(slot), TipoCampo::Inteiro, 2});
        tabela.campos.push_back({QStringLiteral("ALTERAR%1").arg(slot), TipoCampo::Inteiro, 2});
    }
    tabela.campos.push_back({QStringLiteral("ALTERAR20"), TipoCampo::Texto, 50, 0, true});
    return tabela;
}

}  // namespace painel
