#pragma once

#include <QString>

namespace painel::backup {

// Raises the program's Erro for a failed system call (errno `codigo`): 76 for a missing path,
// 70 for a refused or read-only one, 61 for a full disk, 75 for anything else. `onde` names the
// file, so that the error log says which one failed.
[[noreturn]] void lancarFalhaSistema(int codigo, const QString& onde);

}  // namespace painel::backup
