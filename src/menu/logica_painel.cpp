#include "menu/logica_painel.h"

#include "platform/datas.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/estado.h"

#include <QScopeGuard>
#include <QUrl>

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
constexpr int ParametroComputadorBackup = 1;
constexpr int ParametroBackupAutomatico = 84;

}  // namespace

LogicaPainel::LogicaPainel(Estado& estado, Plataforma& plataforma)
    : estado_(estado), plataforma_(plataforma), banner_(estado.Instalacao.bannerInicial) {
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

void LogicaPainel::escolher(int indice, const std::function<void(const EntradaMenu&)>& acao) {
    if (escolhaEmCurso_)
        return;
    escolhaEmCurso_ = true;
    const auto fim = qScopeGuard([this] { escolhaEmCurso_ = false; });
    acao(tabelaModulos().at(indice));
}

void LogicaPainel::focoBotao(int indice) {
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
