#pragma once

#include "updates/baixador.h"

#include <QNetworkAccessManager>
#include <chrono>
#include <functional>
#include <memory>

namespace painel {

// Downloads over HTTP and HTTPS with Qt Network, following redirects that do not go from HTTPS to
// HTTP (at most 10). The call returns when the download has ended, like the old download routine;
// meanwhile events are handled, user input included, so that the progress window's cancel button
// works: that window is modal and keeps the input from every other window.
//
// A slow server must not hold the menu: a download is abandoned when nothing arrives for
// `semDados`, or when, after its first `inicioSemTaxa`, it has received less than `taxaMinima`
// bytes per second on average since it began. The list's deadline and the user's cancel stop the
// current download and the rest of the list.
class BaixadorQt : public Baixador {
public:
    static constexpr qint64 TaxaMinimaPadrao = 16 * 1024;

    explicit BaixadorQt(std::chrono::milliseconds semDados = std::chrono::seconds(30),
                        std::chrono::milliseconds inicioSemTaxa = std::chrono::seconds(30),
                        qint64 taxaMinima = TaxaMinimaPadrao);

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                             const ProgressoDownload& progresso) override;
    void iniciarLista(QDeadlineTimer prazo) override;
    void cancelar() override;

private:
    // Made at the first download: most activations fetch nothing.
    std::unique_ptr<QNetworkAccessManager> rede_;
    std::chrono::milliseconds semDados_;
    std::chrono::milliseconds inicioSemTaxa_;
    qint64 taxaMinima_;
    QDeadlineTimer prazoLista_{QDeadlineTimer::Forever};
    bool cancelado_ = false;
    // Abandons the download in progress; empty between downloads.
    std::function<void()> cancelarAtual_;
};

}  // namespace painel
