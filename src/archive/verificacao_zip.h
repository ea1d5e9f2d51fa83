#pragma once

#include "archive/gravador_zip.h"

#include <functional>
#include <memory>
#include <vector>
#include <zip.h>

struct libdeflate_decompressor;

namespace painel::backup {

// The pieces entry `i` of an open archive records in its central directory
// (GravadorZip::CampoTrechos): none unless it is deflated and they add up to its sizes.
std::vector<GravadorZip::Trecho> trechosDaEntrada(zip_t* zip, std::uint64_t i);

// Reads an entry whose pieces are known as it is stored and inflates each piece on its own. A
// piece that is not the last gets a final empty stored block after its open end, so that the
// inflater must use every byte of it. A piece that inflates alone refers back to nothing before
// it; a hostile archive may still hide a final block that runs on into the next piece, which a
// reader of the whole stream would stop at, so whatever is checked this way is also extracted
// this way. One object per thread.
class LeitorTrechos {
public:
    LeitorTrechos();
    ~LeitorTrechos();
    LeitorTrechos(const LeitorTrechos&) = delete;
    LeitorTrechos& operator=(const LeitorTrechos&) = delete;

    // Hands each piece's bytes to `receber`, in order, and returns the entry's CRC. Raises Erro
    // when the entry cannot be read or a piece does not inflate to its size.
    std::uint32_t ler(zip_t* zip, std::uint64_t i, const GravadorZip::Entrada& e,
                      const std::function<void(const std::uint8_t*, std::size_t)>& receber);

private:
    struct Liberar {
        void operator()(libdeflate_decompressor* d) const;
    };
    std::unique_ptr<libdeflate_decompressor, Liberar> descompressor_;
    std::vector<std::uint8_t> lido_, dados_;
};

// Reads a finished archive back: its central directory and every local header must agree with
// `esperadas` (libzip, an independent reader, reads them), and every entry's data must inflate to
// its size and CRC, an entry whose pieces are known piece by piece (LeitorTrechos), any other whole
// through libzip. `abrirLeitura` gives a new read-only descriptor of the archive each time it is called
// (the entries are read on several threads); `progresso` gets the percent done, on the calling
// thread. Raises Erro on the first disagreement.
void verificarZip(const std::function<int()>& abrirLeitura, const std::vector<GravadorZip::Entrada>& esperadas,
                  const std::function<void(int)>& progresso);

}  // namespace painel::backup
