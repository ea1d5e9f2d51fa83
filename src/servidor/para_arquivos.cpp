// The way back: an installation's databases from its server into files again.
#include "servidor/mudanca.h"

#include "archive/marcas_restauracao.h"

#include "data/banco_dados.h"
#include "data/servidor.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/mover_arquivo.h"
#include "servidor/instalacao_travada.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace painel::servidor {

namespace {

struct Banco {
    QString logico;       // where the file goes
    QString provisorio;   // host path it is written under first, in the same folder
};

// A schema keeps its path in lower case: the folders are written as they are found, the file's name
// in upper case, as the installation's databases are named.
QString caminhoDoArquivo(const QString& caminhoNoServidor) {
    const QString pasta = caminhos::paraLogico(caminhos::paraHost(caminhos::pastaDe(caminhoNoServidor)));
    return pasta + (pasta.endsWith(u'\\') ? QString() : QStringLiteral("\\")) +
           caminhos::nomeDe(caminhoNoServidor).toUpper();
}

// The files this run made, provisional or already in place, removed when it ends without keeping them.
class ArquivosCriados {
public:
    ArquivosCriados() = default;
    ~ArquivosCriados() {
        if (mantidos_)
            return;
        for (const QString& host : criados_)
            QFile::remove(host);
    }
    ArquivosCriados(const ArquivosCriados&) = delete;
    ArquivosCriados& operator=(const ArquivosCriados&) = delete;

    void acrescentar(const QString& host) { criados_ << host; }
    void manter() { mantidos_ = true; }

private:
    QStringList criados_;
    bool mantidos_ = false;
};

class ParaArquivos {
public:
    explicit ParaArquivos(const PedidoMudanca& pedido)
        : informar_(pedido.informar ? pedido.informar : [](const QString&) {}), pasta_(pedido.pasta) {}

    void executar() {
        InstalacaoTravada instalacao(pasta_);
        const QString uri = instalacao.servidorNoIni();
        if (uri.isEmpty())
            recusar(QStringLiteral("%1 não indica servidor ([BANCO] Servidor): os bancos já são arquivos.")
                        .arg(instalacao.painelIni()));
        const ServidorDaInstalacao servidor{instalacao.caminhoBase(), uri};
        const std::vector<Banco> bancos = bancosDoServidor(servidor, instalacao.programa());

        ArquivosCriados criados;
        for (const Banco& banco : bancos)
            copiar(banco, servidor, criados, instalacao);
        instalacao.manter();
        for (const Banco& banco : bancos) {
            const QString host = caminhos::paraHost(banco.logico);
            try {
                porNoLugar(banco.provisorio, host);
            } catch (const Erro& e) {
                falhar(e.descricao());
            }
            criados.acrescentar(host);
        }
        if (!GravarIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), QString(), instalacao.painelIni()))
            falhar(QStringLiteral("%1 não pôde ser gravado.").arg(instalacao.painelIni()));
        criados.manter();
        origens_.clear();  // closing each connection ends its transaction, which wrote nothing
        informar_(QStringLiteral("%1 não indica mais servidor: os %2 bancos voltaram a ser arquivos.")
                      .arg(instalacao.painelIni())
                      .arg(bancos.size()));
        informar_(QStringLiteral("Os bancos continuam no servidor, intocados; apague-os lá quando não forem mais "
                                 "necessários (uma nova mudança para o mesmo servidor é recusada enquanto existirem)."));
    }

private:
    // Every database the server keeps, each with its file's place free and its folder there.
    static std::vector<Banco> bancosDoServidor(const ServidorDaInstalacao& servidor, const QString& programa) {
        QStringList noServidor;
        try {
            noServidor = bancosNoServidor(servidor);
        } catch (const Erro& e) {
            recusar(e.descricao());
        }
        if (noServidor.isEmpty())
            recusar(QStringLiteral("O servidor não guarda nenhum banco da instalação %1.").arg(programa));
        std::vector<Banco> bancos;
        QStringList ocupados;
        for (const QString& caminho : noServidor) {
            // A restore's kept or half-loaded copies are no databases of the installation.
            if (backup::marcadoPelaRestauracao(caminho)) continue;
            const QString logico = caminhoDoArquivo(caminho);
            const QString host = caminhos::paraHost(logico);
            const QFileInfo pasta(QFileInfo(host).path());
            if (pasta.isSymLink() || !pasta.isDir())
                recusar(QStringLiteral("A pasta de %1 não existe (ou é um link).").arg(logico));
            if (existeEntrada(host))
                ocupados << logico;
            bancos.push_back({logico, pasta.filePath() + u'/' + PrefixoProvisorioElovia3 + QFileInfo(host).fileName()});
        }
        if (!ocupados.isEmpty())
            recusar(QStringLiteral("Já existe(m) %1: o banco do servidor não pode tomar o lugar de um arquivo. "
                                   "Mova-o(s) para outra pasta antes.")
                        .arg(ocupados.join(QStringLiteral(", "))));
        return bancos;
    }

    void copiar(const Banco& banco, const ServidorDaInstalacao& servidor, ArquivosCriados& criados,
                InstalacaoTravada& instalacao) {
        instalacao.manter();
        informar_(banco.logico);
        try {
            BancoDados origem = BancoDados::abrirNoServidor(servidor, banco.logico);
            // The database's own lock, held until PAINEL.INI names no server: a workstation left
            // running has its saves refused as locked, never written where no one reads them again.
            origem.iniciarTransacao();
            if (existeEntrada(banco.provisorio))  // a killed run's
                QFile::remove(banco.provisorio);
            BancoDados arquivo = BancoDados::criarArquivo(banco.provisorio);
            criados.acrescentar(banco.provisorio);
            instalacao.copiarEConferir(origem, arquivo, informar_);
            origens_.push_back(std::move(origem));
        } catch (const Erro& e) {
            falhar(QStringLiteral("%1 não pôde voltar a ser arquivo: %2").arg(banco.logico, e.descricao()));
        }
    }

    std::function<void(const QString&)> informar_;
    QString pasta_;
    std::vector<BancoDados> origens_;  // each source, its database's lock held
};

}  // namespace

ResultadoMudanca mudarParaArquivos(const PedidoMudanca& pedido) {
    return resultadoDe([&] { ParaArquivos(pedido).executar(); });
}

}  // namespace painel::servidor
