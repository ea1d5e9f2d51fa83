#pragma once

#include <QString>

namespace painel {

// The leading number of a text, the way the old runtime's Val read it: blanks, tabs and line
// feeds are removed first; then an optional sign, digits, a decimal point (always '.') with
// digits, an exponent (E or D, sign, digits); "&H" reads hexadecimal and "&O" octal. A text that
// does not begin with a number is 0. "12abc" -> 12, "1 2" -> 12, "abc" -> 0, "7.0" -> 7.
// A number too large for a double, decimal or hexadecimal alike, is infinity with its sign; one
// too small is 0.
double valorNumerico(const QString& texto);

// A number read from a file as a whole number: the fraction dropped, a value beyond the int range
// clamped to its end, NaN as 0. Every conversion of a read number to int goes through here.
int inteiroLimitado(double valor);

}  // namespace painel
