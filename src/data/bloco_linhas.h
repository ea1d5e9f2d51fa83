#pragma once

#include "data/valor.h"

#include <QByteArray>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace painel {

// Rows read ahead by a record set, kept as SQLite gave them: numbers inline and texts as UTF-8
// in one buffer. A field becomes a Valor only when it is read, so walking a set builds each value
// once, as a bare loop over the rows would.
class BlocoLinhas {
public:
    void limpar() {
        celulas_.clear();
        bytes_.clear();
    }
    // Appends the row the statement stands on, columns [primeira, primeira + quantas).
    void acrescentar(sqlite3_stmt* stmt, int primeira, int quantas);
    // True when `quantas` cells from `celula` hold exactly what the statement's columns from
    // `primeira` hold: same storage class, same value, same bytes.
    bool iguais(size_t celula, sqlite3_stmt* stmt, int primeira, int quantas) const;

    // Inline: a record-set walk asks for it once per field.
    Valor valor(size_t celula) const {
        const Celula& c = celulas_[celula];
        switch (c.tipo) {
        case Tipo::Inteiro:
            return Valor(c.inteiro);
        case Tipo::Real:
            return Valor(c.real);
        case Tipo::Texto:
            return Valor(QString::fromUtf8(bytes_.data() + c.inicio, c.tamanho));
        case Tipo::Binario:
            return Valor::deVariante(QByteArray(bytes_.data() + c.inicio, c.tamanho));
        case Tipo::Nulo:
            break;
        }
        return {};
    }

private:
    enum class Tipo : unsigned char { Nulo, Inteiro, Real, Texto, Binario };
    struct Celula {
        Tipo tipo = Tipo::Nulo;
        int tamanho = 0;
        union {
            qint64 inteiro = 0;
            double real;
            size_t inicio;  // texts and blobs, in bytes_
        };
    };
    std::vector<Celula> celulas_;
    std::string bytes_;
};

}  // namespace painel
