#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace painel {

// Bytes received so far and the whole size (-1 while unknown), for a progress window.
using ProgressoDownload = std::function<void(qint64 recebidos, qint64 total)>;

struct ResultadoDownload {
    bool completo = false;
    QString falha;  // why it failed, for the error log; empty when complete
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
};

}  // namespace painel
