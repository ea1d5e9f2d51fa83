/*
 * Reduces a host name to its first dot-separated part, upper-cased; "pc1" gives "PC1", while
 * ".local" gives "" and so "DEFAULT".
 */
#include "platform/computador.h"

#include <QSysInfo>

namespace painel {

QString nomeComputadorDe(const QString& nomeDoHost) {
    const QString nome = nomeDoHost.section(u'.', 0, 0).toUpper();
    return nome.isEmpty() ? QStringLiteral("DEFAULT") : nome;
}

QString nomeComputadorDoSistema() { return nomeComputadorDe(QSysInfo::machineHostName()); }

}  // namespace painel
