#include "data/bloco_linhas.h"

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

}  // namespace painel
