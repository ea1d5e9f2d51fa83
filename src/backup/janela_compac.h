#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;

namespace painel {

class Plataforma;
struct Estado;

namespace backup {

class Compac;
class ExecucaoBackup;

// The view of the archive builder Compac. When it first shows it starts the run off its own
// thread and keeps repainting the progress label; the logic closes it when the run is over.
class JanelaCompac : public QDialog {
    Q_OBJECT
public:
    explicit JanelaCompac(Compac& logica, QWidget* pai = nullptr);
    ~JanelaCompac() override;

    // The form closes itself when the run is over; the window manager's close and Escape do nothing.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void iniciar();
    void terminar();
    void atualizar();

    Compac& logica_;
    std::unique_ptr<ExecucaoBackup> execucao_;
    bool ativada_ = false;
    QLabel* rotulo7_ = nullptr;
    QLabel* rotulo8_ = nullptr;
    QWidget* linha2_ = nullptr;
    QLabel* progresso_ = nullptr;
    QLineEdit* status_ = nullptr;
};

// Shows Compac modally; the program registers it as the form "Compac".
void mostrarCompac(Estado& estado, Plataforma& plataforma);

}  // namespace backup
}  // namespace painel
