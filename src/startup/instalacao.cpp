#include "startup/instalacao.h"

#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/texto.h"

#include <iterator>

namespace painel {

namespace {

const QString Modulos = QStringLiteral("MODULOS");
const QString Download = QStringLiteral("DOWNLOAD");
const QString Servico = QStringLiteral("SERVICO");
const QString Banner = QStringLiteral("BANNER");
const QString Tarefas = QStringLiteral("TAREFAS");
const QString Banco = QStringLiteral("BANCO");

// The settings routine cannot tell a missing key from an empty one; both keep the default.
void lerTexto(QString& valor, const QString& secao, const QString& chave, const ArquivoIni& arquivo) {
    const QString lido = arquivo.ler(secao, chave);
    if (!lido.isEmpty())
        valor = lido;
}

// Only a whole number above 0 is a maintenance code: 0 is the leading number of every text that
// does not begin with a number (the master password among them), so such a code would switch
// maintenance on at those logins. Another value keeps the default and is reported.
void lerCodigoLigar(int& valor, const QString& chave, const ArquivoIni& arquivo, QStringList& avisos) {
    const QString lido = texto::aparar(arquivo.ler(Servico, chave));
    if (lido.isEmpty())
        return;
    bool ok = false;
    const int numero = lido.toInt(&ok);
    if (ok && numero > 0)
        valor = numero;
    else
        avisos << QStringLiteral("PAINEL.INI [%1] %2=%3 ignorado: o código de manutenção deve ser um número inteiro "
                                 "maior que 0")
                      .arg(Servico, chave, lido);
}

// A module's program is one file inside ELOVIA3: a name that reaches another folder or drive would
// start whatever it names. Such a name keeps the default and is reported.
void lerModulo(QString& valor, const QString& chave, const ArquivoIni& arquivo, QStringList& avisos) {
    const QString lido = arquivo.ler(Modulos, chave);
    if (lido.isEmpty())
        return;
    if (caminhos::nomeSimples(lido))
        valor = lido;
    else
        avisos << QStringLiteral("PAINEL.INI [%1] %2=%3 ignorado: o programa do módulo deve ser um nome de arquivo, "
                                 "sem pasta nem unidade")
                      .arg(Modulos, chave, lido);
}

void lerLista(QStringList& valor, const QString& secao, const QString& chave, const ArquivoIni& arquivo) {
    QStringList lidos;
    for (const QString& parte : arquivo.ler(secao, chave).split(QLatin1Char(',')))
        if (const QString codigo = texto::aparar(parte); !codigo.isEmpty())
            lidos << codigo;
    if (!lidos.isEmpty())
        valor = lidos;
}

// The limits of downloads (size, time): a whole number above 0; another value keeps the default and
// is reported.
void lerLimite(int& valor, const QString& chave, const ArquivoIni& arquivo, QStringList& avisos) {
    const QString lido = texto::aparar(arquivo.ler(Download, chave));
    if (lido.isEmpty())
        return;
    bool ok = false;
    const int numero = lido.toInt(&ok);
    if (ok && numero > 0)
        valor = numero;
    else
        avisos << QStringLiteral("PAINEL.INI [%1] %2=%3 ignorado: o limite deve ser um número inteiro maior que 0")
                      .arg(Download, chave, lido);
}

QString chaveLigar(int i) { return QStringLiteral("Ligar%1").arg(i + 1); }

// The module keys of [MODULOS] in the order of the file, each with the member that holds it.
struct ChaveModulo {
    const char* chave;
    QString DadosInstalacao::*membro;
};
constexpr ChaveModulo ChavesModulos[] = {
    {"ACADEMICO", &DadosInstalacao::academico},
    {"DISCIPLINAS", &DadosInstalacao::disciplinas},
    {"ADMINISTRATIVO", &DadosInstalacao::administrativo},
    {"FINANCEIRO", &DadosInstalacao::financeiro},
    {"FLUXO", &DadosInstalacao::fluxoCaixa},
    {"ESTOQUE", &DadosInstalacao::estoque},
    {"VENDAS", &DadosInstalacao::vendas},
    {"PESSOAL", &DadosInstalacao::pessoal},
    {"AUDITORIA", &DadosInstalacao::auditoria},
    {"CONTAS", &DadosInstalacao::contas},
    {"BIBLIOTECA", &DadosInstalacao::biblioteca},
};
static_assert(std::size(ChavesModulos) == std::tuple_size_v<decltype(DadosInstalacao{}.modulos())>);

}  // namespace

std::array<ModuloInstalado, 11> DadosInstalacao::modulos() const {
    std::array<ModuloInstalado, 11> lista;
    for (std::size_t i = 0; i < lista.size(); ++i)
        lista[i] = {QLatin1String(ChavesModulos[i].chave), this->*ChavesModulos[i].membro};
    return lista;
}

DadosInstalacao DadosInstalacao::ler(const QString& caminho) {
    // Read once: the start-up reads every key of it.
    const ArquivoIni arquivo(caminho);
    DadosInstalacao d;
    for (const ChaveModulo& m : ChavesModulos)
        lerModulo(d.*m.membro, QLatin1String(m.chave), arquivo, d.avisos);

    lerTexto(d.enderecoDownload, Download, QStringLiteral("Endereco"), arquivo);
    lerTexto(d.chavePublica, Download, QStringLiteral("ChavePublica"), arquivo);
    lerLimite(d.limiteDownloadMB, QStringLiteral("LimiteMB"), arquivo, d.avisos);
    lerLimite(d.limiteListaMinutos, QStringLiteral("LimiteListaMinutos"), arquivo, d.avisos);

    lerTexto(d.codigoManutencaoDesligar, Servico, QStringLiteral("Desligar"), arquivo);
    for (int i = 0; i < int(d.codigosManutencaoLigar.size()); ++i)
        lerCodigoLigar(d.codigosManutencaoLigar[i], chaveLigar(i), arquivo, d.avisos);
    lerTexto(d.codigoTransporte, Servico, QStringLiteral("Transporte"), arquivo);
    lerLista(d.codigosTransporteRede, Servico, QStringLiteral("TransporteRede"), arquivo);

    lerTexto(d.bannerInicial, Banner, QStringLiteral("Inicial"), arquivo);
    lerTexto(d.bannerFixo, Banner, QStringLiteral("Fixo"), arquivo);

    lerTexto(d.arquivoTarefas, Tarefas, QStringLiteral("Arquivo"), arquivo);
    lerTexto(d.servidorBanco, Banco, QStringLiteral("Servidor"), arquivo);
    d.servidorBanco = texto::aparar(d.servidorBanco);
    return d;
}

void DadosInstalacao::gravar(const QString& arquivo) const {
    // The settings routine only reports a failed write; the installation must not look complete
    // with a settings file that is not all there.
    auto gravarChave = [&](const QString& secao, const QString& chave, const QString& valor) {
        if (!GravarIni(secao, chave, valor, arquivo))
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
    };
    for (const ModuloInstalado& m : modulos())
        gravarChave(Modulos, m.chave, m.executavel);

    gravarChave(Download, QStringLiteral("Endereco"), enderecoDownload);
    gravarChave(Download, QStringLiteral("ChavePublica"), chavePublica);
    gravarChave(Download, QStringLiteral("LimiteMB"), QString::number(limiteDownloadMB));
    gravarChave(Download, QStringLiteral("LimiteListaMinutos"), QString::number(limiteListaMinutos));

    gravarChave(Servico, QStringLiteral("Desligar"), codigoManutencaoDesligar);
    for (int i = 0; i < int(codigosManutencaoLigar.size()); ++i)
        gravarChave(Servico, chaveLigar(i), QString::number(codigosManutencaoLigar[i]));
    gravarChave(Servico, QStringLiteral("Transporte"), codigoTransporte);
    gravarChave(Servico, QStringLiteral("TransporteRede"), codigosTransporteRede.join(QLatin1Char(',')));

    gravarChave(Banner, QStringLiteral("Inicial"), bannerInicial);
    gravarChave(Banner, QStringLiteral("Fixo"), bannerFixo);

    gravarChave(Tarefas, QStringLiteral("Arquivo"), arquivoTarefas);
    gravarChave(Banco, QStringLiteral("Servidor"), servidorBanco);
}

}  // namespace painel
