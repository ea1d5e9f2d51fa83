#pragma once

#include "data/banco_dados.h"

#include <QStringList>
#include <optional>

namespace painel::importacao {

// The old suite stored the school record's texts (table EMPRESA) with every cp1252 code raised by
// an amount of its own, which this system does not know: it is read from the record. The amount
// fits when the data folder (field 14) becomes the name of one of `pastas` and every text becomes
// printable. None when no amount from 1 to 64 fits, or more than one does.
std::optional<int> deslocamentoDoRegistro(BancoDados& banco, const QStringList& pastas);

// Stores every text of EMPRESA again with this system's amount instead of `antigo`, all or nothing.
void regravarRegistro(BancoDados& banco, int antigo);

inline constexpr int CampoPastaDaEscola = 14;
inline constexpr int MaiorDeslocamentoAntigo = 64;

}  // namespace painel::importacao
