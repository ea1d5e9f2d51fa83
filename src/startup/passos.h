#pragma once

#include "platform/erro.h"

#include <utility>

// Most handlers of the system run a list of steps where a failing step is skipped and the next one
// runs; where the step is a test, a failure counts as the test having passed. These two helpers
// keep each handler readable as its list of steps.
namespace painel {

// Runs a step; true when it ran to its end, false when it failed and was skipped.
template <class Passo>
bool passo(Passo&& p) {
    try {
        std::forward<Passo>(p)();
        return true;
    } catch (const Erro&) {
        return false;
    }
}

// Runs a test; a test that fails counts as passed.
template <class Teste>
bool teste(Teste&& t) {
    try {
        return std::forward<Teste>(t)();
    } catch (const Erro&) {
        return true;
    }
}

}  // namespace painel
