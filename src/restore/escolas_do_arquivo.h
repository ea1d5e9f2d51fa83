#pragma once

#include <QString>
#include <QStringList>

namespace painel::backup {

// A school in an archive is a folder <installation>\<escola> that holds its E3BASICO. `naInstalacao`
// is an entry's path below the installation folder ("ESCOLA1/E3BASICO/INICIO.DAD"); "" when the
// entry is in no school's E3BASICO.
QString escolaDaEntrada(const QString& naInstalacao);

// The schools of the archive at `arquivoHost`, sorted, read from the names of its central directory
// alone (no entry's data is read, so listing a folder of large archives stays quick). Empty when the
// archive cannot be opened: verifying it says why.
QStringList escolasDoArquivo(const QString& arquivoHost);

}  // namespace painel::backup
