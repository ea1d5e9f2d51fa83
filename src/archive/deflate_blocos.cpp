#include "archive/deflate_blocos.h"

#include <libdeflate.h>
#include <new>
#include <stdexcept>
#include <zlib.h>

namespace painel::backup {
namespace {

struct PosicoesDoFluxo {
    std::uint64_t ultimoCabecalho = 0;  // bit where the final block's header starts
    std::uint64_t fim = 0;              // bit after the final block
};

// Walks a complete raw deflate stream block by block (zlib's Z_BLOCK stops at every block
// boundary) to find where its final block starts and where the stream ends.
PosicoesDoFluxo posicoes(const std::uint8_t* fluxo, std::size_t tamanho) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(fluxo);
    z.avail_in = uInt(tamanho);
    unsigned char descarte[1 << 16];
    PosicoesDoFluxo p;
    for (;;) {
        z.next_out = descarte;
        z.avail_out = sizeof descarte;
        const int r = inflate(&z, Z_BLOCK);
        if (r == Z_STREAM_END)
            break;
        if (r != Z_OK) {
            inflateEnd(&z);
            throw std::runtime_error("deflate: fluxo inválido");
        }
        // At a block boundary (128) the bits not yet used start the next block's header, or, after
        // the final block (64), the padding. (At the stream's end zlib has dropped that padding.)
        if (z.data_type & 128) {
            const std::uint64_t bit = std::uint64_t(tamanho - z.avail_in) * 8 - std::uint64_t(z.data_type & 63);
            (z.data_type & 64 ? p.fim : p.ultimoCabecalho) = bit;
        }
    }
    inflateEnd(&z);
    if (p.fim == 0)
        throw std::runtime_error("deflate: fim do fluxo não achado");
    return p;
}

void deixarAberto(std::vector<std::uint8_t>& fluxo) {
    const PosicoesDoFluxo p = posicoes(fluxo.data(), fluxo.size());
    fluxo[p.ultimoCabecalho / 8] &= std::uint8_t(~(1u << (p.ultimoCabecalho % 8)));  // BFINAL = 0
    // The bits after the final block are zero; they serve as the header of an empty stored block
    // (BFINAL 0, type 00), whose length fields follow on the next byte boundary.
    fluxo.resize(std::size_t((p.fim + 7) / 8));
    if (p.fim % 8 != 0)
        fluxo.back() &= std::uint8_t((1u << (p.fim % 8)) - 1);
    if (p.fim % 8 == 0 || p.fim % 8 > 5)
        fluxo.push_back(0);
    for (const std::uint8_t b : {0x00, 0x00, 0xFF, 0xFF})
        fluxo.push_back(b);
}

}  // namespace

CompressorBlocos::CompressorBlocos(int nivel) : compressor_(libdeflate_alloc_compressor(nivel)) {
    if (!compressor_)
        throw std::bad_alloc();
}

CompressorBlocos::~CompressorBlocos() { libdeflate_free_compressor(compressor_); }

void CompressorBlocos::comprimir(const std::uint8_t* dados, std::size_t tamanho, bool ultimo,
                                 std::vector<std::uint8_t>& saida) {
    saida.resize(libdeflate_deflate_compress_bound(compressor_, tamanho));
    const std::size_t n = libdeflate_deflate_compress(compressor_, dados, tamanho, saida.data(), saida.size());
    if (n == 0)
        throw std::runtime_error("deflate: limite de saída");
    saida.resize(n);
    if (!ultimo)
        deixarAberto(saida);
}

std::uint32_t crc32De(const std::uint8_t* dados, std::size_t tamanho) {
    return libdeflate_crc32(0, dados, tamanho);
}

std::uint32_t crc32Unido(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t tamanhoB) {
    return std::uint32_t(crc32_combine64(crcA, crcB, z_off64_t(tamanhoB)));
}

}  // namespace painel::backup
