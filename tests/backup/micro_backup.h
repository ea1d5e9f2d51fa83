#pragma once

#include "startup/estado.h"
#include "unidade_teste.h"

#include <QDir>
#include <initializer_list>

namespace painel::teste {

// The backup computer: the program in C:\ELOVIA3 with the school ESCOLA1 and the backup folder
// C:\BACKUP\ with its marker; parameter 2 = 0, parameter 3 = C:\BACKUP\. `outrasPastas` are made
// on C: too.
struct MicroBackup {
    UnidadeTeste unidade;
    Estado estado;

    explicit MicroBackup(std::initializer_list<const char*> outrasPastas = {}) {
        for (const char* pasta : {"ELOVIA", "ELOVIA3/ESCOLA1/E3BASICO", "BACKUP"})
            QDir().mkpath(unidade.caminho(QString::fromLatin1(pasta)));
        for (const char* pasta : outrasPastas)
            QDir().mkpath(unidade.caminho(QString::fromLatin1(pasta)));
        unidade.gravarBytes(QStringLiteral("BACKUP/BAK.BAK"), "1\r\n");
        estado.PastaPrograma = QStringLiteral("C:\\ELOVIA3");
        estado.ConfigInicio[14] = QStringLiteral("ESCOLA1");
        estado.ParametrosAvancados[2] = Valor(QStringLiteral("0"));
        estado.ParametrosAvancados[3] = Valor(QStringLiteral("C:\\BACKUP\\"));
    }
};

}  // namespace painel::teste
