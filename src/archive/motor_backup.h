#pragma once

#include "archive/raizes_arquivo.h"
#include "archive/resultado_backup.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace painel::backup {

struct PedidoBackup {
    QStringList padroes;  // see selecao.h
    QString arquivo;      // logical path of the archive, base name + ".ZIP"
    RaizesArquivo raizes;  // written into the archive's comment for the restore
    // Status texts (status_zip.h), called on the thread that runs `compactar`.
    std::function<void(const QString&)> progresso;
    // Seam for the fault tests: called after every write into the new archive, with the bytes
    // written so far; what it raises fails the run as a failed write would.
    std::function<void(std::uint64_t)> aposGravar;
    // Deflate level on libdeflate's scale (1..12). Level 2 packs a school's data as tight as the
    // usual zip tools at their fast settings, at about twice the speed of level 6.
    int nivel = 2;
    int threads = 0;  // compression threads; 0: one per processor
};

// Writes every file the patterns match into one new ZIP archive (zip64 where needed, UTF-8 names,
// modification times, each file under its path below its drive's root). Files are compressed on
// several threads, a large one in pieces; a file that does not shrink is stored. Databases are
// archived as one committed state each. The archive is written under a temporary name beside the
// target, read back entry by entry against its CRCs, flushed to disk, and only then renamed over
// an older archive of that name; any failure leaves the older one as it was and nothing else
// behind. A file that cannot be read is left out and counted. When nothing was archived, no
// archive is written. Never raises: every failing step is a line of the result.
ResultadoBackup compactar(const PedidoBackup& pedido);

}  // namespace painel::backup
