#pragma once

#include "updates/baixador.h"

#include <QNetworkAccessManager>
#include <chrono>
#include <memory>

namespace painel {

// Downloads over HTTP and HTTPS with Qt Network, following redirects that do not go from HTTPS to
// HTTP (at most 10). The call returns when the download has ended, like the old download routine;
// meanwhile the window keeps painting, but no keyboard or mouse input is handled, so nothing else
// runs. A download that receives nothing for `semDados` is abandoned.
class BaixadorQt : public Baixador {
public:
    explicit BaixadorQt(std::chrono::milliseconds semDados = std::chrono::seconds(30));

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                             const ProgressoDownload& progresso) override;

private:
    // Made at the first download: most activations fetch nothing.
    std::unique_ptr<QNetworkAccessManager> rede_;
    std::chrono::milliseconds semDados_;
};

}  // namespace painel
