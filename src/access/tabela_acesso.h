#pragma once

#include "data/banco_dados.h"

namespace painel {

// Table ACESSO of the operations database, one record per operator: ID, OPERADOR, ACESSO (the
// hash of the access code, empty when the operator has none), PROGRAMA1..13 and ALTERAR1..13
// (right and change level per rights slot), ALTERAR20 (the entity the operator is bound to).
// The installation tool and the tests build it from here.
DefinicaoTabela definicaoTabelaAcesso();

}  // namespace painel
