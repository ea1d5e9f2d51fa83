#include "platform/gravacao.h"

namespace painel {

// Flushes first; if that fails, cancelWriting makes commit return false and leaves the target
// untouched.
bool confirmarGravacao(QSaveFile& arquivo) {
    if (!arquivo.flush())
        arquivo.cancelWriting();
    return arquivo.commit();
}

}  // namespace painel
