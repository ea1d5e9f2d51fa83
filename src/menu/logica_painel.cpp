#include "menu/logica_painel.h"

#include "access/auditoria.h"
#include "access/chave_codigos.h"
#include "access/senha_master.h"
#include "platform/arquivos.h"
#include "platform/datas.h"
#include "platform/numeros.h"
#include "platform/plataforma.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"
#include "updates/baixador.h"
#include "updates/tarefas_remotas.h"

#include <QScopeGuard>
#include <QUrl>

#include <chrono>
#include <utility>

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
constexpr int ParametroComputadorBackup = 1;
constexpr int ParametroBackupAutomatico = 84;
// The outside monitor program's settings: both sources and the target are fixed on drive C:,
// whatever the installation's base path.
const QString PastaInstalacaoLocal = QStringLiteral("C:\\ELOVIA3\\");
const QString ConfiguracaoMonitor = QStringLiteral("ACBrMonitor.INI");
const QString DestinoMonitor = QStringLiteral("C:\\ACBrMonitorPLUS\\ACBrMonitor.INI");

bool senhaMasterCadastrada(const Estado& estado) {
    return !texto::aparar(registro_fixo::ler(estado.caminhoSenhaMaster(), local::LarguraSenhaMaster)).isEmpty();
}

}  // namespace

LogicaPainel::LogicaPainel(Estado& estado, Plataforma& plataforma, Baixador& baixador)
    : estado_(estado), plataforma_(plataforma), baixador_(baixador), banner_(estado.Instalacao.bannerInicial) {
    for (const EntradaMenu& entrada : tabelaModulos())
        coresLegendas_[entrada.indice] = entrada.cor;
}

LogicaPainel::~LogicaPainel() { estado_.MostrarManutencao = nullptr; }

void LogicaPainel::acompanharManutencao(std::function<void()> repintar) {
    estado_.MostrarManutencao = [this, repintar = std::move(repintar)](bool visivel) {
        manutencao_ = visivel;
        repintar();
    };
}

void LogicaPainel::carregar() {
    if (plataforma_.outraCopiaEmExecucao())
        plataforma_.encerrar();
}

void LogicaPainel::ativar() {
    // The banner is only ever shown here; the service codes at the login hide it.
    passo([&] {
        if (valorNumerico(texto::aparar(registro_fixo::ler(local::Servico, local::LarguraServico))) > 1)
            manutencao_ = true;
    });
    passo([&] { copiarConfiguracaoMonitor(); });
    // Once hidden the caption stays hidden; the exit keeps its access key.
    passo([&] {
        if (!arquivos::existe(estado_.PastaPrograma + QStringLiteral("\\NORMAL.TXT")))
            legendaSair_ = false;
    });
    passo([&] {
        baixador_.iniciarLista(QDeadlineTimer(std::chrono::minutes(estado_.Instalacao.limiteListaMinutos)));
        TarefasRemotas(estado_, plataforma_, baixador_, acompanhamento_).CHECAR_TAREFAS();
    });
}

void LogicaPainel::cancelarTarefas() { baixador_.cancelar(); }

void LogicaPainel::copiarConfiguracaoMonitor() {
    const bool emCasa = teste([&] { return arquivos::existe(estado_.CaminhoBase + QStringLiteral("ELOVIA3\\EM_CASA_ELOVIA.TXT")); });
    const QString origem = emCasa ? PastaInstalacaoLocal + ConfiguracaoMonitor
                                  : PastaInstalacaoLocal + pastaDaEscola(estado_.ConfigInicio[14]) +
                                        QStringLiteral("\\E3BASICO\\") + ConfiguracaoMonitor;
    arquivos::copiar(origem, DestinoMonitor);
}

void LogicaPainel::escolher(int indice, const std::function<void(const EntradaMenu&)>& acao) {
    if (escolhaEmCurso_)
        return;
    escolhaEmCurso_ = true;
    const auto fim = qScopeGuard([this] { escolhaEmCurso_ = false; });
    acao(tabelaModulos().at(indice));
}

void LogicaPainel::focoBotao(int indice) {
    if (senhaEmCurso_) {
        escolhaAdiada_ = indice;
        return;
    }
    escolher(indice, [this](const EntradaMenu& entrada) {
        if (entrada.acao == AcaoMenu::Sair)
            sairOferecendoBackup();
        else if (entrada.acao == AcaoMenu::Modulo)
            escolherModulo(entrada);
    });
}

void LogicaPainel::cliqueLegenda(int indice) {
    escolher(indice, [this](const EntradaMenu& entrada) {
        switch (entrada.acao) {
        case AcaoMenu::Modulo:
            escolherModulo(entrada);
            break;
        case AcaoMenu::Sair:
            sairPeloMouse();
            break;
        case AcaoMenu::Downloads:
            baixarArquivo();
            break;
        }
    });
}

void LogicaPainel::movimentoLegenda(int indice) {
    coresLegendas_.fill(QColor(0, 0, 0));
    coresLegendas_.at(indice) = QColor(255, 255, 255);
    ajuda_ = tabelaModulos().at(indice).ajuda;
}

void LogicaPainel::tique() {
    const QDateTime agora = plataforma_.agora();
    relogio_ = texto::aparar(datas::nomeDiaSemana(agora.date())) + QLatin1String("  ")
               + texto::aparar(datas::dataGeral(agora));
}

void LogicaPainel::escolherModulo(const EntradaMenu& entrada) {
    estado_.ProgramaEscolhido = estado_.Instalacao.*entrada.executavel;
    estado_.NumeroPrograma = entrada.posicao;
    plataforma_.mostrarModal(QStringLiteral("ACESSO"));
    ativar();
}

