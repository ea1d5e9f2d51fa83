#include "updates/baixador_qt.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace painel {

namespace {

constexpr int MaximoRedirecionamentos = 10;
constexpr int StatusOk = 200;

struct ApagarDepois {
    void operator()(QNetworkReply* resposta) const { resposta->deleteLater(); }
};

}  // namespace

BaixadorQt::BaixadorQt(std::chrono::milliseconds semDados) : semDados_(semDados) {}

ResultadoDownload BaixadorQt::baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                                     const ProgressoDownload& progresso) {
    const QUrl url(endereco);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return {false, QStringLiteral("endereço não é HTTP nem HTTPS: %1").arg(endereco)};

    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(MaximoRedirecionamentos);
    pedido.setTransferTimeout(int(semDados_.count()));
    // The file is fetched anew every time, never from a cache.
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    pedido.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    if (!rede_)
        rede_ = std::make_unique<QNetworkAccessManager>();
    const std::unique_ptr<QNetworkReply, ApagarDepois> resposta(rede_->get(pedido));
    QString falha;
    qint64 recebidos = 0;
    auto abandonar = [&](const QString& motivo) {
        if (falha.isEmpty())
            falha = motivo;
        resposta->abort();
    };
    auto gravar = [&] {
        if (!falha.isEmpty())
            return;
        const QByteArray dados = resposta->readAll();
        recebidos += dados.size();
        if (recebidos > limite)
            return abandonar(QStringLiteral("maior que o limite de %1 bytes").arg(limite));
        if (destino.write(dados) != dados.size())
            abandonar(QStringLiteral("falha ao gravar: %1").arg(destino.errorString()));
    };
    QObject::connect(resposta.get(), &QNetworkReply::metaDataChanged, [&] {
        const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
        if (tamanho.isValid() && tamanho.toLongLong() > limite)
            abandonar(QStringLiteral("maior que o limite de %1 bytes (%2)").arg(limite).arg(tamanho.toLongLong()));
    });
    QObject::connect(resposta.get(), &QNetworkReply::readyRead, gravar);
    if (progresso)
        QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, progresso);

    QEventLoop laco;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    gravar();

    if (!falha.isEmpty())
        return {false, falha};
    if (resposta->error() == QNetworkReply::OperationCanceledError)
        return {false, QStringLiteral("nenhum dado recebido por %1 ms").arg(semDados_.count())};
    if (resposta->error() != QNetworkReply::NoError)
        return {false, resposta->errorString()};
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != StatusOk)
        return {false, QStringLiteral("o servidor respondeu %1").arg(status)};
    const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
    if (tamanho.isValid() && tamanho.toLongLong() != recebidos)
        return {false, QStringLiteral("incompleto: %1 de %2 bytes").arg(recebidos).arg(tamanho.toLongLong())};
    return {true, {}};
}

}  // namespace painel
