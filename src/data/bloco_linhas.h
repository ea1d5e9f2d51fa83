#pragma once

#include "data/valor.h"

#include <QByteArray>
#include <string>
#include <vector>

namespace painel {

// Rows read ahead by a record set, kept as the engine gave them: numbers inline and texts as
// UTF-8 in one buffer. A field becomes a Valor only when it is read, so walking a set builds each
// value once, as a bare loop over the rows would.
class BlocoLinhas {
public:
    void limpar() {
        celulas_.clear();
        bytes_.clear();
    }
    size_t celulas() const { return celulas_.size(); }

    void acrescentarNulo() { celulas_.emplace_back(); }
    void acrescentarInteiro(qint64 v) {
        Celula c;
        c.tipo = Tipo::Inteiro;
        c.inteiro = v;
        celulas_.push_back(c);
    }
    void acrescentarReal(double v) {
        Celula c;
        c.tipo = Tipo::Real;
        c.real = v;
        celulas_.push_back(c);
    }
    void acrescentarTexto(const char* dados, size_t tamanho) { acrescentarBytes(Tipo::Texto, dados, tamanho); }
    void acrescentarBinario(const char* dados, size_t tamanho) { acrescentarBytes(Tipo::Binario, dados, tamanho); }

    // True when `quantas` cells from `celula` hold exactly what `outro` holds from `celulaOutro`:
    // same kind, same value, same bytes.
    bool iguais(size_t celula, const BlocoLinhas& outro, size_t celulaOutro, int quantas) const;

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
    void acrescentarBytes(Tipo tipo, const char* dados, size_t tamanho) {
        Celula c;
        c.tipo = tipo;
        c.tamanho = int(tamanho);
        c.inicio = bytes_.size();
        bytes_.append(dados ? dados : "", tamanho);
        celulas_.push_back(c);
    }

    std::vector<Celula> celulas_;
    std::string bytes_;
};

}  // namespace painel
