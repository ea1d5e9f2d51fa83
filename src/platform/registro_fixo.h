#pragma once

#include <QString>

// Files of fixed-length records with no header (VIDEOP.DAD, SERVICO.DAD, SM.DAD); only record 1
// is used. Opening creates the file empty when it is missing, as the old runtime did; a missing
// folder raises 76, a file that cannot be opened 70 or 75.
namespace painel::registro_fixo {

// Record 1 as stored (padding included; fewer characters when the file is shorter); "" when the
// file is empty.
QString ler(const QString& caminho, int largura);
// Writes record 1: the text cut or padded with blanks to `largura`, cp1252. Whole or nothing;
// bytes after record 1 stay.
void gravar(const QString& caminho, int largura, const QString& texto);

}  // namespace painel::registro_fixo
