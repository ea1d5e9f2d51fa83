/*
 * Joins a program path and its argument into one unquoted Windows command line.
 */
#include "platform/linha_comando.h"

namespace painel {

QString linhaDeComando(const QString& programaNativo, const QString& argumento) {
    return argumento.isEmpty() ? programaNativo : programaNativo + QLatin1Char(' ') + argumento;
}

}  // namespace painel
