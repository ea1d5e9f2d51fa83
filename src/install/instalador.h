#pragma once

#include <QString>
#include <QStringList>

namespace painel::instalacao {

struct OpcoesInstalacao {
    QString destino;         // host folder that receives ELOVIA3; created when missing
    QString pastaProgramas;  // host folder of the built programs (painel, painel-modulo-demo)
    bool demo = false;       // also a working school ESCOLA1
    int anoAtual = 0;        // the demo school's yearly tables run up to this year
    QString chavePublica = {};  // the vendor's key for update files (text form), written to PAINEL.INI
};

// Builds a complete ELOVIA3 folder in the destination and returns its host path. The folder is
// built under a provisional name and renamed into place at the end, so a failure leaves no
// ELOVIA3 behind. A destination whose ELOVIA3 is not empty is refused. Failures raise
// FalhaInstalacao.
QString instalar(const OpcoesInstalacao& opcoes);

// Gives an existing ELOVIA3 folder (host path) what a new installation has and it lacks: the
// program from `pastaProgramas`, PAINEL.INI, the transport lists, the templates. An entry that
// exists, whatever its letter case (a link included), is never replaced; a file that cannot be
// made does not keep the others from being made.
struct Completada {
    QStringList feitos;  // names made
    QStringList falhas;  // why a file could not be made, naming it
};
Completada completar(const QString& pastaElovia3, const QString& pastaProgramas);

// A program's file name on this system ("painel" here, "painel.exe" on Windows).
QString nomeExecutavel(const QString& programa);

}  // namespace painel::instalacao
