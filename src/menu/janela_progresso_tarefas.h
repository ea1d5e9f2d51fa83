#pragma once

#include "updates/tarefas_remotas.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace painel {

// The small window that shows which file of the remote task list is being fetched and how much of
// it has arrived. It appears with the first file and goes when the list is done.
class JanelaProgressoTarefas : public QDialog, public AcompanhamentoTarefas {
    Q_OBJECT
public:
    explicit JanelaProgressoTarefas(QWidget* pai);

    void arquivo(int numero, int total, const QString& nome) override;
    void bytes(qint64 recebidos, qint64 total) override;
    void fim() override;

private:
    QLabel* arquivo_;
    QLabel* bytes_;
    QProgressBar* barra_;
};

}  // namespace painel
