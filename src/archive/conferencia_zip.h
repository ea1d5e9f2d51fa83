#pragma once

#include <QString>
#include <functional>

namespace painel::backup {

// Reads an archive that is already there back, as the engine reads a new one before putting it in
// place: the central directory against the local headers, every entry's data against its size and
// CRC. `caminho` is a logical or host path. Returns the number of entries; raises Erro on the first
// fault. `progresso` gets the percent done.
int conferirArquivoZip(const QString& caminho, const std::function<void(int)>& progresso);

}  // namespace painel::backup
