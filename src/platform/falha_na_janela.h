#pragma once

#include <QString>

namespace painel {

// The failure that ends a program started from the desktop, in a modal box where its user sees it.
// Not on a platform without a screen (offscreen, minimal: tests and headless runs), where no one
// could close the box and the program would wait for ever; the caller writes the failure on the
// error stream as well. Needs the program's QApplication.
void mostrarFalhaNaJanela(const QString& titulo, const QString& texto);

}  // namespace painel
