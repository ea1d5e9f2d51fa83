#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace painel::backup {

// Deflate for one piece of a file at a time, so that the pieces of a large file are compressed on
// several threads and joined into one stream: every piece but the last is left open (its last
// block is not marked final and an empty stored block brings it to a byte boundary, as a zlib
// sync flush does), so the pieces' streams simply follow one another. One object per thread.
class CompressorBlocos {
public:
    explicit CompressorBlocos(int nivel);
    ~CompressorBlocos();
    CompressorBlocos(const CompressorBlocos&) = delete;
    CompressorBlocos& operator=(const CompressorBlocos&) = delete;

    // Replaces `saida` with the compressed piece.
    void comprimir(const std::uint8_t* dados, std::size_t tamanho, bool ultimo, std::vector<std::uint8_t>& saida);

private:
    libdeflate_compressor* compressor_;
};

// CRC-32 of ZIP: of a piece, and of two pieces joined (the second `tamanhoB` bytes long).
std::uint32_t crc32De(const std::uint8_t* dados, std::size_t tamanho);
std::uint32_t crc32Unido(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t tamanhoB);

}  // namespace painel::backup
