#pragma once

#include <QString>

namespace painel {

// The computer's network name as the old system call gave it: the short name, upper-cased;
// "DEFAULT" when it has none.
QString nomeComputadorDoSistema();
// That name from a host name, which may carry its domain ("servidor.escola" -> "SERVIDOR").
QString nomeComputadorDe(const QString& nomeDoHost);

}  // namespace painel
