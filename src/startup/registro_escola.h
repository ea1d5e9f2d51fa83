#pragma once

#include <QString>
#include <optional>

namespace painel {

// The school record (table EMPRESA of ESCOLA.MDB) stores its texts with every cp1252 code raised
// by this amount. Every reader and writer uses this one value. With 1, only ÿ (code 255, which
// cannot be raised) does not come back as it was stored.
inline constexpr int DeslocamentoEmpresa = 1;

// Raises (codificar) or lowers (decodificar) each character's cp1252 code by DeslocamentoEmpresa;
// a character whose shifted code would leave 0..255 stays as it is. A text that is empty after
// trimming its blanks gives the empty text; decoding trims the stored text first.
QString codificarEmpresa(const QString& texto);
QString decodificarEmpresa(const QString& texto);
// The same rule for any amount: the old suite stored the record with its own.
QString deslocarCodigos(const QString& texto, int deslocamento);

// The first character of `texto` that a save and a later read of the school record would not
// give back as it is; none when the whole text comes back. The school configuration refuses such
// a text and names the character.
std::optional<QChar> caractereSemVolta(const QString& texto);

}  // namespace painel
