#pragma once

#include <chrono>

namespace painel {

// How long one statement waits for another program's lock before 3218, unless the waiting of its
// thread is bounded tighter (LimiteEsperaBloqueios).
inline constexpr std::chrono::milliseconds EsperaBloqueio{10000};
// How late a record set may see another program's commit: rows read ahead count as current for
// this long before the engine is asked again.
inline constexpr std::chrono::milliseconds IntervaloVerificacao{10};

// What is left of the bound a LimiteEsperaBloqueios put on this thread's lock waiting; every
// engine charges its waits here.
struct OrcamentoEspera {
    bool limitado = false;
    std::chrono::milliseconds restante{0};
};
OrcamentoEspera& orcamentoEspera();

}  // namespace painel
