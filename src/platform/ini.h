#pragma once

#include <QString>

namespace painel {

// The Windows settings-file routines: sections and keys are found whatever their letter case;
// a missing file, section or key reads as ""; values are cut to 254 characters.
QString LerIni(const QString& secao, const QString& chave, const QString& arquivo);
// Creates the file, section or key as needed and keeps the rest of the file as it was.
// The file is written whole or not at all.
void GravarIni(const QString& secao, const QString& chave, const QString& valor, const QString& arquivo);

}  // namespace painel
