#pragma once

#include <QString>

namespace painel::backup {

// What an archive's entry may be written to. `logico` is a logical path on a mapped drive; the
// drive's own folder is the machine's configuration and is trusted, what lies below it is not.

// Raises Erro when a folder on the way from the drive's root to `logico`, or `logico` itself, is a
// symbolic link: a restore writes only where the names lead, never where a link planted in the
// installation points.
void recusarLinksNoCaminho(const QString& logico);

// Raises Erro when a name on the way from the drive's root to `logico` is longer than a folder
// entry can be (NAME_MAX bytes), or when the temporary name the file is first written under beside
// it would be: refused when the restore is planned, not half way through it.
void recusarNomesLongos(const QString& logico);

// Whether `nome` fits a folder entry with `acrescimo` bytes more.
bool nomeCabe(const QString& nome, qsizetype acrescimo = 0);

}  // namespace painel::backup
