#pragma once

#include <QByteArray>
#include <QString>

namespace painel {

// A file read whole, without waiting for it: a FIFO, a device or a folder in its place is not read
// (a settings file replaced by a FIFO would otherwise hold every program that reads it).
struct ArquivoLido {
    bool existe = false;
    QByteArray conteudo;  // empty for a missing file
    QString erro;         // why an existing file could not be read; empty when it was read or is missing
};

ArquivoLido lerArquivoComum(const QString& host);

}  // namespace painel
