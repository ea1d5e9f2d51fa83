#pragma once

#include <QString>

// The rules of the system speak Windows paths ("C:\ELOVIA\erros.txt", CaminhoBase + "ELOVIA3\...").
// They are kept that way in the logic and mapped to host paths here only.
//
//  - `X:\rest`: the host folder configured for drive X, then `rest` with '/'. The map comes from the
//    environment variable ELOVIA_UNIDADES ("C=/var/lib/elovia/c;D=/srv/backup"); C: defaults to a
//    per-user folder. An unmapped drive is a missing drive: error 76.
//  - `\\server\share\rest`: the same map with the key `\\server\share`.
//  - a path that starts with '/' is a host path; backslashes after it become '/'.
//  - lookup is case-insensitive component by component, as on Windows.
namespace painel::caminhos {

// Replaces the drive map (tests); the text has the form of ELOVIA_UNIDADES.
void definirUnidades(const QString& especificacao);
// Host path for a logical path: existing components are found whatever their letter case,
// missing ones are kept as written. Raises Erro 76 for an unmapped drive.
QString paraHost(const QString& logico);
// Logical path for a host path: under a mapped drive folder it becomes `X:\...`; otherwise it stays
// a host path written with backslashes after its leading '/', so that rules which look for
// "\ELOVIA3" work the same.
QString paraLogico(const QString& host);
// Last component and the folder before it, on a logical path.
QString nomeDe(const QString& logico);
QString pastaDe(const QString& logico);

}  // namespace painel::caminhos
