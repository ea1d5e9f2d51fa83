#pragma once

#include <QList>
#include <QString>

namespace painel::backup {

// One failing step, as the error log writes it: "numero - descricao".
struct FalhaBackup {
    int numero = 0;
    QString descricao;
};

struct ResultadoBackup {
    bool gravado = false;  // the archive was written, verified and put in place
    int arquivos = 0;      // files in the archive
    int omitidos = 0;      // matched files that could not be read (each has its line in `falhas`)
    QList<FalhaBackup> falhas;
    QString anterior;          // logical path where the archive replaced was kept, when files were left out
    QString discoCheioEm;      // logical folder of the archive, when its disk was full
    bool inicializacaoFalhou = false;  // the compression threads could not start
};

}  // namespace painel::backup
