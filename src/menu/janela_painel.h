#pragma once

#include "menu/tabela_modulos.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace painel {

class JanelaProgressoTarefas;
class LogicaPainel;
class Plataforma;
struct Estado;

// The widgets of the main menu PAINEL: a borderless window drawn in twips, with the control names
// of the form as object names (`Label1_3` for Label1(3)). It forwards its events to the logic and
// repaints from it.
class JanelaPainel : public QDialog {
    Q_OBJECT
public:
    explicit JanelaPainel(LogicaPainel& logica, QWidget* pai = nullptr);
    ~JanelaPainel() override;

    void atualizar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void criarControles();
    void ordenarTabulacao();
    // Runs a handler that may show a modal form once the current event is done, then repaints.
    void depois(std::function<void()> tratador);
    bool tratarBotao(int indice, QEvent* evento);
    bool tratarLegenda(QLabel* legenda, int indice, QEvent* evento);
    bool tratarLetra(QEvent* evento);
    void teclaDeAcesso(int indice);
    bool tratarPontoSensivel(QObject* objeto, QEvent* evento);
    bool tratarSenhaMaster(QEvent* evento);

    LogicaPainel& logica_;
    std::array<QLabel*, QuantidadeEntradas> legendas_{};
    std::array<QPushButton*, QuantidadeEntradas> botoes_{};  // nullptr where an entry has no button
    QPushButton* focoInicial_ = nullptr;
    QLabel* ajuda_ = nullptr;
    QLabel* ajudaCopia_ = nullptr;
    QLabel* relogio_ = nullptr;
    QLabel* banner_ = nullptr;
    QLabel* manutencao_ = nullptr;
    QLineEdit* senhaMaster_ = nullptr;
    QWidget* pontoSenhaMaster_ = nullptr;  // Image5
    QWidget* pontoBanner_ = nullptr;       // Image3
    QWidget* pontoCores_ = nullptr;        // Image2
    QWidget* pontoConfiguracao_ = nullptr;  // Image4
    JanelaProgressoTarefas* progresso_ = nullptr;
    bool duploClique_ = false;
    bool ativada_ = false;
};

// Shows the main menu modally; returns when it closes, unless one of its handlers ends the program.
void mostrarPainel(Estado& estado, Plataforma& plataforma);

}  // namespace painel
