// The move of an installation's database files onto a PostgreSQL server.
#include "servidor/mudanca.h"

#include "data/banco_dados.h"
#include "data/postgres/conexao_pg.h"
#include "data/servidor.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/leitura.h"
#include "platform/mover_arquivo.h"
#include "servidor/instalacao_travada.h"
#include "startup/guarda_emergencia.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <vector>

namespace painel::servidor {

namespace {

// PostgreSQL keeps a longer name cut short, and two paths could then meet in one schema.
constexpr qsizetype TamanhoMaximoEsquema = 63;

struct Banco {
    QString logico;
    QString esquema;
};

// Every database of ours below ELOVIA3, by its first 16 bytes; none of the provisional files that
// a killed run left.
std::vector<Banco> bancosDaPasta(const InstalacaoTravada& instalacao) {
    static const QByteArray cabecalho("SQLite format 3", 16);  // with its NUL
    std::vector<Banco> bancos;
    for (const QString& host : arquivosComunsAbaixo(instalacao.pastaHost())) {
        if (QFileInfo(host).fileName().startsWith(PrefixoProvisorioElovia3) || inicioDeArquivoComum(host, 16) != cabecalho)
            continue;
        const QString logico = caminhos::paraLogico(host);
        bancos.push_back({logico, esquemaDoCaminho(instalacao.caminhoBase(), logico).value_or(QString())});
    }
    std::sort(bancos.begin(), bancos.end(), [](const Banco& a, const Banco& b) { return a.esquema < b.esquema; });
    return bancos;
}

// Everything that would stop the copy half-way for a reason known beforehand.
void conferirAntesDeCopiar(const std::vector<Banco>& bancos, const ServidorDaInstalacao& servidor,
                           const QString& programa) {
    if (bancos.empty())
        recusar(QStringLiteral("Nenhum banco de dados em %1: nada a levar ao servidor.").arg(programa));
    QHash<QString, QString> porEsquema;
    for (const Banco& banco : bancos) {
        if (banco.esquema.isEmpty() || banco.esquema.toUtf8().size() > TamanhoMaximoEsquema)
            recusar(QStringLiteral("O caminho %1 é longo demais para o servidor de banco de dados (o nome do banco no "
                                   "servidor passaria de %2 bytes); encurte o nome da pasta ou do arquivo.")
                        .arg(banco.logico).arg(TamanhoMaximoEsquema));
        if (porEsquema.contains(banco.esquema))
            recusar(QStringLiteral("%1 e %2 diferem só nas maiúsculas e minúsculas: no servidor seriam o mesmo banco.")
                        .arg(porEsquema.value(banco.esquema), banco.logico));
        porEsquema.insert(banco.esquema, banco.logico);
    }
    QStringList noServidor;
    try {
        for (const QString& caminho : bancosNoServidor(servidor))
            if (const auto esquema = esquemaDoCaminho(servidor.caminhoBase, caminho); esquema && porEsquema.contains(*esquema))
                noServidor << porEsquema.value(*esquema);
    } catch (const Erro& e) {
        recusar(e.descricao());
    }
    if (!noServidor.isEmpty())
        recusar(QStringLiteral("O servidor já guarda %1 banco(s) desta instalação: %2. Apague-os no servidor "
                               "(são de uma mudança anterior) ou escolha outro banco do PostgreSQL.")
                    .arg(noServidor.size())
                    .arg(noServidor.join(QStringLiteral(", "))));
}

// The schemas this run made, dropped when it ends without keeping them.
class EsquemasCriados {
public:
    EsquemasCriados(const ServidorDaInstalacao& servidor, const std::function<void(const QString&)>& informar)
        : servidor_(servidor), informar_(informar) {}
    ~EsquemasCriados() {
        if (mantidos_)
            return;
        for (const QString& caminho : criados_) {
            try {
                excluirDoServidor(servidor_, caminho);
            } catch (const Erro& e) {
                informar_(QStringLiteral("aviso: a cópia de %1 pode ter ficado no servidor: %2").arg(caminho, e.descricao()));
            }
        }
    }
    EsquemasCriados(const EsquemasCriados&) = delete;
    EsquemasCriados& operator=(const EsquemasCriados&) = delete;

    void acrescentar(const QString& caminho) { criados_ << caminho; }
    void manter() { mantidos_ = true; }

private:
    const ServidorDaInstalacao& servidor_;
    const std::function<void(const QString&)>& informar_;
    QStringList criados_;
    bool mantidos_ = false;
};

class ParaServidor {
public:
    explicit ParaServidor(const PedidoMudanca& pedido)
        : pedido_(pedido), informar_(pedido.informar ? pedido.informar : [](const QString&) {}) {}

