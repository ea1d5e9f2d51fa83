#pragma once

#include <QString>

// The rules of the system speak Windows paths ("C:\ELOVIA\erros.txt", CaminhoBase + "ELOVIA3\...").
// They are kept that way in the logic and mapped to host paths here only.
//
//  - `X:\rest`: the host folder configured for drive X, then `rest` with '/'. The map comes from the
//    environment variable ELOVIA_UNIDADES ("C=/var/lib/elovia/c;D=/srv/backup") or, when it is not
//    set, from the workstation's settings file (platform/estacao.h); C: defaults to the
//    per-user folder AppDataLocation + "/unidade-c", created when first reached. An unmapped drive
//    is a missing drive: error 76. `\rest` is on the current drive, which is C:.
//  - `\\server\share\rest`: the same map with the key `\\server\share`.
//  - a path that starts with '/' is a host path; backslashes after it become '/'.
//  - any other path is relative to the current folder.
//  - '\' and '/' both separate; `.` and `..` are settled on the text first, so that no path climbs
//    above its drive folder.
//  - lookup is case-insensitive component by component, as on Windows (host paths included, since
//    the program folder may be one).
namespace painel::caminhos {

// Replaces the drive map (tests); the text has the form of ELOVIA_UNIDADES.
void definirUnidades(const QString& mapa);
// Host path for a logical path: existing components are found whatever their letter case,
// missing ones are kept as written. Raises Erro 76 for an unmapped drive.
QString paraHost(const QString& logico);
// Logical path for a host path: under a mapped drive folder (the longest that holds it; a drive
// letter before a UNC key mapped to the same folder) it becomes `X:\...`; otherwise it stays
// a host path written with backslashes after its leading '/', so that rules which look for
// "\ELOVIA3" work the same.
QString paraLogico(const QString& host);
// Last component and the folder before it, on a logical path; a separator at the end is ignored
// and the folder of "C:\x" is "C:\".
QString nomeDe(const QString& logico);
QString pastaDe(const QString& logico);
// True when `nome`, read from a file or typed, names one entry inside a folder and nothing else:
// no separator, no drive, not "." or ".." (blanks around them included), no control character
// (a NUL would cut the path short).
bool nomeSimples(const QString& nome);

}  // namespace painel::caminhos
