#pragma once

#include <QDateTime>
#include <QString>

namespace painel {
struct Estado;
}

// Table AUDITORIA of the operations database: one row for every outcome of the login, with the
// moment, the operator (empty when no operator matched), the computer and the chosen module's
// program. Never what was typed.
namespace painel::auditoria {

// Wrong codes one computer may type in a row before each further attempt waits.
inline constexpr int IncorretosSemEspera = 6;

enum class Acao { Entrada, CodigoIncorreto, SemPermissao, Gerente, Manutencao, Transporte };

// A row that cannot be written is a line of the error log: the login goes on without it.
void registrar(Estado& estado, const QDateTime& momento, Acao acao, const QString& operador = {});

// The wrong codes this computer typed in a row: rows "CODIGO INCORRETO" of the last 15 minutes
// after its last right code (an operator's code, with or without the right, or the master
// password). The service codes are no one's secret and so end no series. A table that cannot be
// read counts none, and is a line of the error log.
int codigosIncorretosSeguidos(Estado& estado, const QDateTime& agora);

}  // namespace painel::auditoria
