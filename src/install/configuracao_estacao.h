#pragma once

#include <QString>

namespace painel::instalacao {

// What `painel-instalar --configurar-estacao` writes: the workstation's settings file (see
// platform/estacao.h), replaced whole, and beside it the backup service's writable folders.
struct ConfiguracaoEstacao {
    QString unidades;  // ELOVIA_UNIDADES' form: "C=/srv/elovia/c;D=/mnt/backup"
    QString programa;  // the installation's program folder on one of those drives: "C:\ELOVIA3"
};

// The systemd drop-in that lets the backup service write the drive folders (its unit protects the
// rest of the system): elovia-backup.service.d/caminhos.conf below /etc/systemd/system, or below the
// folder the environment variable ELOVIA_SYSTEMD names (tests).
QString arquivoPastasDoBackup();

// Checks the settings and writes both files, each whole or not at all. A drive that is not a letter
// or \\server\share, a folder that is not absolute or that systemd cannot be given, or a program
// folder on no drive of the map is refused with FalhaInstalacao before anything is written.
void configurarEstacao(const ConfiguracaoEstacao& configuracao);

}  // namespace painel::instalacao
