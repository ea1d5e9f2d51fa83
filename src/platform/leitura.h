#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace painel {

// A file read whole, without waiting for it: a FIFO, a device or a folder in its place is not read
// (a settings file replaced by a FIFO would otherwise hold every program that reads it).
struct ArquivoLido {
    bool existe = false;
    QByteArray conteudo;  // empty for a missing file
    QString erro;         // why an existing file could not be read; empty when it was read or is missing
};

ArquivoLido lerArquivoComum(const QString& host);
// The first `tamanho` bytes of a regular file, never through a link and never waiting on a FIFO or
// a device; fewer when the file is shorter, none when it is no regular file or cannot be read.
QByteArray inicioDeArquivoComum(const QString& host, qsizetype tamanho);
// Every regular file below a host folder, in every subfolder, never through a link; a FIFO, a
// socket or a device is not listed (opening one could hold the walk).
QStringList arquivosComunsAbaixo(const QString& pastaHost);

}  // namespace painel
