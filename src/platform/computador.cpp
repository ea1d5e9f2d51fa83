#include "platform/computador.h"

#include <QSysInfo>

namespace painel {

QString nomeComputadorDoSistema() {
    const QString nome = QSysInfo::machineHostName();
    return nome.isEmpty() ? QStringLiteral("DEFAULT") : nome;
}

}  // namespace painel
