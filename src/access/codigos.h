#pragma once

#include <QString>

namespace painel {

struct Estado;

// The reversible scrambling that older installations kept in ACESSO.ACESSO. It survives only to
// read those values once, when they are converted to hashes (conversao_codigos.h).
//
// Each character of the code moves up (Cifrar) or down (Decifrar) the cp1252 code page by the
// length of the operator's name, and the result comes out in reverse order. A character that has
// no cp1252 code, or whose moved code would leave 0..255, is kept as it is: the old program could
// not store such a character, so no stored value depends on it.
QString cifrarCodigo(const QString& nomeOperador, const QString& codigo);
QString decifrarCodigo(const QString& nomeOperador, const QString& codigo);

// The system's routines over the shared variables NomeOperador, CodigoEntrada and CodigoSaida.
void CifrarCodigo(Estado& estado);
void DecifrarCodigo(Estado& estado);

}  // namespace painel
