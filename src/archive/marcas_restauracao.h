#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace painel::backup {

// The marks a restore into a server puts after a database's path: the database it replaced stays
// at the path followed by one of `marcasDoGuardado` (the first that the server's 63-byte names
// hold), the one it loads lies at one of `marcasDoProvisorio` until it takes its place. A taken
// name gets "-2", "-3"... after the mark.
QStringList marcasDoGuardado(const QDateTime& agora);
QStringList marcasDoProvisorio();
// Whether a database's name ends in such a mark: a replaced or half-loaded copy, no part of the
// installation that a backup takes (in file mode the replaced ones lie outside it, in the
// emergency folder).
bool marcadoPelaRestauracao(const QString& nome);

}  // namespace painel::backup
