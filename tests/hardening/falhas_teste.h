#pragma once

// Shared by the fault tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace painel::falhas {

// How many kills of each kind a test makes: PAINEL_FALHAS_REPETICOES, 20 by default.
inline int repeticoes() {
    return qEnvironmentVariableIsSet("PAINEL_FALHAS_REPETICOES") ? qEnvironmentVariableIntValue("PAINEL_FALHAS_REPETICOES")
                                                                  : 20;
}

// A missing file reads as "<ausente>", so that a check tells it apart from an empty one.
inline QByteArray bytesDe(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

}  // namespace painel::falhas