void LogicaPainel::duploCliqueSenhaMaster() { senhaMasterVisivel_ = true; }

void LogicaPainel::senhaMasterDigitada(const QString& digitado) {
    senhaMasterVisivel_ = false;
    // Blanks alone are no password: they would wipe the stored one.
    if (texto::aparar(digitado).isEmpty())
        return;
    senhaEmCurso_ = true;
    {
        const auto fim = qScopeGuard([this] { senhaEmCurso_ = false; });
        if (!passo([&] { gravarSenhaMaster(digitado); }))
            plataforma_.mensagem(QStringLiteral("Não foi possível gravar a senha master."), Titulo, Icone::Critico);
    }
    if (const std::optional<int> adiada = std::exchange(escolhaAdiada_, std::nullopt))
        focoBotao(*adiada);
}

// Whoever passes by the menu must not replace a master password they do not know.
void LogicaPainel::gravarSenhaMaster(const QString& nova) {
    if (!estado_.BancoOperacoes)
        throw Erro(erros::ObjetoNaoDefinido, QStringLiteral("Banco de operações fechado"));
    const ChaveCodigos chave = ChaveCodigos::lerOuCriar(*estado_.BancoOperacoes);
    const QString caminho = estado_.caminhoSenhaMaster();
    // A typo stored unseen would lock the school out of the operator manager.
    const QString confirmacao = plataforma_.entradaSenha(QStringLiteral("Confirme a nova senha master"), Titulo);
    if (!senha_master::mesmaSenha(nova, confirmacao)) {
        plataforma_.mensagem(QStringLiteral("As senhas não conferem. Nada foi gravado."), Titulo, Icone::Exclamacao);
        return;
    }
    if (senhaMasterCadastrada(estado_)) {
        // Guesses of the current password count with the login's wrong codes: past the login's
        // limit this computer may not try here at all until a right code at the login.
        if (auditoria::codigosIncorretosSeguidos(estado_, plataforma_.agora()) >= auditoria::IncorretosSemEspera) {
            plataforma_.mensagem(QStringLiteral("Muitos códigos errados neste computador. A nova senha não foi gravada."),
                                 Titulo, Icone::Exclamacao);
            return;
        }
        const QString atual = plataforma_.entradaSenha(QStringLiteral("Digite a senha master atual:"), Titulo);
        if (!senha_master::confere(caminho, atual, &chave)) {
            auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::CodigoIncorreto);
            plataforma_.mensagem(QStringLiteral("Senha master atual incorreta. A nova senha não foi gravada."), Titulo,
                                 Icone::Exclamacao);
            return;
        }
    }
    senha_master::gravar(caminho, nova, chave);
}

// The banner tells whether a master password is set, never the password or its hash.
void LogicaPainel::pressionarBanner() {
    passo([&] {
        banner_ = senhaMasterCadastrada(estado_) ? QStringLiteral("Senha master cadastrada")
                                                 : QStringLiteral("Senha master não cadastrada");
    });
}

void LogicaPainel::soltarBanner() { banner_ = estado_.Instalacao.bannerFixo; }

void LogicaPainel::duploCliqueCores() {
    // A file that cannot be opened asks nothing.
    if (!passo([] { registro_fixo::ler(local::Video, local::LarguraVideo); }))
        return;
    const Resposta resposta = plataforma_.mensagem(QStringLiteral("SEU COMPUTADOR POSSUI NO MÍNIMO 256 CORES? "), Titulo,
                                                   Icone::Nenhum, Botoes::SimNao, Resposta::Nao);
    const int modo = resposta == Resposta::Sim ? 2 : 1;
    if (passo([&] { registro_fixo::gravar(local::Video, local::LarguraVideo, QString::number(modo)); }))
        estado_.ModoCores = modo;
}

void LogicaPainel::duploCliqueConfiguracao() {
    plataforma_.mostrarModal(QStringLiteral("CONFIG"));
    ativar();
}

bool LogicaPainel::computadorDeBackup() const {
    const QString escolhido = texto::aparar(estado_.ParametrosAvancados[ParametroComputadorBackup].texto()).toUpper();
    return estado_.NomeComputador.toUpper() == escolhido;
}

void LogicaPainel::sairPeloMouse() {
    // The automatic daily backup makes the mouse exit quiet; the access key still asks.
    if (estado_.ParametrosAvancados[ParametroBackupAutomatico].texto().toUpper() == QLatin1String("S"))
        plataforma_.encerrar();
    sairOferecendoBackup();
}

void LogicaPainel::sairOferecendoBackup() {
    // Whatever the answer, and after the backup form too, the program ends.
    if (computadorDeBackup() &&
        plataforma_.mensagem(QStringLiteral("Deseja fazer o Backup agora ?"), Titulo, Icone::Exclamacao,
                             Botoes::SimNao, Resposta::Nao) == Resposta::Sim)
        plataforma_.mostrarModal(QStringLiteral("FRMBACKP"));
    plataforma_.encerrar();
}

void LogicaPainel::baixarArquivo() {
    const QString nome =
        plataforma_.entrada(QStringLiteral("Digite o nome do arquivo desejado:"), Titulo, QString());
    if (!nome.isEmpty()) {
        plataforma_.cursorEspera();
        // Encoded so that a typed '/', '?' or '#' stays part of the file name instead of changing
        // which address the browser opens.
        const QByteArray codificado = QUrl::toPercentEncoding(nome.toLower());
        plataforma_.abrirEndereco(estado_.Instalacao.enderecoDownload + QString::fromLatin1(codificado));
    }
    plataforma_.encerrar();
}

}  // namespace painel
