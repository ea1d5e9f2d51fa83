/*
 * Runs compactar on a worker thread. iniciar copies the request, points its progress at the status
 * signal and starts the thread. The result is handed back by a queued call, which stores
 * resultado_ and emits terminado in this object's thread.
 */
#include "archive/execucao_backup.h"

#include "platform/erro.h"

#include <QMetaObject>
#include <system_error>

namespace painel::backup {

ExecucaoBackup::ExecucaoBackup(PedidoBackup pedido, QObject* pai) : QObject(pai), pedido_(std::move(pedido)) {}

ExecucaoBackup::~ExecucaoBackup() {
    // Waits for the worker, whose callbacks capture this, before the object goes away.
    if (trabalho_.joinable())
        trabalho_.join();
}

void ExecucaoBackup::iniciar() {
    PedidoBackup pedido = pedido_;
    // Emitted on the worker thread: Qt queues it to receivers in other threads.
    pedido.progresso = [this](const QString& texto) { emit status(texto); };
    const auto terminar = [this](ResultadoBackup resultado) {
        QMetaObject::invokeMethod(
            this,
            [this, resultado] {
                resultado_ = resultado;
                emit terminado();
            },
            Qt::QueuedConnection);
    };
    try {
        trabalho_ = std::thread([pedido, terminar] { terminar(compactar(pedido)); });
    } catch (const std::system_error&) {
        ResultadoBackup semThread;
        semThread.inicializacaoFalhou = true;
        semThread.falhas.append({erros::ErroAcessoCaminho, QStringLiteral("Erro inicializando bibliotecas ZIP")});
        terminar(semThread);
    }
}

}  // namespace painel::backup
