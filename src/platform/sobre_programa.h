#pragma once

#include <QString>
#include <optional>

namespace painel {

// The suite's version, from the one place the build sets it.
QString versaoDoPainel();

// `--version` and `--help` alone on the command line: prints "<nome> <versão>" or `ajuda` on standard
// output and gives the exit status 0 to return. Read straight from argv, before any QApplication,
// so that a program with windows answers without a display. Nothing for any other command line.
std::optional<int> responderVersaoOuAjuda(int argc, char** argv, const char* nome, const QString& ajuda);

}  // namespace painel
