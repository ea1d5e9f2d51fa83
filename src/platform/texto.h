#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files hold 8-bit ANSI text in code page 1252; inside the program text is QString.
namespace painel::texto {

// Bijective over all 256 bytes: the five unassigned codes map to U+0081, U+008D, U+008F, U+0090
// and U+009D. A character outside the code page becomes '?'.
QString deCp1252(const QByteArray& bytes);
QByteArray paraCp1252(const QString& texto);
// The cp1252 code of one character (-1 when it has none) and the character of a code (0..255).
int codigoCp1252(QChar c);
QChar caractereCp1252(int codigo);

// The text without the blanks (spaces, code 32) at either end. The rules trim blanks only: a
// tab, a line end or a non-breaking space (code 160) is part of a stored text.
QString aparar(const QString& texto);

// "1 arquivo restaurado", "3 arquivos restaurados": the count and the phrase that agrees with it
// (zero takes the plural, as Portuguese does).
QString contagem(qsizetype n, const QString& singular, const QString& plural);

// Text files: cp1252, lines ended by CR LF. Reading accepts LF alone too.
QStringList lerLinhas(const QString& caminho);          // 53 / 76 when missing
QString lerPrimeiraLinha(const QString& caminho);       // "" for an empty file
// Writes the whole file or nothing (a failed write leaves the old content).
void gravarLinhas(const QString& caminho, const QStringList& linhas);
void acrescentarLinha(const QString& caminho, const QString& linha);

}  // namespace painel::texto
