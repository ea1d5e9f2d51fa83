#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace painel {

class Acesso;
class Plataforma;
struct Estado;

// The view of form ACESSO: controls named and placed as the form's, events forwarded to the logic.
class JanelaAcesso : public QDialog {
    Q_OBJECT
public:
    explicit JanelaAcesso(Acesso& logica, QWidget* pai = nullptr);
    ~JanelaAcesso() override;

    // Escape and the window manager's close do nothing: the form has no cancel button and no
    // close box; only the logic closes it.
    void reject() override;

private:
    void ok();
    void sair();
    void fecharSeTerminou();
    void redesenhar();

    // While an attempt waits: the caption counts down from the platform's clock and the attempt
    // is checked once its time has come, with the window answering meanwhile.
    void esperar();

    Acesso& logica_;
    QTimer* espera_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLineEdit* codigo_ = nullptr;
    QPushButton* botaoOk_ = nullptr;
    QPushButton* botaoSair_ = nullptr;
};

// Shows the login modally over the current window; registered as form "ACESSO".
void mostrarAcesso(Estado& estado, Plataforma& plataforma);

}  // namespace painel
