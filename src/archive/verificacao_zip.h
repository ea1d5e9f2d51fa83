#pragma once

#include "archive/gravador_zip.h"

#include <functional>
#include <vector>

namespace painel::backup {

// Reads a finished archive back with an independent reader (libzip): its central directory and
// every local header must agree with `esperadas`, and every entry's data must inflate to its size
// and CRC. `abrirLeitura` gives a new read-only descriptor of the archive each time it is called
// (the entries are read on several threads); `progresso` gets the percent done, on the calling
// thread. Raises Erro on the first disagreement.
void verificarZip(const std::function<int()>& abrirLeitura, const std::vector<GravadorZip::Entrada>& esperadas,
                  const std::function<void(int)>& progresso);

}  // namespace painel::backup
