#pragma once

#include "menu/tabela_modulos.h"

#include <QColor>
#include <QString>
#include <array>
#include <functional>

namespace painel {

class Plataforma;
struct Estado;

// The main menu PAINEL without its widgets: module choice by keyboard and mouse, the exit with its
// backup prompt, the download entry, the help text under the mouse and the clock. The window
// forwards its events here and repaints from the getters after each one.
class LogicaPainel {
public:
    LogicaPainel(Estado& estado, Plataforma& plataforma);
    ~LogicaPainel();
    LogicaPainel(const LogicaPainel&) = delete;
    LogicaPainel& operator=(const LogicaPainel&) = delete;

    // While this menu is on screen, the service codes at the login show or hide its maintenance
    // banner through the shared state; `repintar` makes the window show the change at once.
    void acompanharManutencao(std::function<void()> repintar);

    // Loading the window: a second copy of the program ends here.
    void carregar();
    // `Command1`(indice) gained the focus, or its access key was pressed while it had it: the
    // choice by keyboard.
    void focoBotao(int indice);
    // Click on `Label1`(indice): the choice by mouse.
    void cliqueLegenda(int indice);
    // The mouse moved over `Label1`(indice).
    void movimentoLegenda(int indice);
    // One tick of the one-second timer.
    void tique();

    QColor corLegenda(int indice) const { return coresLegendas_.at(indice); }
    // Shown by both help labels, `Label3` and `Label4`.
    const QString& textoAjuda() const { return ajuda_; }
    // `Label7`.
    const QString& textoRelogio() const { return relogio_; }
    // `Label2`.
    const QString& textoBanner() const { return banner_; }
    // `Label6`, "EM MANUTENÇÃO".
    bool manutencaoVisivel() const { return manutencao_; }

private:
    // While one choice runs (its login is on screen), another one is dropped: two access keys
    // typed ahead open one login, not a second one over the first.
    void escolher(int indice, const std::function<void(const EntradaMenu&)>& acao);
    void escolherModulo(const EntradaMenu& entrada);
    bool computadorDeBackup() const;
    // Each of these ends the program.
    void sairPeloMouse();
    void sairOferecendoBackup();
    void baixarArquivo();

    Estado& estado_;
    Plataforma& plataforma_;
    std::array<QColor, QuantidadeEntradas> coresLegendas_;
    QString ajuda_;
    QString relogio_;
    QString banner_;
    bool manutencao_ = false;
    bool escolhaEmCurso_ = false;
};

}  // namespace painel
