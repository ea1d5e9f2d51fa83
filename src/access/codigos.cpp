/*
 * Implements the old reversible scrambling with one helper that reverses the text and shifts each
 * cp1252 code; cifrar and decifrar differ only in the sign of the shift.
 */
#include "access/codigos.h"

#include "platform/texto.h"
#include "startup/estado.h"

namespace painel {

namespace {

QString deslocarInvertido(const QString& codigo, int deslocamento) {
    QString resultado;
    resultado.reserve(codigo.size());
    // Example: name "ANA" (3) and code "AB". The loop reads B (66→69, "E") and then A (65→68,
    // "D"), giving "ED". Decifrar with −3 turns "ED" back into "AB".
    for (qsizetype i = codigo.size() - 1; i >= 0; --i) {
        const QChar c = codigo.at(i);
        const int original = texto::codigoCp1252(c);
        const int movido = original + deslocamento;
        // A negative code from codigoCp1252 counts as no code, and the character is copied
        // unchanged.
        const bool representavel = original >= 0 && movido >= 0 && movido <= 255;
        resultado.append(representavel ? texto::caractereCp1252(movido) : c);
    }
    return resultado;
}

}  // namespace

QString cifrarCodigo(const QString& nomeOperador, const QString& codigo) {
    return deslocarInvertido(codigo, int(nomeOperador.size()));
}

QString decifrarCodigo(const QString& nomeOperador, const QString& codigo) {
    return deslocarInvertido(codigo, -int(nomeOperador.size()));
}

void CifrarCodigo(Estado& estado) {
    estado.CodigoSaida = cifrarCodigo(estado.NomeOperador, estado.CodigoEntrada);
}

void DecifrarCodigo(Estado& estado) {
    estado.CodigoSaida = decifrarCodigo(estado.NomeOperador, estado.CodigoEntrada);
}

}  // namespace painel
