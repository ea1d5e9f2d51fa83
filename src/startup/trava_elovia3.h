#pragma once

#include <QString>
#include <chrono>

namespace painel {

// The lock, beside the files of ELOVIA3, that one process at a time holds while it changes them:
// the remote tasks' list and a restore, so that neither undoes what the other writes. A holder
// that died leaves a lock that the next one takes after `ValidadeTravaElovia3`.
inline const QString NomeTravaElovia3 = QStringLiteral(".painel-tarefas.lock");
inline constexpr std::chrono::hours ValidadeTravaElovia3{1};

}  // namespace painel
