#pragma once

#include <QDateTime>
#include <QString>

namespace painel {

enum class Icone { Nenhum, Informacao, Exclamacao, Critico };
enum class Botoes { Ok, SimNao };
enum class Resposta { Ok, Sim, Nao };

// Everything a form's logic needs from the user and the machine. The real implementation shows
// Qt dialogs and starts processes; the test one answers from a script and records what happened.
// Files are reached through the free functions of platform/arquivos.h, which work on logical paths.
class Plataforma {
public:
    virtual ~Plataforma() = default;

    // A message box. `padrao` is the button that Enter presses.
    virtual Resposta mensagem(const QString& texto, const QString& titulo, Icone icone,
                              Botoes botoes = Botoes::Ok, Resposta padrao = Resposta::Ok) = 0;
    // An input box; cancelling answers the empty text, as the old input box did.
    virtual QString entrada(const QString& pergunta, const QString& titulo, const QString& padrao) = 0;
    // An input box that hides what is typed, for a password; cancelling answers the empty text.
    virtual QString entradaSenha(const QString& pergunta, const QString& titulo) = 0;
    // Shows a form by its name (`ACESSO`, `Gerente`, `CONFIG`, ...) modally and returns when it closes.
    virtual void mostrarModal(const QString& formulario) = 0;
    // Starts `programa` (a logical path) with one argument, directly, never through a shell.
    virtual bool iniciarProcesso(const QString& programa, const QString& argumento,
                                 const QString& pastaTrabalho) = 0;
    // Hands an address to the desktop's browser.
    virtual bool abrirEndereco(const QString& endereco) = 0;
    virtual void cursorEspera() = 0;
    // Takes back one cursorEspera().
    virtual void cursorNormal() = 0;
    // Ends the program at once: no form runs its closing steps.
    [[noreturn]] virtual void encerrar() = 0;

    virtual QDateTime agora() const = 0;
    // The computer's network name; "DEFAULT" when it cannot be had.
    virtual QString nomeComputador() const = 0;
    // The folder of the running program, as a logical path (see platform/caminhos.h).
    virtual QString pastaPrograma() const = 0;
    // True when another copy of the program already runs on this computer.
    virtual bool outraCopiaEmExecucao() = 0;
};

// The hourglass while it lives.
class Ampulheta {
public:
    explicit Ampulheta(Plataforma& plataforma) : plataforma_(plataforma) { plataforma_.cursorEspera(); }
    ~Ampulheta() { plataforma_.cursorNormal(); }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;

private:
    Plataforma& plataforma_;
};

}  // namespace painel
