#include "archive/deflate_blocos.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <libdeflate.h>
#include <new>
#include <stdexcept>
#include <zlib.h>

namespace painel::backup {
namespace {

static_assert(std::endian::native == std::endian::little, "Bits loads eight bytes at once");

struct PosicoesDoFluxo {
    std::uint64_t ultimoCabecalho = 0;  // bit where the final block's header starts
    std::uint64_t fim = 0;              // bit after the final block
};

[[noreturn]] void invalido() { throw std::runtime_error("deflate: fluxo inválido"); }

// A deflate stream's bits, least significant first, as the format packs them. Reads past the end
// give zeros, so that a code may be looked up whole near it; using them is an error, found at the
// end.
class Bits {
public:
    Bits(const std::uint8_t* dados, std::size_t tamanho) : dados_(dados), tamanho_(tamanho) {}

    // Makes sure of `n` bits (at most 56), for espiar() and pular() to use without checking.
    void garantir(unsigned n) {
        if (quantos_ < n)
            encher();
    }
    std::uint32_t espiar(unsigned n) const { return std::uint32_t(buffer_ & ((std::uint64_t(1) << n) - 1)); }
    // Only bits that garantir() has made sure of.
    void pular(unsigned n) {
        buffer_ >>= n;
        quantos_ -= n;
        posicao_ += n;
    }
    std::uint32_t ler(unsigned n) {
        garantir(n);
        const std::uint32_t v = espiar(n);
        pular(n);
        return v;
    }
    // The buffer holds whole bytes, so the bits up to the next byte boundary are always in it.
    void alinhar() { pular(unsigned((8 - posicao_ % 8) % 8)); }
    void pularBytes(std::uint32_t n) {  // at a byte boundary
        posicao_ += std::uint64_t(n) * 8;
        proximo_ = std::size_t(posicao_ / 8);
        buffer_ = 0;
        quantos_ = 0;
    }
    std::uint64_t posicao() const { return posicao_; }
    bool passouDoFim() const { return posicao_ > std::uint64_t(tamanho_) * 8; }

private:
    void encher() {
        if (proximo_ + 8 <= tamanho_) {
            std::uint64_t v;
            std::memcpy(&v, dados_ + proximo_, 8);
            buffer_ |= v << quantos_;
            proximo_ += (63 - quantos_) / 8;
            quantos_ |= 56;
            return;
        }
        for (; quantos_ <= 56; quantos_ += 8, ++proximo_) {
            if (proximo_ > tamanho_ + 8)
                invalido();
            if (proximo_ < tamanho_)
                buffer_ |= std::uint64_t(dados_[proximo_]) << quantos_;
        }
    }

    const std::uint8_t* dados_;
    std::size_t tamanho_;
    std::size_t proximo_ = 0;  // next byte to load
    std::uint64_t buffer_ = 0;
    unsigned quantos_ = 0;  // bits in buffer_
    std::uint64_t posicao_ = 0;
};

constexpr unsigned MaximoBits = 15;  // of a code
constexpr unsigned MaisLongo = MaximoBits + 7;  // a code and its extra bits

// A canonical Huffman code of a block: codes up to Raiz bits are looked up at once, longer ones
// (rare) walked a bit at a time.
class Huffman {
public:
    void montar(const std::uint8_t* comprimentos, unsigned simbolos) {
        std::fill(std::begin(contagem_), std::end(contagem_), 0);
        for (unsigned s = 0; s < simbolos; ++s)
            ++contagem_[comprimentos[s]];
        contagem_[0] = 0;
        std::uint16_t inicio[MaximoBits + 1] = {};
        for (unsigned n = 1; n <= MaximoBits; ++n)
            inicio[n] = std::uint16_t(inicio[n - 1] + contagem_[n - 1]);
        for (unsigned s = 0; s < simbolos; ++s)
            if (comprimentos[s])
                ordenados_[inicio[comprimentos[s]]++] = std::uint16_t(s);
        std::fill(std::begin(tabela_), std::end(tabela_), 0);
        unsigned codigo = 0, indice = 0;
        for (unsigned n = 1; n <= Raiz; ++n, codigo <<= 1)
            for (unsigned i = 0; i < contagem_[n]; ++i, ++codigo, ++indice) {
                if (codigo >= (1u << n))
                    invalido();  // more codes of this length than there is room for
                unsigned invertido = 0;
                for (unsigned b = 0; b < n; ++b)
                    invertido |= ((codigo >> b) & 1u) << (n - 1 - b);
                for (unsigned k = invertido; k < (1u << Raiz); k += 1u << n)
                    tabela_[k] = std::uint16_t((ordenados_[indice] << 4) | n);
            }
    }

