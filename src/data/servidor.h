#pragma once

#include <QString>
#include <optional>

namespace painel {

// The server of an installation that keeps its databases on one: every database path below
// `caminhoBase` is a schema of the database that `uri` names.
struct ServidorDaInstalacao {
    QString caminhoBase;  // logical, ending in a separator
    QString uri;          // a libpq connection URI, never with a password
};

// Process-wide, set by the start-up from PAINEL.INI before it opens any database; none means
// files everywhere.
void definirServidor(std::optional<ServidorDaInstalacao> servidor);
const std::optional<ServidorDaInstalacao>& servidorAtual();
// Connects once to the installation's server, if it has one: 3151 naming it when it cannot.
void conferirServidor();

// The schema that holds a database file of the installation: its logical path after
// `caminhoBase`, in lower case, with '/' for each separator. None for a path outside it.
std::optional<QString> esquemaDoCaminho(const QString& caminhoBase, const QString& caminhoLogico);
// The way back: the logical path of the file a schema stands for.
QString caminhoDoEsquema(const QString& caminhoBase, const QString& esquema);

}  // namespace painel
