#pragma once

#include <QString>
#include <optional>

namespace painel {
struct Estado;
}

namespace painel::instalacao {

enum class SenhaMasterDefinida { Gravada, Vazia, NaoConferem };

// Sets or resets the master password from the server, where whoever runs the installation tool
// needs no current password: stored as the menu stores it, in the school the start-up opened.
// `confirmacao` is the second typing, when there was one. Failures to store raise painel::Erro.
SenhaMasterDefinida definirSenhaMaster(Estado& estado, const QString& senha, const std::optional<QString>& confirmacao);

}  // namespace painel::instalacao
