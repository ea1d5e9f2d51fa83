#include "data/bloco_linhas.h"

#include <QByteArray>
#include <sqlite3.h>

namespace painel {

void BlocoLinhas::limpar() {
    celulas_.clear();
    bytes_.clear();
}

void BlocoLinhas::acrescentar(sqlite3_stmt* stmt, int primeira, int quantas) {
    for (int c = primeira; c < primeira + quantas; ++c) {
        Celula celula;
        celula.tipo = sqlite3_column_type(stmt, c);
        switch (celula.tipo) {
        case SQLITE_INTEGER:
            celula.inteiro = sqlite3_column_int64(stmt, c);
            break;
        case SQLITE_FLOAT:
            celula.real = sqlite3_column_double(stmt, c);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* dados = celula.tipo == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))
                                                           : static_cast<const char*>(sqlite3_column_blob(stmt, c));
            celula.tamanho = sqlite3_column_bytes(stmt, c);
            celula.inicio = bytes_.size();
            bytes_.append(dados ? dados : "", size_t(celula.tamanho));
            break;
        }
        default:
            celula.inteiro = 0;
        }
        celulas_.push_back(celula);
    }
}

Valor BlocoLinhas::valor(size_t celula) const {
    const Celula& c = celulas_[celula];
    switch (c.tipo) {
    case SQLITE_INTEGER:
        return Valor(c.inteiro);
    case SQLITE_FLOAT:
        return Valor(c.real);
    case SQLITE_TEXT:
        return Valor(QString::fromUtf8(bytes_.data() + c.inicio, c.tamanho));
    case SQLITE_BLOB:
        return Valor::deVariante(QByteArray(bytes_.data() + c.inicio, c.tamanho));
    default:
        return {};
    }
}

}  // namespace painel
