#include "startup/inicio.h"

#include "data/servidor.h"

#include "platform/arquivos.h"
#include "platform/datas.h"
#include "platform/formato_access.h"
#include "platform/numeros.h"
#include "platform/plataforma.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "startup/atualizacoes.h"
#include "startup/caminho_base.h"
#include "startup/estado.h"
#include "startup/passos.h"
#include "startup/registro_escola.h"

#include <chrono>

namespace painel {

namespace {

const QString TituloCorvana = QStringLiteral("CORVANA");
const QString TituloImportante = QStringLiteral("ATENÇÃO, ISTO É MUITO IMPORTANTE.");
const QString TituloSistemas = QStringLiteral("Corvana Sistemas");

const QString AvisoPastaLocal = QStringLiteral(
    "Vou tentar criar uma pasta NESTE MICRO denominada 'C:\\ELOVIA', se eu não conseguir farei este "
    "aviso novamente, então crie esta pasta manualmente e, se precisar, com os direitos de "
    "administrador libere seu uso para acesso total, e acione novamente o ELOVIA 2000");
const QString AvisoSemConfiguracao = QStringLiteral("ATENÇÃO, PRECISO DA CONFIGURAÇÃO DA ESCOLA.");
const QString AvisoSemEmpresa = QStringLiteral(
    "ATENÇÃO, PRECISO DA CONFIGURAÇÃO DA ESCOLA OU ACIONE O INSTALADOR QUE ESTÁ NO SERVIDOR NA PASTA "
    "SETUPV6 OU CHAME CORVANA SISTEMAS");
const QString AvisoCores = QStringLiteral(
    "Atenção, ELOVIA 2000 será configurado, inicialmente, para trabalhar com menos de 256 cores. Caso o "
    "seu computador trabalhe acima disto, dê um duplo clique no meio da letra 'O' do nome 'ELOVIA 2000' "
    "neste módulo e mude a sua configuração. Caso seu computador tenha problemas após sua configuração, "
    "apague o arquivo 'C:\\VIDEOP.DAD' e deixe o ELOVIA 2000 na configuração básica.");

// Entry i of one of the shared arrays; past its end, the old runtime's "subscript out of range",
// which ends the step that tried it.
template <class Arranjo>
auto& entrada(Arranjo& arranjo, int i) {
    if (i < 0 || std::size_t(i) >= arranjo.size())
        throw Erro(erros::IndiceForaDoIntervalo, QStringLiteral("Subscrito fora do intervalo"));
    return arranjo[std::size_t(i)];
}

// The table each of steps 12 to 16 opens on the operations database; steps 15 and 16 restore theirs
// from the template when it is missing.
QString tabelaDoPasso(int numero) {
    static const char* const tabelas[] = {"ACESSO", "AUDITORIA", "CONFIGURACAO", "ENTIDADES", "PROGRAMAS_E_SECOES"};
    return QString::fromLatin1(tabelas[numero - 12]);
}

// All the start-up may wait, in all, for databases that other programs hold: no window is on
// screen yet, and every open and write of the sequence would otherwise wait on its own.
constexpr std::chrono::seconds EsperaPorBloqueios{3};

// A test of the start-up whose failure counts as `seFalhar`; error 76 and a database still in the
// old engine's format still reach the one handler of the sequence, which has its own rule for each.
template <class Teste>
bool testar(Teste&& t, bool seFalhar) {
    try {
        return t();
    } catch (const Erro& e) {
        if (e.numero() == erros::CaminhoNaoEncontrado || erroBancoDoAccess(e))
            throw;
        return seFalhar;
    }
}

}  // namespace

Inicio::Inicio(Estado& estado, Plataforma& plataforma) : estado_(estado), plataforma_(plataforma) {}

void Inicio::executar() {
    ampulheta_.emplace(plataforma_);
    limiteEspera_.emplace(EsperaPorBloqueios);
    for (int numero = 1; numero <= 20 && !fim_; ++numero) {
        if (numero == 20)
            liberarEspera();
        try {
            executarPasso(numero);
        } catch (const Erro& e) {
            // The server is named in its message, as a missing file is in its own.
            if (erroBancoDoAccess(e) || e.numero() == erros::ServidorInacessivel)
                encerrarComAviso(e.descricao());
            else if (e.numero() == erros::TabelaNaoEncontrada && (numero == 15 || numero == 16))
                restaurarERepetir(numero);
            else
                tratarFalha(numero, e.numero());
        }
        if (numero == 16)
            for (auto& conversao : aposAbrirOperacoes)
                passo(conversao);
    }
    liberarEspera();
}

void Inicio::liberarEspera() {
    limiteEspera_.reset();
    ampulheta_.reset();
}

void Inicio::restaurarERepetir(int numero) {
    // Another workstation may be restoring the same table right now: whatever the copy did, the
    // step is tried again, and only a second miss is final.
    const QString tabela = tabelaDoPasso(numero);
    if (antesDeRestaurar)
        antesDeRestaurar();
    std::optional<Erro> falhaRestauro;
    try {
        restaurarTabela(estado_, tabela);
    } catch (const Erro& f) {
        falhaRestauro = f;
    }
    try {
        executarPasso(numero);
    } catch (const Erro& segunda) {
        if (segunda.numero() != erros::TabelaNaoEncontrada) {
            tratarFalha(numero, segunda.numero());
            return;
        }
        encerrarComAviso(
            QStringLiteral("A tabela %1 não existe no banco de dados %2 e não pôde ser restaurada a partir do "
                           "modelo %3%4. O ELOVIA 2000 será encerrado: acione o instalador ou chame CORVANA "
                           "SISTEMAS.")
                .arg(tabela, estado_.caminhoOperacoes(),
                     caminhoModeloOperacoes(estado_),
                     falhaRestauro ? QStringLiteral(" (") + falhaRestauro->descricao() + QLatin1Char(')') : QString()));
    }
}

void Inicio::tratarFalha(int numero, int erro) {
    if (erro == erros::CaminhoNaoEncontrado) {
        plataforma_.mensagem(AvisoPastaLocal, TituloImportante, Icone::Critico);
        passo([] { arquivos::criarPasta(local::Pasta); });
        return;
    }
    if (erro == erros::TabelaNaoEncontrada && numero >= 12 && numero <= 14) {
        encerrarComAviso(QStringLiteral("A tabela %1 não existe no banco de dados %2. O ELOVIA 2000 será "
                                        "encerrado: acione o instalador ou chame CORVANA SISTEMAS.")
                             .arg(tabelaDoPasso(numero), estado_.caminhoOperacoes()));
    }
    // Any other failure skips the step; tests that fail were already counted as passed inside them.
}

void Inicio::encerrarComAviso(const QString& texto) {
    plataforma_.mensagem(texto, TituloCorvana, Icone::Critico);
    fim_ = true;
    plataforma_.encerrar();
}

void Inicio::executarPasso(int numero) {
    switch (numero) {
    case 1: return nomeDoComputador();
    case 2: return caminhoBase();
    case 3: return pastaLocal();
    case 4: return pastasEmergenciaETransporte();
    case 5: return configuracaoPresente();
    case 6: return lerPastaEscola();
    case 7: return registroDaEscola();
    case 8: {
        // Decoding the record: a field past entry 20 ends the step.
        for (int i = 1; i < empresa_.numeroCampos(); ++i) {
            const Valor v = empresa_.campo(i);
            entrada(estado_.ConfigInicio, i) = v.nulo() ? QString() : decodificarEmpresa(v.texto());
        }
        return;
    }
    case 9: return logDeErros();
    case 10:
        empresa_ = Registros();
        bancoEscola_.reset();
        return;
    case 11: return bancoOperacoes();
    case 12:
        estado_.TabelaOperadores = operacoes().abrirRegistros(tabelaDoPasso(numero));
        return;
    case 13:
        estado_.TabelaAuditoria = operacoes().abrirRegistros(tabelaDoPasso(numero));
        return;
    case 14:
        estado_.TabelaConfiguracao = operacoes().abrirRegistros(tabelaDoPasso(numero));
        return;
    case 15:
        estado_.TabelaEntidades = operacoes().abrirRegistros(tabelaDoPasso(numero));
        return;
    case 16:
        estado_.TabelaProgramas = operacoes().abrirRegistros(tabelaDoPasso(numero));
        return;
    case 17: return atualizacaoID();
    case 18: return parametrosAvancados();
    case 19: return modoDeCores();
    case 20:
        plataforma_.mostrarModal(QStringLiteral("PAINEL"));
        return;
    }
}

void Inicio::nomeDoComputador() {
    const QString nome = plataforma_.nomeComputador();
    estado_.NomeComputador = nome.isEmpty() ? QStringLiteral("DEFAULT") : nome;
}

void Inicio::caminhoBase() {
    estado_.PastaPrograma = plataforma_.pastaPrograma();
    estado_.CaminhoBase = caminhoBaseInicio(estado_.PastaPrograma);
    // Installation data sits beside the program; missing keys keep their defaults.
    estado_.Instalacao = DadosInstalacao::ler(estado_.PastaPrograma + QStringLiteral("\\PAINEL.INI"));
    // Every database below CaminhoBase is opened on the server from here on, when there is one.
    const QString& servidor = estado_.Instalacao.servidorBanco;
    definirServidor(servidor.isEmpty() ? std::nullopt
                                       : std::optional(ServidorDaInstalacao{estado_.CaminhoBase, servidor}));
    // Unreached, it would pass for databases that are missing, and the steps after this one would
    // offer to make them anew.
    conferirServidor();
}

void Inicio::pastaLocal() {
    if (!arquivos::existePasta(local::Pasta))
        arquivos::criarPasta(local::Pasta);
}

void Inicio::pastasEmergenciaETransporte() {
    if (estado_.CaminhoBase.contains(QStringLiteral("\\\\")))
        return;
    // Each folder on its own: one that exists already does not keep the other from being made.
    estado_.PastaEmergencia = estado_.CaminhoBase + QStringLiteral("ELOVIA\\EMERGENCIA\\");
    passo([&] { arquivos::criarPasta(estado_.CaminhoBase + QStringLiteral("ELOVIA")); });
    passo([&] { arquivos::criarPasta(estado_.PastaEmergencia); });
    estado_.PastaTransporte = estado_.CaminhoBase + QStringLiteral("ELOVIA\\TRANSPORTE\\");
    arquivos::criarPasta(estado_.PastaTransporte);
}

void Inicio::configuracaoPresente() {
    const QString inicio = estado_.CaminhoBase + QStringLiteral("ELOVIA3\\E3BASICO\\INICIO.DAD");
    if (testar([&] { return arquivos::existe(inicio); }, false))
        return;
    plataforma_.mensagem(AvisoSemConfiguracao, TituloCorvana, Icone::Nenhum);
    liberarEspera();
    plataforma_.mostrarModal(QStringLiteral("CONFIG"));
    fim_ = true;
}

void Inicio::lerPastaEscola() {
    estado_.PastaEscola =
        texto::lerPrimeiraLinha(estado_.CaminhoBase + QStringLiteral("ELOVIA3\\E3BASICO\\INICIO.DAD"));
}

void Inicio::registroDaEscola() {
    const bool temRegistro = testar(
        [&] {
            bancoEscola_ = BancoDados::abrir(estado_.pastaInstalacao(estado_.PastaEscola) +
                                             QStringLiteral("E3BASICO\\ESCOLA.MDB"));
            empresa_ = bancoEscola_->abrirRegistros(QStringLiteral("EMPRESA"));
            return !empresa_.eof();
        },
        false);
    if (temRegistro) {
        empresa_.moverPrimeiro();
        return;
    }
    // The form saves into this very database: let it go first.
    empresa_ = Registros();
    bancoEscola_.reset();
    plataforma_.mensagem(AvisoSemEmpresa, TituloCorvana, Icone::Nenhum);
    liberarEspera();
    plataforma_.mostrarModal(QStringLiteral("CONFIG"));
    fim_ = true;
}

void Inicio::logDeErros() {
    if (!testar([] { return arquivos::existe(local::Erros); }, false))
        texto::gravarLinhas(local::Erros,
                            {QStringLiteral("inicio em ") + datas::dataGeral(plataforma_.agora())});
    // The settings of PAINEL.INI that were not taken, now that the log is there.
    for (const QString& aviso : estado_.Instalacao.avisos)
        texto::acrescentarLinha(local::Erros, aviso);
}

BancoDados& Inicio::operacoes() {
    if (!estado_.BancoOperacoes)
        throw Erro(erros::ObjetoNaoDefinido, QStringLiteral("Variável de objeto não definida"));
    return *estado_.BancoOperacoes;
}

void Inicio::bancoOperacoes() { estado_.BancoOperacoes = BancoDados::abrir(estado_.caminhoOperacoes()); }

void Inicio::atualizacaoID() {
    if (testar([&] { return arquivos::existe(caminhoMarcadorID(estado_)); }, false))
        return;
    atualizarCamposID(estado_, plataforma_.agora().date().year());
}

void Inicio::parametrosAvancados() {
    Registros& tabela = estado_.TabelaConfiguracao;
    int contador = 0;
    while (!tabela.eof()) {
        ++contador;
        entrada(estado_.ParametrosAvancados, contador) = tabela.campo(0);
        tabela.moverProximo();
    }
}

void Inicio::modoDeCores() {
    double valor = 0;
    try {
        valor = valorNumerico(registro_fixo::ler(local::Video, local::LarguraVideo));
    } catch (const Erro& e) {
        if (e.numero() == erros::CaminhoNaoEncontrado)
            throw;
    }
    // The notice is for a record whose value is 0 ("0.6" is not).
    estado_.ModoCores = inteiroLimitado(valor);
    if (valor != 0)
        return;
    plataforma_.mensagem(AvisoCores, TituloSistemas, Icone::Exclamacao);
    registro_fixo::gravar(local::Video, local::LarguraVideo, QStringLiteral("1"));
    estado_.ModoCores = 1;
}

}  // namespace painel
