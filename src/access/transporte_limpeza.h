#pragma once

#include <QString>
#include <QStringList>

namespace painel::transporte {

// The full package's clean-up: every entry, in order, is deleted as `caminhoBase` + entry. An entry
// names a file of the ELOVIA3 folder, or a pattern with '*' and '?' that deletes every file of that
// folder it matches and never a folder. Nothing outside ELOVIA3 is touched: an entry that is not
// "ELOVIA3\" followed by one file name (one with "..", a drive, a rooted path or a subfolder) is
// skipped with a line in the error log. A deletion that fails (no such file, a file that cannot
// be deleted) is skipped in silence, and the next entry follows.
void limpar(const QStringList& entradas, const QString& caminhoBase);

}  // namespace painel::transporte
