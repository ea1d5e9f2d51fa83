#pragma once

#include <QString>

namespace painel {

// CaminhoBase as the start-up derives it: the program folder up to the first "ELOVIA3" (found
// whatever its letter case, kept in the folder's own case); empty when there is none.
QString caminhoBaseInicio(const QString& pastaPrograma);
// CaminhoBase as the login derives it: up to and including the backslash that begins the first
// "\ELOVIA3"; empty when there is none. Both give the same value when "ELOVIA3" follows a backslash.
QString caminhoBaseAcesso(const QString& pastaPrograma);

}  // namespace painel
