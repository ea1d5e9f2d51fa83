#pragma once

#include <QString>
#include <optional>

namespace painel::instalacao {

// What `painel-instalar --configurar-estacao` writes: the workstation's settings file (see
// platform/estacao.h), replaced whole, and beside it the backup service's writable folders.
struct ConfiguracaoEstacao {
    QString unidades;  // ELOVIA_UNIDADES' form: "C=/srv/elovia/c;D=/mnt/backup"
    QString programa;  // the installation's program folder on one of those drives: "C:\ELOVIA3"
};

// The systemd drop-in that lets the backup service write the drive folders (its unit protects the
// rest of the system): elovia-backup.service.d/caminhos.conf below /etc/systemd/system, or below the
// folder the environment variable ELOVIA_SYSTEMD names (tests). None when ELOVIA_CONF names another
// settings file than the unit's and ELOVIA_SYSTEMD is not set: that file's folders are not the
// ones the unit backs up.
std::optional<QString> arquivoPastasDoBackup();

// Checks the settings and writes both files, each whole; when the second cannot be written the
// first is put back as it was. A drive that is not a letter or \\server\share, no drive C, a folder
// that is not absolute, that systemd cannot be given, that the settings file would read back
// otherwise or that is the system's own, or a program folder on no drive of the map is refused with
// FalhaInstalacao before anything is written. The message of FalhaInstalacao says whether the
// workstation's settings were left as they were.
void configurarEstacao(const ConfiguracaoEstacao& configuracao);

}  // namespace painel::instalacao
