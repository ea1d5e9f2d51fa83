#pragma once

#include <chrono>

namespace painel {

// What is left of the bound a LimiteEsperaBloqueios put on this thread's lock waiting; every
// engine charges its waits here.
struct OrcamentoEspera {
    bool limitado = false;
    std::chrono::milliseconds restante{0};
};
OrcamentoEspera& orcamentoEspera();

}  // namespace painel
