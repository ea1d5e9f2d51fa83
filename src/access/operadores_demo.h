#pragma once

#include <QString>

namespace painel {

class BancoDados;

// The operators of a demo school (installation tool, --demo), added to its table ACESSO with
// hashed codes, and the master password "mestre" in the SM.DAD at `caminhoSenhaMaster`:
//   ANA   code 1111  every slot, change level 1
//   BRUNO code 2222  Acadêmico (slot 2, level 2) and Biblioteca (slot 5, level 0) only
//   CARLA code 3333  Financeiro (slot 4, level 3), bound to the entity "UNIDADE CENTRO"
void criarOperadoresDemo(BancoDados& operacoes, const QString& caminhoSenhaMaster);

}  // namespace painel
