#pragma once

#include "archive/resultado_backup.h"
#include "data/servidor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace painel::backup {

struct ArquivoSelecionado {
    QString logico;   // C:\ELOVIA3\ESCOLA1\ARQUIVO.MDB
    QString host;
    QString nomeZip;  // ELOVIA3/ESCOLA1/ARQUIVO.MDB
    QDateTime modificado;
    std::uint64_t tamanho = 0;  // as listed
    // A database's rollback journal: archived only beside a database that SQLite cannot read and
    // is archived as its bytes (its index in the list, which comes before it); otherwise it would
    // undo the archived state when restored with it.
    std::optional<std::size_t> diarioDe;
    // A database the installation's server keeps: no file, read from the server's snapshot.
    bool noServidor = false;
};

struct Selecao {
    std::vector<ArquivoSelecionado> arquivos;
    QList<FalhaBackup> falhas;  // patterns whose folder could not be read
};

// The files that the patterns match, in pattern order and, within a pattern, by name. Each pattern
// (a logical path with '*' and '?' in its last part; blank ones are skipped) matches the files of
// one folder, not of its subfolders, whatever the letter case; a folder that does not exist
// matches none. A file matched twice is taken once. Never taken: the archive being made
// (`arquivoHost`) and every other archive in its folder (".ZIP", and what a run killed there left
// under a temporary name), so that backups never hold each other; a database's WAL files. A
// database's rollback journal follows its database, marked (`diarioDe`).
//
// With `servidor`, the databases it keeps are matched as their files would be (the same folder,
// the same mask) and marked `noServidor`, their names in capitals as the installation makes them;
// a file left at the path of such a database is stale and not taken, and so are the copies a
// restore keeps there (marcas_restauracao.h). A server out of reach raises
// Erro 3151.
Selecao selecionar(const QStringList& padroes, const QString& arquivoHost,
                   const std::optional<ServidorDaInstalacao>& servidor = std::nullopt);

// Whether `nome` (a path or a file name) is a database's journal: "-journal", "-wal" or "-shm" at its
// end, whatever the letter case. Opening the database beside one replays it into the database.
bool ehDiarioDeBanco(const QString& nome);

// The path of a logical one below its drive's root, with '/': "C:\ELOVIA3\X.MDB" -> "ELOVIA3/X.MDB",
// "\\SERVIDOR\C\ELOVIA3\X.MDB" -> "ELOVIA3/X.MDB".
QString nomeNoArquivo(const QString& logico);

}  // namespace painel::backup
