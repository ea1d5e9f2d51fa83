#pragma once

#include <unistd.h>

namespace painel::backup {

// A file descriptor that closes itself.
class Descritor {
public:
    explicit Descritor(int d = -1) : d_(d) {}
    ~Descritor() {
        if (d_ >= 0)
            ::close(d_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return d_; }

private:
    int d_;
};

}  // namespace painel::backup
