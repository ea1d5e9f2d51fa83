#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The project files that a transport package carries refer to the report control of the machine
// they were made on; the package points them at the version that the target computers have.
namespace painel::transporte {

// The lines of a project file after the rewrite. Lines end at CR or CR LF (a lone LF is part of its
// line; the last line needs no end). In each line the first "2#0; CRYSTL32.OCX", in any letter case,
// becomes "1#0; CRYSTL32.OCX" and the rest of that line is dropped; with `maiusculas` every line is
// upper-cased first (letters without a capital in cp1252 stay as they are). Bytes are taken as
// cp1252, which maps every byte, so a file in another encoding comes back byte for byte outside the
// replaced text.
QStringList linhasReescritas(const QByteArray& conteudo, bool maiusculas);

// Rewrites the project file `projeto` (a logical path) in place: the new content is written beside
// it and replaces it in one rename, lines ended by CR LF. A missing, unreadable or read-only
// project file is left as it is and raises painel::Erro; so does a failed write, after which the
// project file is still the old one.
void reescreverProjeto(const QString& projeto, bool maiusculas);

}  // namespace painel::transporte
