#pragma once

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace painel {

// The keyset of a record set: rowids in the set's order. A table whose rowids run without gaps
// (the usual case) is kept as a range, so opening it needs no pass over its rows.
class Chaves {
public:
    Chaves() = default;
    explicit Chaves(std::vector<qint64> lista) : lista_(std::move(lista)) {}
    static Chaves faixa(qint64 primeira, qsizetype quantidade) {
        Chaves c;
        c.primeira_ = primeira;
        c.faixa_ = quantidade;
        c.densa_ = true;
        return c;
    }

    qsizetype size() const { return densa_ ? faixa_ : qsizetype(lista_.size()); }
    bool empty() const { return size() == 0; }
    qint64 operator[](qsizetype i) const { return densa_ ? primeira_ + i : lista_[size_t(i)]; }
    // Where the rowid stands in the set, -1 when it is not there.
    qsizetype indice(qint64 chave) const {
        if (densa_) return chave >= primeira_ && chave - primeira_ < faixa_ ? qsizetype(chave - primeira_) : -1;
        const auto it = std::find(lista_.begin(), lista_.end(), chave);
        return it == lista_.end() ? -1 : qsizetype(it - lista_.begin());
    }

    void erase(qsizetype i) {
        materializar();
        lista_.erase(lista_.begin() + i);
    }
    void push_back(qint64 chave) {
        if (densa_ && chave == primeira_ + faixa_) {
            ++faixa_;
            return;
        }
        materializar();
        lista_.push_back(chave);
    }

private:
    void materializar() {
        if (!densa_) return;
        lista_.resize(size_t(faixa_));
        for (qsizetype i = 0; i < faixa_; ++i) lista_[size_t(i)] = primeira_ + i;
        densa_ = false;
    }

    std::vector<qint64> lista_;
    qint64 primeira_ = 0;
    qsizetype faixa_ = 0;
    bool densa_ = false;
};

}  // namespace painel
