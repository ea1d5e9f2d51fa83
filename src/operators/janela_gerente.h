#pragma once

#include "operators/gerente.h"

#include <QDialog>
#include <array>
#include <map>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace painel {

// The view of the operator manager: controls named and placed as the form's, every event handed to
// the logic and every control repainted from it afterwards.
class JanelaGerente : public QDialog {
    Q_OBJECT
public:
    explicit JanelaGerente(Gerente& logica, QWidget* pai = nullptr);

    // Escape and the window manager's close do nothing: the only way out is "Sair".
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void criarCaixasDeTexto();
    void criarBotoes();
    void criarListas();
    void criarPainelDeDireitos();
    void criarCabecalhos();
    // Runs one event of the logic, then shows its state.
    template <class Acao>
    void tratar(Acao&& acao);
    void repintar();
    void teclaDeAcesso(QPushButton* botao);
    int linhaSelecionada() const;  // of the operator list; -1 for none

    Gerente& logica_;
    bool repintando_ = false;
    bool ativada_ = false;
    int linhaAntesDoClique_ = -1;  // the entry selected when the mouse was pressed

    std::array<QLineEdit*, 3> caixas_{};  // indexed by Gerente::Caixa
    QListWidget* operadores_ = nullptr;
    QListWidget* entidades_ = nullptr;
    QPushButton* excluir_ = nullptr;
    QPushButton* configuracaoAvancada_ = nullptr;
    std::map<std::pair<int, int>, QCheckBox*> direitos_;  // (slot, element)
};

// Builds the manager's logic and window and shows it modally; the program registers it as the
// form "Gerente".
void mostrarGerente(Estado& estado, Plataforma& plataforma);

}  // namespace painel
