#pragma once

#include "updates/tarefas_remotas.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace painel {

// The small window that shows which file of the remote task list is being fetched and how much of
// it has arrived. It appears with the first file and goes when the list is done. It is modal, so
// the menu takes no input meanwhile, and its "Cancelar" (a click, Alt+C or Escape) gives up the
// rest of the list.
class JanelaProgressoTarefas : public QDialog, public AcompanhamentoTarefas {
    Q_OBJECT
public:
    explicit JanelaProgressoTarefas(QWidget* pai);

    void arquivo(int numero, int total, const QString& nome) override;
    void bytes(qint64 recebidos, qint64 total) override;
    void fim() override;

signals:
    void cancelado();

protected:
    // Escape and the window's closing cancel the list; the window stays until the list is done.
    void reject() override;

private:
    QLabel* arquivo_;
    QLabel* bytes_;
    QProgressBar* barra_;
    QPushButton* cancelar_;
};

}  // namespace painel
