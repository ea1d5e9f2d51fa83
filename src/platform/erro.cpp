/*
 * Keeps the number and the description apart and joins them as "76 - Caminho não encontrado" for
 * what().
 */
#include "platform/erro.h"

namespace painel {

Erro::Erro(int numero, const QString& descricao)
    : std::runtime_error(QStringLiteral("%1 - %2").arg(numero).arg(descricao).toStdString()),
      numero_(numero),
      descricao_(descricao) {}

}  // namespace painel
