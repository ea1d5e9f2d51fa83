#pragma once

#include "servidor/mudanca.h"
#include "startup/trava_elovia3.h"
#include "data/banco_dados.h"

#include <QString>
#include <functional>
#include <memory>

namespace painel::servidor {

// Why a move stops before its end: what it made is undone on the way out.
struct MudancaInterrompida {
    SaidaMudanca saida;
    QString motivo;
};
[[noreturn]] void recusar(const QString& motivo);
[[noreturn]] void falhar(const QString& motivo);
// A reason as a sentence of the report (libpq's end without a full stop).
QString comFrase(const QString& motivo);
// Runs a move: done, or why not, everything it made undone on the way out.
ResultadoMudanca resultadoDe(const std::function<void()>& mudanca);

// The installation a move acts on, under ELOVIA3's lock while this lives. Refused (a
// MudancaInterrompida) when the folder is no ELOVIA3 or another process holds the lock.
class InstalacaoTravada {
public:
    explicit InstalacaoTravada(const QString& pasta);

    const QString& programa() const { return programa_; }      // logical ELOVIA3
    const QString& pastaHost() const { return pastaHost_; }
    const QString& caminhoBase() const { return base_; }       // as the start-up derives it
    QString painelIni() const;
    // PAINEL.INI's [BANCO] Servidor, as the start-up reads it; refused when the file is unreadable.
    QString servidorNoIni() const;
    // Along long work, and right before a step that cannot wait: fails when the lock was taken.
    void manter();

    // Copies `origem` into the empty `destino` and checks it value by value, in one transaction
    // on `destino`, reporting each table with rows and the totals; the lock is kept along.
    void copiarEConferir(BancoDados& origem, BancoDados& destino, const std::function<void(const QString&)>& informar);

private:
    QString programa_;
    QString pastaHost_;
    QString base_;
    std::unique_ptr<TravaElovia3> trava_;
};

}  // namespace painel::servidor
