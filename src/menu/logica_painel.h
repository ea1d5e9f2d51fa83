#pragma once

#include "menu/tabela_modulos.h"

#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace painel {

class AcompanhamentoTarefas;
class Baixador;
class Plataforma;
struct Estado;

// The main menu PAINEL without its widgets: module choice by keyboard and mouse, the exit with its
// backup prompt, the download entry, the help text under the mouse, the clock, the hot spots on its
// picture and the steps run each time it becomes active. The window forwards its events here and
// repaints from the getters after each one.
class LogicaPainel {
public:
    // The remote tasks of the activation fetch their files through `baixador`.
    LogicaPainel(Estado& estado, Plataforma& plataforma, Baixador& baixador);
    ~LogicaPainel();
    LogicaPainel(const LogicaPainel&) = delete;
    LogicaPainel& operator=(const LogicaPainel&) = delete;

    // While this menu is on screen, the service codes at the login show or hide its maintenance
    // banner through the shared state; `repintar` makes the window show the change at once.
    void acompanharManutencao(std::function<void()> repintar);

    // The remote tasks of the activation show their progress here while it is set.
    void acompanharTarefas(AcompanhamentoTarefas* acompanhamento) { acompanhamento_ = acompanhamento; }
    // The user gave up the remote task list under way: the download and the rest of the list stop.
    void cancelarTarefas();

    // Loading the window: a second copy of the program ends here.
    void carregar();
    // The menu became the active window: when first shown, and again whenever a form it showed
    // has closed. Maintenance banner, settings copy for the monitor program, exit caption, remote
    // tasks (each list with its own deadline, [DOWNLOAD] LimiteListaMinutos); each step that fails
    // is skipped.
    void ativar();
    // `Command1`(indice) gained the focus, or its access key was pressed while it had it: the
    // choice by keyboard.
    void focoBotao(int indice);
    // Click on `Label1`(indice): the choice by mouse.
    void cliqueLegenda(int indice);
    // The mouse moved over `Label1`(indice).
    void movimentoLegenda(int indice);
    // One tick of the one-second timer.
    void tique();

    // Double click on the hot spot `Image5`: the master password box `Text1` appears.
    void duploCliqueSenhaMaster();
    // `Text1` lost the focus holding `digitado`: a new master password, stored once it is typed
    // again in a masked box and the current one (when there is one) is confirmed. The box empties
    // and hides in every case.
    void senhaMasterDigitada(const QString& digitado);
    // Mouse button pressed and released on the hot spot `Image3`: whether a master password is
    // set, then the fixed banner text.
    void pressionarBanner();
    void soltarBanner();
    // Double click on the hot spot `Image2`: the colour mode question.
    void duploCliqueCores();
    // Double click on the hot spot `Image4`: the school configuration.
    void duploCliqueConfiguracao();

    QColor corLegenda(int indice) const { return coresLegendas_.at(indice); }
    // Shown by both help labels, `Label3` and `Label4`.
    const QString& textoAjuda() const { return ajuda_; }
    // `Label7`.
    const QString& textoRelogio() const { return relogio_; }
    // `Label2`.
    const QString& textoBanner() const { return banner_; }
    // `Label6`, "EM MANUTENÇÃO".
    bool manutencaoVisivel() const { return manutencao_; }
    // `Text1`.
    bool senhaMasterVisivel() const { return senhaMasterVisivel_; }
    // `Label1`(10), "&Sair".
    bool legendaSairVisivel() const { return legendaSair_; }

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
    void copiarConfiguracaoMonitor();
    void gravarSenhaMaster(const QString& nova);

    Estado& estado_;
    Plataforma& plataforma_;
    Baixador& baixador_;
    AcompanhamentoTarefas* acompanhamento_ = nullptr;
    std::array<QColor, QuantidadeEntradas> coresLegendas_;
    QString ajuda_;
    QString relogio_;
    QString banner_;
    bool manutencao_ = false;
    bool escolhaEmCurso_ = false;
    bool senhaMasterVisivel_ = false;
    // The master password is being stored (its box may be asking for the current one); a module
    // whose button takes the focus meanwhile is chosen once it is done.
    bool senhaEmCurso_ = false;
    std::optional<int> escolhaAdiada_;
    bool legendaSair_ = true;
};

}  // namespace painel
