#pragma once

#include "archive/motor_backup.h"

#include <QObject>
#include <QString>
#include <memory>
#include <thread>

namespace painel::backup {

// Runs `compactar` off the caller's thread, so that a window keeps repainting and answering while
// the archive is made: the status texts and the end arrive as queued signals in the thread that
// owns this object (the request's own `progresso` is replaced). The destructor waits for a run in
// progress.
class ExecucaoBackup : public QObject {
    Q_OBJECT

public:
    explicit ExecucaoBackup(PedidoBackup pedido, QObject* pai = nullptr);
    ~ExecucaoBackup() override;

    void iniciar();
    // Valid once `terminado` has arrived.
    const ResultadoBackup& resultado() const { return resultado_; }

signals:
    void status(const QString& texto);
    void terminado();

private:
    PedidoBackup pedido_;
    ResultadoBackup resultado_;
    std::thread trabalho_;
};

}  // namespace painel::backup
