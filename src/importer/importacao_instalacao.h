#pragma once

#include "importer/importacao.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace painel::importacao {

struct PedidoImportacao {
    QString pasta;  // the old installation's ELOVIA3: a logical path (F:\ELOVIA3) or a host folder
    bool sim = false;
    OpcoesImportacao conversao;
    std::optional<int> deslocamentoAntigo;  // of the school record, when the data cannot tell
    QString pastaProgramas;                 // where the program that completes the installation is
    QDateTime agora = QDateTime::currentDateTime();
    std::function<bool(const QString& pergunta)> confirmar;  // asked unless `sim`
    std::function<void(const QString&)> informar;            // a line of the report
    std::function<void(const QString&, qint64, qint64)> progresso;
};

// painel-importar's exit status: every database converted, nothing done, some refused.
enum SaidaImportacao { Convertido = 0, NadaFeito = 1, Recusado = 2 };

// Converts every Access database below the installation into a database of ours under the same
// name, each verified before its original is moved into the emergency folder
// (ELOVIA\EMERGENCIA\IMPORTACAO-<data-hora>\ + its path below the installation's base), then gives
// the installation what a new one has and it lacks. Holds ELOVIA3's lock throughout.
int importarInstalacao(const PedidoImportacao& pedido);

}  // namespace painel::importacao
