/*
 * Keeps one lock-wait budget per thread. Each LimiteEsperaBloqueios tightens it for its own scope
 * and, when that scope ends, hands it back less what the scope spent.
 */
#include "data/espera.h"

#include "data/banco_dados.h"

#include <algorithm>

namespace painel {

namespace {
thread_local OrcamentoEspera orcamento;
}

OrcamentoEspera& orcamentoEspera() { return orcamento; }

LimiteEsperaBloqueios::LimiteEsperaBloqueios(std::chrono::milliseconds total)
    : anteriorLimitado_(orcamento.limitado), anteriorRestante_(orcamento.restante) {
    orcamento.restante = orcamento.limitado ? std::min(orcamento.restante, total) : total;
    orcamento.limitado = true;
    inicial_ = orcamento.restante;
}

LimiteEsperaBloqueios::~LimiteEsperaBloqueios() {
    // An outer bound keeps what was spent inside this one.
    const auto gasto = inicial_ - orcamento.restante;
    orcamento.limitado = anteriorLimitado_;
    // Example: the outer scope had 5000 ms left and the inner one spent 1200 ms, so 3800 ms
    // remain. The min keeps the result from going below zero.
    orcamento.restante = anteriorRestante_ - std::min(anteriorRestante_, gasto);
}

}  // namespace painel
