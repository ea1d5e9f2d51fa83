#pragma once

#include <QSaveFile>

namespace painel {

// Commits a QSaveFile so that the target is replaced whole or not at all. QSaveFile::commit() of
// Qt 6.4 loses an error raised while writing out its last buffer and renames a cut file into
// place; the buffer is therefore written out and checked first.
bool confirmarGravacao(QSaveFile& arquivo);

}  // namespace painel