    void executar() {
        // PAINEL.INI is read by every workstation and copied into every backup.
        if (uriComSenha(pedido_.uri))
            recusar(QStringLiteral("O endereço do servidor não pode conter a senha: guarde-a no arquivo de senhas do "
                                   "PostgreSQL (~/.pgpass) ou em PGPASSWORD."));
        InstalacaoTravada instalacao(pedido_.pasta);
        if (const QString atual = instalacao.servidorNoIni(); !atual.isEmpty())
            recusar(QStringLiteral("%1 já indica um servidor ([BANCO] Servidor): a instalação já está num servidor.")
                        .arg(instalacao.painelIni()));
        const ServidorDaInstalacao servidor{instalacao.caminhoBase(), pedido_.uri};
        const std::vector<Banco> bancos = bancosDaPasta(instalacao);
        conferirAntesDeCopiar(bancos, servidor, instalacao.programa());

        EsquemasCriados criados(servidor, informar_);
        for (const Banco& banco : bancos)
            copiar(banco, servidor, criados, instalacao);
        instalacao.manter();
        if (!GravarIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), pedido_.uri, instalacao.painelIni()))
            falhar(QStringLiteral("%1 não pôde ser gravado.").arg(instalacao.painelIni()));
        criados.manter();
        origens_.clear();  // closing each file ends its transaction, which wrote nothing
        informar_(QStringLiteral("%1 agora indica o servidor; os %2 bancos estão nele.")
                      .arg(instalacao.painelIni())
                      .arg(bancos.size()));
        guardarArquivos(bancos, instalacao);
    }

private:
    void copiar(const Banco& banco, const ServidorDaInstalacao& servidor, EsquemasCriados& criados,
                InstalacaoTravada& instalacao) {
        instalacao.manter();
        informar_(banco.logico);
        try {
            BancoDados arquivo = BancoDados::abrirArquivo(banco.logico);
            // The file's write lock, held until PAINEL.INI names the server: a workstation left
            // running has its saves refused as locked, never written where no one reads them again.
            arquivo.iniciarTransacao();
            BancoDados destino = criarNoServidor(servidor, banco);
            criados.acrescentar(banco.logico);
            instalacao.copiarEConferir(arquivo, destino, informar_);
            origens_.push_back(std::move(arquivo));
        } catch (const Erro& e) {
            falhar(QStringLiteral("%1 não pôde ser levado ao servidor: %2").arg(banco.logico, e.descricao()));
        }
    }

    static BancoDados criarNoServidor(const ServidorDaInstalacao& servidor, const Banco& banco) {
        try {
            return BancoDados::criarNoServidor(servidor, banco.logico);
        } catch (const Erro& e) {
            // A schema of the same name that holds no database of ours: someone else's, never dropped.
            if (e.numero() == erros::ArquivoJaExiste)
                recusar(QStringLiteral("O servidor já tem o esquema \"%1\", que %2 ocuparia.").arg(banco.esquema, banco.logico));
            throw;
        }
    }

    // The server holds the installation now: a file left in place is only out of use.
    void guardarArquivos(const std::vector<Banco>& bancos, const InstalacaoTravada& instalacao) const {
        const GuardaEmergencia guarda(instalacao.caminhoBase(), QStringLiteral("SERVIDOR"), pedido_.agora);
        for (const Banco& banco : bancos) {
            for (const QString& arquivo : {banco.logico, banco.logico + QStringLiteral("-journal")}) {
                QString motivo;
                try {
                    if (arquivo != banco.logico && !existeEntrada(caminhos::paraHost(arquivo)))
                        continue;
                    motivo = guarda.guardar(arquivo);
                } catch (const Erro& e) {
                    motivo = e.descricao();
                }
                if (!motivo.isEmpty())
                    informar_(QStringLiteral("aviso: %1; o programa não usa mais esse arquivo.").arg(motivo));
            }
        }
        informar_(QStringLiteral("Os arquivos originais estão em %1.").arg(guarda.pasta()));
    }

    const PedidoMudanca& pedido_;
    std::function<void(const QString&)> informar_;
    std::vector<BancoDados> origens_;  // each source, its write lock held
};

}  // namespace

ResultadoMudanca mudarParaServidor(const PedidoMudanca& pedido) {
    return resultadoDe([&] { ParaServidor(pedido).executar(); });
}

}  // namespace painel::servidor
