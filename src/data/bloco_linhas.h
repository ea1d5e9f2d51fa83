#pragma once

#include "data/valor.h"

#include <string>
#include <vector>

struct sqlite3_stmt;

namespace painel {

// Rows read ahead by a record set, kept as SQLite gave them: numbers inline and texts as UTF-8
// in one buffer. A field becomes a Valor only when it is read, so walking a set builds each value
// once, as a bare loop over the rows would.
class BlocoLinhas {
public:
    void limpar();
    // Appends the row the statement stands on, columns [primeira, primeira + quantas).
    void acrescentar(sqlite3_stmt* stmt, int primeira, int quantas);
    Valor valor(size_t celula) const;

private:
    struct Celula {
        int tipo;  // SQLite's storage class
        union {
            qint64 inteiro;
            double real;
            size_t inicio;  // texts and blobs, in bytes_
        };
        int tamanho = 0;
    };
    std::vector<Celula> celulas_;
    std::string bytes_;
};

}  // namespace painel
