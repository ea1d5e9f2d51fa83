#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>

class QIODevice;

namespace painel {

// Bytes received so far and the whole size (-1 while unknown), for a progress window.
using ProgressoDownload = std::function<void(qint64 recebidos, qint64 total)>;

struct ResultadoDownload {
    bool completo = false;
    QString falha;  // why it failed, for the error log; empty when complete
    // The rest of the list must not be fetched either: its deadline passed or the user cancelled
    // (`falha` says which). A file given up for its own slowness does not stop the list.
    bool pararLista = false;
};

// Fetches one address. The remote tasks reach the network only through this, so that their rules
// are tested with a scripted one.
class Baixador {
public:
    virtual ~Baixador() = default;
    // Writes what `endereco` answers into `destino` (open for writing). More than `limite` bytes is
    // a failure, and so is anything short of a complete answer with status 200; what was written by
    // then stays in `destino` for the caller to throw away.
    virtual ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                                     const ProgressoDownload& progresso) = 0;
    // A task list begins: a download still running when `prazo` passes is abandoned and stops the
    // list, and a cancel of an earlier list no longer counts. A downloader that answers at once has
    // no deadline to keep.
    virtual void iniciarLista(QDeadlineTimer prazo) { Q_UNUSED(prazo) }
    // The user gave up the list: the current download and every later one until the next list
    // stop it. A downloader that answers at once has nothing to abandon.
    virtual void cancelar() {}
};

}  // namespace painel
