#include "data/bloco_linhas.h"

#include <cstring>
#include <sqlite3.h>

namespace painel {

void BlocoLinhas::acrescentar(sqlite3_stmt* stmt, int primeira, int quantas) {
    for (int c = primeira; c < primeira + quantas; ++c) {
        Celula celula;
        const int tipo = sqlite3_column_type(stmt, c);
        switch (tipo) {
        case SQLITE_INTEGER:
            celula.tipo = Tipo::Inteiro;
            celula.inteiro = sqlite3_column_int64(stmt, c);
            break;
        case SQLITE_FLOAT:
            celula.tipo = Tipo::Real;
            celula.real = sqlite3_column_double(stmt, c);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool texto = tipo == SQLITE_TEXT;
            const char* dados = texto ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))
                                      : static_cast<const char*>(sqlite3_column_blob(stmt, c));
            celula.tipo = texto ? Tipo::Texto : Tipo::Binario;
            celula.tamanho = sqlite3_column_bytes(stmt, c);
            celula.inicio = bytes_.size();
            bytes_.append(dados ? dados : "", size_t(celula.tamanho));
            break;
        }
        default:
            break;
        }
        celulas_.push_back(celula);
    }
}

bool BlocoLinhas::iguais(size_t celula, sqlite3_stmt* stmt, int primeira, int quantas) const {
    for (int c = 0; c < quantas; ++c) {
        const Celula& guardada = celulas_[celula + size_t(c)];
        const int coluna = primeira + c;
        switch (sqlite3_column_type(stmt, coluna)) {
        case SQLITE_INTEGER:
            if (guardada.tipo != Tipo::Inteiro || guardada.inteiro != sqlite3_column_int64(stmt, coluna)) return false;
            break;
        case SQLITE_FLOAT:
            if (guardada.tipo != Tipo::Real || guardada.real != sqlite3_column_double(stmt, coluna)) return false;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool texto = sqlite3_column_type(stmt, coluna) == SQLITE_TEXT;
            const void* dados = texto ? static_cast<const void*>(sqlite3_column_text(stmt, coluna))
                                      : sqlite3_column_blob(stmt, coluna);
            const int tamanho = sqlite3_column_bytes(stmt, coluna);
            if (guardada.tipo != (texto ? Tipo::Texto : Tipo::Binario) || guardada.tamanho != tamanho ||
                (tamanho > 0 && std::memcmp(bytes_.data() + guardada.inicio, dados, size_t(tamanho)) != 0))
                return false;
            break;
        }
        default:
            if (guardada.tipo != Tipo::Nulo) return false;
            break;
        }
    }
    return true;
}

}  // namespace painel
