/*
 * Runs the full start-up on a fresh state, then joins the trimmed backup folder with an empty name
 * part.
 */
#include "backup/pasta_dos_backups.h"

#include "backup/frmbackp.h"
#include "startup/estado.h"
#include "startup/inicio.h"

namespace painel::backup {

QString pastaDosBackups(Plataforma& plataforma) {
    Estado estado;
    Inicio(estado, plataforma).executar();
    return nomeBaseDoBackup(estado, QString());
}

}  // namespace painel::backup
