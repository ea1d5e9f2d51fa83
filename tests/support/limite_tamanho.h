#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

namespace painel::teste {

// Files may not grow beyond `limite` bytes while it lives: a write beyond it fails half-way, and
// this stops root too (permissions would not).
class LimiteDeTamanho {
public:
    explicit LimiteDeTamanho(rlim_t limite) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &anterior_);
        rlimit novo = anterior_;
        novo.rlim_cur = limite;
        ativo_ = setrlimit(RLIMIT_FSIZE, &novo) == 0;
    }
    ~LimiteDeTamanho() { setrlimit(RLIMIT_FSIZE, &anterior_); }
    LimiteDeTamanho(const LimiteDeTamanho&) = delete;
    LimiteDeTamanho& operator=(const LimiteDeTamanho&) = delete;

    bool ativo() const { return ativo_; }

private:
    rlimit anterior_{};
    bool ativo_ = false;
};

}  // namespace painel::teste
#endif
