#pragma once

#include <QString>

namespace painel {

// The school record (table EMPRESA of ESCOLA.MDB) stores its texts with every cp1252 code raised
// by this amount. Every reader and writer uses this one value.
inline constexpr int DeslocamentoEmpresa = 7;

// Raises (codificar) or lowers (decodificar) each character's cp1252 code by DeslocamentoEmpresa;
// a character whose shifted code would leave 0..255 stays as it is. A text that is empty after
// trimming gives the empty text; decoding trims the stored text first.
QString codificarEmpresa(const QString& texto);
QString decodificarEmpresa(const QString& texto);

}  // namespace painel