    // With at least Raiz bits made sure of.
    unsigned decodificar(Bits& bits) const {
        const std::uint16_t achado = tabela_[bits.espiar(Raiz)];
        if (achado) {
            bits.pular(achado & 15u);
            return achado >> 4;
        }
        int codigo = 0, primeiro = 0, indice = 0;
        for (unsigned n = 1; n <= MaximoBits; ++n) {
            codigo |= int(bits.ler(1));
            const int quantos = contagem_[n];
            if (codigo - quantos < primeiro)
                return ordenados_[indice + (codigo - primeiro)];
            indice += quantos;
            primeiro = (primeiro + quantos) << 1;
            codigo <<= 1;
        }
        invalido();
    }

private:
    static constexpr unsigned Raiz = 12;
    std::uint16_t contagem_[MaximoBits + 1] = {};
    std::uint16_t ordenados_[288] = {};
    std::uint16_t tabela_[1u << Raiz] = {};  // symbol << 4 | length; 0: a longer code
};

constexpr std::uint8_t ExtraComprimento[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint8_t ExtraDistancia[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void lerCodigosDinamicos(Bits& bits, Huffman& literais, Huffman& distancias) {
    static constexpr std::uint8_t Ordem[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const unsigned nLiterais = bits.ler(5) + 257, nDistancias = bits.ler(5) + 1, nComprimentos = bits.ler(4) + 4;
    std::uint8_t comprimentos[320] = {};
    for (unsigned i = 0; i < nComprimentos; ++i)
        comprimentos[Ordem[i]] = std::uint8_t(bits.ler(3));
    Huffman codigosDosComprimentos;
    codigosDosComprimentos.montar(comprimentos, 19);
    std::fill(std::begin(comprimentos), std::end(comprimentos), 0);
    for (unsigned i = 0; i < nLiterais + nDistancias;) {
        bits.garantir(MaisLongo);
        const unsigned s = codigosDosComprimentos.decodificar(bits);
        unsigned repetir = 1, valor = s;
        if (s == 16) {
            if (i == 0)
                invalido();
            valor = comprimentos[i - 1];
            repetir = 3 + bits.ler(2);
        } else if (s == 17 || s == 18) {
            valor = 0;
            repetir = s == 17 ? 3 + bits.ler(3) : 11 + bits.ler(7);
        }
        if (i + repetir > nLiterais + nDistancias)
            invalido();
        std::fill_n(comprimentos + i, repetir, std::uint8_t(valor));
        i += repetir;
    }
    literais.montar(comprimentos, nLiterais);
    distancias.montar(comprimentos + nLiterais, nDistancias);
}

// Walks a complete raw deflate stream block by block, decoding its codes without producing the
// data, to find where its final block starts and where the stream ends.
PosicoesDoFluxo posicoes(const std::uint8_t* fluxo, std::size_t tamanho) {
    Bits bits(fluxo, tamanho);
    Huffman literais, distancias;
    PosicoesDoFluxo p;
    for (bool final = false; !final;) {
        p.ultimoCabecalho = bits.posicao();
        final = bits.ler(1);
        const unsigned tipo = bits.ler(2);
        if (tipo == 0) {
            bits.alinhar();
            const std::uint32_t n = bits.ler(16);
            if ((bits.ler(16) ^ 0xFFFFu) != n)
                invalido();
            bits.pularBytes(n);
            if (bits.passouDoFim())
                invalido();
            continue;
        }
        if (tipo == 1) {
            std::uint8_t fixos[288 + 32];
            std::fill(fixos, fixos + 144, 8);
            std::fill(fixos + 144, fixos + 256, 9);
            std::fill(fixos + 256, fixos + 280, 7);
            std::fill(fixos + 280, fixos + 288, 8);
            std::fill(fixos + 288, fixos + 320, 5);
            literais.montar(fixos, 288);
            distancias.montar(fixos + 288, 32);
        } else if (tipo == 2) {
            lerCodigosDinamicos(bits, literais, distancias);
        } else {
            invalido();
        }
        for (;;) {
            // a length and its distance, extra bits included, take at most 48 bits
            bits.garantir(48);
            const unsigned s = literais.decodificar(bits);
            if (s < 256)
                continue;
            if (s == 256)
                break;
            if (s - 257 >= 29)
                invalido();
            bits.pular(ExtraComprimento[s - 257]);
            const unsigned d = distancias.decodificar(bits);
            if (d >= 30)
                invalido();
            bits.pular(ExtraDistancia[d]);
            if (bits.passouDoFim())
                invalido();
        }
    }
    if (bits.passouDoFim())
        invalido();
    p.fim = bits.posicao();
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
