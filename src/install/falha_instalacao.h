#pragma once

#include <QString>
#include <stdexcept>

namespace painel::instalacao {

// Why the installation could not be made, as the person running the tool reads it: it names the
// file or folder that failed.
class FalhaInstalacao : public std::runtime_error {
public:
    explicit FalhaInstalacao(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const noexcept { return mensagem_; }

private:
    QString mensagem_;
};

}  // namespace painel::instalacao
