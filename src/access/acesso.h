#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace painel {

struct Estado;
class ChaveCodigos;
class Plataforma;

// The logic of the login form ACESSO: the operator types an access code and presses OK.
class Acesso {
public:
    Acesso(Estado& estado, Plataforma& plataforma);

    // Command1, or Enter in Text2; `digitado` is Text2's content. Either ends the program (a
    // service code, a module started), closes the form, or leaves it open for another attempt.
    void ok(const QString& digitado);
    // Command2.
    void sair();

    bool fechado() const { return fechado_; }
    // Label1's caption.
    const QString& legenda() const { return legenda_; }
    // While a transport package is made: OK starts nothing and the buttons are disabled.
    bool ocupado() const { return ocupado_; }
    // Set by the view: shows `legenda` and `ocupado` at once, before the long work goes on.
    std::function<void()> redesenhar;

private:
    bool localizarOperador(const QString& digitado, const ChaveCodigos& chave);
    // Ends the program, unless the operator lacks the right for the slot.
    void iniciarModulo();
    QString argumentoModulo() const;
    void codigoIncorreto();

    Estado& estado_;
    Plataforma& plataforma_;
    bool fechado_ = false;
    bool ocupado_ = false;
    QString legenda_ = QStringLiteral("Código de Acesso");
};

}  // namespace painel
