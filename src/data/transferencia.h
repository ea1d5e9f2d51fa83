#pragma once

#include "data/banco_dados.h"

#include <QString>
#include <functional>

namespace painel {

// Copies of whole databases between engines (moving an installation to a server and back, a
// backup or a restore in server mode), through the data layer only, so that each engine's
// promises hold in the copy: stored order, counters where they stood, AllowZeroLength, indexes.

// One table into `destino`, which lacks it. Inside the caller's transaction on `destino`, if any.
void copiarTabelaPara(BancoDados& origem, const QString& tabela, BancoDados& destino);
// Every table but the system ones; `aoCopiar` hears the name and rows of each table done.
void copiarBanco(BancoDados& origem, BancoDados& destino,
                 const std::function<void(const QString& tabela, qint64 linhas)>& aoCopiar = {});
// Every table, definition, counter, index and row of `origem` against `destino`, rows in stored
// order, value by value; Erro 3197 naming the first difference (table, row, field).
void conferirBanco(BancoDados& origem, BancoDados& destino);

}  // namespace painel
