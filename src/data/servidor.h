#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>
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

// The logical paths of every database of the installation that the server keeps (the schemas
// that hold a database of ours), in the order of their names.
QStringList bancosNoServidor(const ServidorDaInstalacao& servidor);
// Drops a database kept on the server, with everything in it; nothing when there is none.
void excluirDoServidor(const ServidorDaInstalacao& servidor, const QString& caminhoLogico);
// Renames the database at `de` to `para`, both paths of the installation; 58 when `para` exists.
void renomearNoServidor(const ServidorDaInstalacao& servidor, const QString& de, const QString& para);
// Several renames at once: all of them or none (a restore swaps a database for its new copy).
void renomearNoServidor(const ServidorDaInstalacao& servidor, const std::vector<std::pair<QString, QString>>& renomes);

// The schema that holds a database file of the installation: its logical path after
// `caminhoBase`, in lower case, with '/' for each separator. None for a path outside it.
std::optional<QString> esquemaDoCaminho(const QString& caminhoBase, const QString& caminhoLogico);
// The same for a path that must be below the server's installation: 3024 when it is not.
QString esquemaExigido(const ServidorDaInstalacao& servidor, const QString& caminhoLogico);
// The way back: the logical path of the file a schema stands for.
QString caminhoDoEsquema(const QString& caminhoBase, const QString& esquema);

}  // namespace painel
