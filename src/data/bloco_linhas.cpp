/*
 * Compares runs of cells in two BlocoLinhas field by field, so a stored row can be checked against
 * the image a record set last read or wrote.
 */
#include "data/bloco_linhas.h"

#include <cstring>

namespace painel {

bool BlocoLinhas::iguais(size_t celula, const BlocoLinhas& outro, size_t celulaOutro, int quantas) const {
    for (int i = 0; i < quantas; ++i) {
        const Celula& a = celulas_[celula + size_t(i)];
        const Celula& b = outro.celulas_[celulaOutro + size_t(i)];
        if (a.tipo != b.tipo) return false;
        switch (a.tipo) {
        case Tipo::Inteiro:
            if (a.inteiro != b.inteiro) return false;
            break;
        case Tipo::Real:
            if (a.real != b.real) return false;
            break;
        case Tipo::Texto:
        case Tipo::Binario:
            // Lengths are compared before bytes, and memcmp runs only for a nonzero length, so two
            // empty texts match without touching either buffer.
            if (a.tamanho != b.tamanho ||
                (a.tamanho > 0 &&
                 std::memcmp(bytes_.data() + a.inicio, outro.bytes_.data() + b.inicio, size_t(a.tamanho)) != 0))
                return false;
            break;
        case Tipo::Nulo:
            break;
        }
    }
    return true;
}

}  // namespace painel
