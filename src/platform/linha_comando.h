#pragma once

#include <QString>

namespace painel {

// The command line of a program started on Windows: its path, one blank and the argument exactly
// as given, nothing quoted or escaped. A module reads its identity from that text as it is, so
// "12<MARIA>1>>UNIDADE CENTRO" must not reach it in quotes. No argument: the path alone.
QString linhaDeComando(const QString& programaNativo, const QString& argumento);

}  // namespace painel
