#include "archive/execucao_backup.h"

#include <QMetaObject>

namespace painel::backup {

ExecucaoBackup::ExecucaoBackup(PedidoBackup pedido, QObject* pai) : QObject(pai), pedido_(std::move(pedido)) {}

ExecucaoBackup::~ExecucaoBackup() {
    if (trabalho_.joinable())
        trabalho_.join();
}

void ExecucaoBackup::iniciar() {
    PedidoBackup pedido = pedido_;
    // Emitted on the worker thread: Qt queues it to receivers in other threads.
    pedido.progresso = [this](const QString& texto) { emit status(texto); };
    trabalho_ = std::thread([this, pedido] {
        ResultadoBackup resultado = compactar(pedido);
        QMetaObject::invokeMethod(
            this,
            [this, resultado] {
                resultado_ = resultado;
                emit terminado();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace painel::backup
