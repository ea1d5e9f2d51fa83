#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace painel::teste {

// Rows of a school database: compressible, but not to nothing.
inline std::vector<std::uint8_t> linhasDeEscola(std::mt19937& g, std::size_t tamanho) {
    std::vector<std::uint8_t> dados;
    while (dados.size() < tamanho) {
        const std::string linha = "ALUNO " + std::to_string(g() % 9000) + ";NOTA " + std::to_string(g() % 11) + "\n";
        dados.insert(dados.end(), linha.begin(), linha.end());
    }
    dados.resize(tamanho);
    return dados;
}

// Bytes that do not shrink, as a photo's.
inline std::vector<std::uint8_t> aoAcaso(std::mt19937& g, std::size_t tamanho) {
    std::vector<std::uint8_t> dados(tamanho);
    for (auto& b : dados)
        b = std::uint8_t(g());
    return dados;
}

}  // namespace painel::teste
