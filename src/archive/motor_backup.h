#pragma once

#include "archive/raizes_arquivo.h"
#include "archive/resultado_backup.h"
#include "data/servidor.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace painel::backup {

struct PedidoBackup {
    QStringList padroes;  // see selecao.h
    QString arquivo;      // logical path of the archive, base name + ".ZIP"
    RaizesArquivo raizes;  // written into the archive's comment for the restore
    // The installation's server, when it keeps the databases: see `compactar`.
    std::optional<ServidorDaInstalacao> servidor = servidorAtual();
    // Status texts (status_zip.h), called on the thread that runs `compactar`.
    std::function<void(const QString&)> progresso;
    // Seam for the fault tests: called after every write into the new archive, with the bytes
    // written so far; what it raises fails the run as a failed write would.
    std::function<void(std::uint64_t)> aposGravar;
    // How long a database locked by another workstation is waited for, at each of its two attempts.
    int esperaBloqueioMs = 10000;
    // Seam for the tests: called before each thread is started; what it raises is what a failed
    // start raises.
    std::function<void()> antesDeIniciarThread;
    // Deflate level on libdeflate's scale (1..12). Level 2 packs a school's data as tight as the
    // usual zip tools at their fast settings, at about twice the speed of level 6.
    int nivel = 2;
    int threads = 0;  // compression threads; 0: one per processor
};

// Writes every regular file the patterns match into one new ZIP archive (zip64 where needed, UTF-8
// names, modification times and permission bits, each file under its path below its drive's root,
// the roots in the archive's comment). Files are compressed on several threads, a large one in
// pieces; a file that does not shrink is stored. Databases are archived as one committed state
// each; one locked by another workstation is tried again at the end. A plain file that changes
// while it is read is read again once. The archive is readable by its owner only (see
// motor_backup.cpp), written under a temporary name beside the target, read back entry by entry
// against its CRCs, flushed to disk, and only then renamed over an older archive of that name; any
// failure leaves the older one as it was and nothing else behind. A file that cannot be read (or
// is no regular file, or kept changing) is left out and counted, and then the older archive is
// kept as well, as X.ANTERIOR.ZIP. When nothing was archived, no archive is written. Never raises:
// every failing step is a line of the result.
//
// With a server, the databases it keeps that the patterns select are archived as the database
// files they stand for, at their files' entry names, all read in one snapshot of the server taken
// before the first is read. A server out of reach, or lost while they are read, fails the run with
// its message (which names the server): an archive with some of them left out would not describe
// one moment, so none replaces the older one.
ResultadoBackup compactar(const PedidoBackup& pedido);

}  // namespace painel::backup
