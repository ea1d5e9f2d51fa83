/*
 * Implements `Baixador` with Qt Network. Each `baixar` runs a local event loop until the reply
 * finishes. Reply signals write the data into `destino` and keep a running byte count. The size
 * limit, the rate timer, the list-deadline timer and `cancelar` (through `cancelarAtual_`) all
 * abort the reply, and only the first reason is kept in `falha`. `iniciarLista` resets the
 * deadline and the cancel flag. After the loop, the result is picked in order: the recorded
 * failure, a transfer timeout, a network error, the HTTP status, then the length.
 */
#include "updates/baixador_qt.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <memory>

namespace painel {

namespace {

constexpr int MaximoRedirecionamentos = 10;
constexpr int StatusOk = 200;

// The reply is freed through `deleteLater`, once control returns to an event loop, not at once.
struct ApagarDepois {
    void operator()(QNetworkReply* resposta) const { resposta->deleteLater(); }
};

ResultadoDownload paradaDaLista(bool cancelado) {
    return {false,
            cancelado ? QStringLiteral("cancelado pelo usuário")
                      : QStringLiteral("tempo limite da lista de downloads esgotado"),
            true};
}

}  // namespace

BaixadorQt::BaixadorQt(std::chrono::milliseconds semDados, std::chrono::milliseconds inicioSemTaxa,
                       qint64 taxaMinima)
    : semDados_(semDados), inicioSemTaxa_(inicioSemTaxa), taxaMinima_(taxaMinima) {
    // `taxaMinima_` is a divisor in `conferirTaxa`.
    Q_ASSERT(taxaMinima > 0);
}

void BaixadorQt::iniciarLista(QDeadlineTimer prazo) {
    prazoLista_ = prazo;
    cancelado_ = false;
}

void BaixadorQt::cancelar() {
    // The flag also holds between downloads, so the next `baixar` returns at once;
    // `cancelarAtual_` is set only while a download runs.
    cancelado_ = true;
    if (cancelarAtual_)
        cancelarAtual_();
}

ResultadoDownload BaixadorQt::baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                                     const ProgressoDownload& progresso) {
    const QUrl url(endereco);
    const QString esquema = url.scheme().toLower();
    // A bad address fails only this file; `pararLista` stays false.
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return {false, QStringLiteral("endereço não é HTTP nem HTTPS: %1").arg(endereco)};
    if (cancelado_ || prazoLista_.hasExpired())
        return paradaDaLista(cancelado_);

    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(MaximoRedirecionamentos);
    // When no bytes move for this long, Qt aborts the reply with `OperationCanceledError`.
    pedido.setTransferTimeout(int(semDados_.count()));
    // The file is fetched anew every time, never from a cache.
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    pedido.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    if (!rede_)
        rede_ = std::make_unique<QNetworkAccessManager>();
    const std::unique_ptr<QNetworkReply, ApagarDepois> resposta(rede_->get(pedido));
    QElapsedTimer relogio;
    relogio.start();
    QString falha;
    bool pararLista = false;
    qint64 recebidos = 0;
    // Only the first reason is kept, so later aborts do not overwrite it.
    auto abandonar = [&](const QString& motivo) {
        if (falha.isEmpty())
            falha = motivo;
        resposta->abort();
    };
    // The list is stopped only when nothing failed before: a download already over the size limit
    // reports its size, not the deadline.
    auto pararAqui = [&](bool cancelado) {
        if (falha.isEmpty())
            pararLista = true;
        abandonar(paradaDaLista(cancelado).falha);
    };
    // Runs on each `readyRead` and once more after the loop, to write the last buffered bytes; it
    // does nothing once a failure is recorded.
    auto gravar = [&] {
        if (!falha.isEmpty())
            return;
        const QByteArray dados = resposta->readAll();
        recebidos += dados.size();
        // With a limit of 1000, chunks of 600 and 600 reach 1200, and the second chunk is never
        // written.
        if (recebidos > limite)
            return abandonar(QStringLiteral("maior que o limite de %1 bytes").arg(limite));
        if (destino.write(dados) != dados.size())
            abandonar(QStringLiteral("falha ao gravar: %1").arg(destino.errorString()));
    };
    QObject::connect(resposta.get(), &QNetworkReply::metaDataChanged, [&] {
        // A declared Content-Length over the limit stops the download before the body arrives.
        const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
        if (tamanho.isValid() && tamanho.toLongLong() > limite)
            abandonar(QStringLiteral("maior que o limite de %1 bytes (%2)").arg(limite).arg(tamanho.toLongLong()));
    });
    QObject::connect(resposta.get(), &QNetworkReply::readyRead, gravar);
    if (progresso)
        QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, progresso);

    // Checked only when the average could have fallen to the minimum: what arrives meanwhile only
    // moves that moment further away.
    QTimer taxa;
    taxa.setSingleShot(true);
    auto conferirTaxa = [&] {
        const qint64 decorrido = relogio.elapsed();
        // Compares without dividing: at 30000 ms with a 16384 B/s minimum, 400000 bytes gives
        // 400,000,000 < 491,520,000, so the download is abandoned.
        if (decorrido >= inicioSemTaxa_.count() && recebidos * 1000 < taxaMinima_ * decorrido)
            return abandonar(QStringLiteral("servidor lento demais: %1 bytes em %2 s")
                                 .arg(recebidos)
                                 .arg(QString::number(double(decorrido) / 1000, 'f', 1)));
        // The earliest moment the average could drop to the minimum: with 1000000 bytes,
        // 1000000000/16384 + 1 = 61036 ms.
        const qint64 proxima = std::max<qint64>(inicioSemTaxa_.count(), recebidos * 1000 / taxaMinima_ + 1);
        taxa.start(int(std::min<qint64>(proxima - decorrido, std::numeric_limits<int>::max())));
    };
    QObject::connect(&taxa, &QTimer::timeout, conferirTaxa);
    // At the start the elapsed time is below `inicioSemTaxa_`, so this only arms the timer.
    conferirTaxa();

    // A coarse timer could be late by half a minute on a list of ten.
    QTimer prazo;
    prazo.setSingleShot(true);
    prazo.setTimerType(Qt::PreciseTimer);
    QObject::connect(&prazo, &QTimer::timeout, [&] { pararAqui(false); });
    // A list without a deadline arms no timer; the remaining time is clamped to fit an int.
    if (!prazoLista_.isForever())
        prazo.start(int(std::min<qint64>(prazoLista_.remainingTime(), std::numeric_limits<int>::max())));

    // The lambda captures this call's locals; the guard clears it on every return, so a later
    // `cancelar` cannot reach them.
    cancelarAtual_ = [&] { pararAqui(true); };
    const auto semCancelar = qScopeGuard([this] { cancelarAtual_ = nullptr; });

    QEventLoop laco;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // A reply already finished would never emit `finished` again, and the loop would wait for
    // ever.
    if (!resposta->isFinished())
        laco.exec();
    gravar();

    if (!falha.isEmpty())
        return {false, falha, pararLista};
    // Every abort this code makes records `falha` first, so a cancel that reaches this point came
    // from the transfer timeout.
    if (resposta->error() == QNetworkReply::OperationCanceledError)
        return {false, QStringLiteral("nenhum dado recebido por %1 ms").arg(semDados_.count())};
    if (resposta->error() != QNetworkReply::NoError)
        return {false, resposta->errorString()};
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != StatusOk)
        return {false, QStringLiteral("o servidor respondeu %1").arg(status)};
    const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
    // Without a Content-Length header, only the status decides.
    if (tamanho.isValid() && tamanho.toLongLong() != recebidos)
        return {false, QStringLiteral("incompleto: %1 de %2 bytes").arg(recebidos).arg(tamanho.toLongLong())};
    return {true, {}};
}

}  // namespace painel
