#pragma once

#include <QString>

namespace painel {

// Host paths only: these act on one entry of the host's file system, whatever its letter case.

// Whether anything is at `host`, a link or a FIFO included (never followed).
bool existeEntrada(const QString& host);
// Moves a file to `destino`, across file systems too (copied whole before the original goes);
// false when it could not, and then the original stays where it was.
bool moverArquivo(const QString& origem, const QString& destino);
// Gives a finished file its name without ever replacing an entry that appeared meanwhile: Erro 58
// when the name is taken, 70 when the rename fails otherwise.
void porNoLugar(const QString& provisorio, const QString& destino);

}  // namespace painel
