#pragma once

#include <QDateTime>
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

    // After a run of wrong codes on this computer an attempt waits before it is checked; until
    // then OK checks nothing and the caption counts the seconds down.
    bool aguardando() const { return liberacao_.has_value(); }
    // A tick of the view's timer while an attempt waits: true once it may be checked, and the view
    // then presses OK again for it.
    bool tique();

private:
    // False while the attempt must still wait (the wait starts here when the series calls for one).
    bool esperaCumprida();
    // Counts the caption down; false when no time is left.
    bool contarEspera(const QDateTime& agora);
    bool localizarOperador(const QString& digitado, const ChaveCodigos& chave);
    // Ends the program, unless the operator lacks the right for the slot.
    void iniciarModulo();
    QString argumentoModulo() const;
    QString nomeOperador() const;
    void codigoIncorreto();

    Estado& estado_;
    Plataforma& plataforma_;
    bool fechado_ = false;
    bool ocupado_ = false;
    QString legenda_;
    std::optional<QDateTime> liberacao_;
};

}  // namespace painel
