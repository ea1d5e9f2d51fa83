#pragma once

#include "archive/resultado_backup.h"

#include <QDate>
#include <QString>
#include <functional>

namespace painel {

struct Estado;

namespace backup {

// How a backup without windows ended; the codes are the command's exit status.
struct BackupAgendado {
    enum Codigo { Completo = 0, NaoFeito = 1, Incompleto = 2 };
    Codigo codigo = NaoFeito;
    QString mensagem;  // what the form would have shown ("Backup Concluído." when complete)
    ResultadoBackup resultado;
};

// The backup that "Iniciar o Backup" makes, without windows, for a scheduled run: the folder check,
// the archive named for `hoje` as if it had been typed, the same patterns, the failing steps in the
// error log. Incompleto: the archive was written and verified, but files were left out.
BackupAgendado fazerBackupAgendado(Estado& estado, const QDate& hoje,
                                   const std::function<void(const QString&)>& progresso);

}  // namespace backup
}  // namespace painel
