/*
 * Builds the transport package asked for by a code typed at the login. pacotePedido maps the text
 * to a package. empacotar then reads the installation's transport lists, rewrites the listed
 * projects, writes SERVICO.DAD and, for the full package, cleans ELOVIA3. After that it fills
 * estado.Compac with the archive rows from linhasArquivo and the base name from nomeBase, shows
 * the archive builder and ends the program. Most steps run inside passo, so a failing one is
 * skipped and the next still runs. Skipped projects and a missing transport folder are written to
 * the error log through registrarErro.
 */
#include "access/transporte.h"

#include "access/transporte_dados.h"
#include "access/transporte_limpeza.h"
#include "access/transporte_projeto.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/plataforma.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/instalacao.h"
#include "startup/passos.h"

namespace painel::transporte {

namespace {

const QString ServicoInstalacao = QStringLiteral("SERVICO.DAD");

// The patterns of each package's archive list; an empty one stands for a named file.
const QStringList PadroesCompleto{
    {},                       // Programa
    QStringLiteral("X*.MDB"),
    {},                       // Instalador
    QStringLiteral("*.REG"), QStringLiteral("*.BAS"), QStringLiteral("*.FRM"), QStringLiteral("*.FRX"),
    QStringLiteral("*.VBP"), QStringLiteral("*.VBW"), QStringLiteral("*.BAT"), QStringLiteral("*.WAV"),
    QStringLiteral("*.DLL"), QStringLiteral("*.TTF"), QStringLiteral("*.RPT"), QStringLiteral("*.DOC"),
    QStringLiteral("*.DAD"), QStringLiteral("*.ICO"), QStringLiteral("*.JPG"), QStringLiteral("*.OCX"),
    QStringLiteral("IMPRESSOS\\*.*"),
    {},                       // Planilha
    {},                       // ProgramaFinal
};

// Writes a line of the form "number - description". The append itself is a guarded step, so a log
// that cannot be written loses only that line.
void registrarErro(int numero, const QString& descricao) {
    passo([&] { texto::acrescentarLinha(local::Erros, QStringLiteral("%1 - %2").arg(numero).arg(descricao)); });
}

// A project name from the installation data may name one file of the program folder and nothing
// else.
void reescreverProjetos(const QStringList& projetos, const QString& pastaPrograma, bool maiusculas) {
    for (const QString& projeto : projetos) {
        // pastaDaEscola serves only as a check here. A name it rejects is logged and skipped, and
        // its project is never opened.
        if (!passo([&] { pastaDaEscola(projeto); })) {
            registrarErro(erros::NomeArquivoIncorreto,
                          QStringLiteral("Projeto do transporte fora da pasta do programa ignorado: %1").arg(projeto));
            continue;
        }
        // Each project is its own step, so one missing or read-only .VBP does not stop the rest.
        passo([&] { reescreverProjeto(pastaPrograma + u'\\' + projeto + QStringLiteral(".VBP"), maiusculas); });
    }
}

// Without a transport folder (an installation reached through a network path) the archive goes to
// the program folder, never to whatever folder happens to be current.
QString pastaDoArquivo(const Estado& estado, const QString& pastaPrograma) {
    if (!estado.PastaTransporte.isEmpty())
        return estado.PastaTransporte;
    const QString pasta = pastaPrograma + u'\\';
    registrarErro(erros::CaminhoNaoEncontrado,
                  QStringLiteral("Sem pasta de transporte (instalação em caminho de rede): o transporte vai para %1")
                      .arg(pasta));
    return pasta;
}

}  // namespace

std::optional<Pacote> pacotePedido(const QString& digitado, const DadosInstalacao& instalacao) {
    const QString maiusculo = digitado.toUpper();
    // Both sides are upper-cased, and an empty code never matches, so an installation with no code
    // set cannot be triggered by an empty entry. For example, the code "abc" matches a typed "ABC"
    // but not " ABC".
    auto igual = [&](const QString& codigo) { return !codigo.isEmpty() && maiusculo == codigo.toUpper(); };
    // The full code is checked before the network codes, so a text equal to both gives Completo.
    if (igual(instalacao.codigoTransporte))
        return Pacote::Completo;
    for (const QString& codigo : instalacao.codigosTransporteRede)
        if (igual(codigo))
            return Pacote::Rede;
    return std::nullopt;
}

QString nomeBase(Pacote pacote, const QString& pasta, const QDate& data) {
    // Nothing is inserted between `pasta` and the date, so `pasta` must already end in a
    // separator; pastaDoArquivo adds one to the program folder for this reason.
    return pasta + data.toString(QStringLiteral("ddMMyy")) +
           (pacote == Pacote::Completo ? QStringLiteral("PT") : QStringLiteral("NET_PT"));
}

QStringList linhasArquivo(Pacote pacote, const QString& pastaPrograma, const DadosTransporte& dados) {
    QStringList entradas;
    if (pacote == Pacote::Completo) {
        const QString nomeados[] = {dados.programa, dados.instalador, dados.planilha, dados.programaFinal};
        // Each empty pattern takes the next named file, in the order programa, instalador,
        // planilha, programaFinal. The rows therefore start programa, "X*.MDB", instalador, and
        // PadroesCompleto must keep exactly four empty entries, in those places.
        const QString* proximo = nomeados;
        for (const QString& padrao : PadroesCompleto)
            entradas << (padrao.isEmpty() ? *proximo++ : padrao);
    } else {
        entradas = {dados.programa,         dados.instalador,       QStringLiteral("*.BAS"),
                    QStringLiteral("*.FRM"), QStringLiteral("*.FRX"), QStringLiteral("*.VBP"),
                    QStringLiteral("*.VBW"), QStringLiteral("X*.MDB")};
    }
    QStringList linhas;
    for (const QString& entrada : entradas)
        linhas << (texto::aparar(entrada).isEmpty() ? QString() : pastaPrograma + u'\\' + entrada);
    return linhas;
}

void empacotar(Pacote pacote, Estado& estado, Plataforma& plataforma, const std::function<void()>& aguarde) {
    const bool completo = pacote == Pacote::Completo;
    passo([&] { aguarde(); });
    const QString pastaPrograma = plataforma.pastaPrograma();
    DadosTransporte dados;
    passo([&] { dados = DadosTransporte::ler(pastaPrograma + u'\\' + ArquivoDadosTransporte); });

    // Only the network package upper-cases its projects, since `maiusculas` is `!completo`.
    reescreverProjetos(completo ? dados.projetos : dados.projetosRede, pastaPrograma, !completo);
    estado.ModoTransporte = 1;
    passo([&] {
        registro_fixo::gravar(estado.CaminhoBase + ServicoInstalacao, local::LarguraServico, QStringLiteral("0"));
    });
    // The archive of a package made earlier today is replaced by the archive builder only once the
    // new one is whole, so it is not deleted here.
    if (completo)
        limpar(dados.limpeza, estado.CaminhoBase);
    // The rows are filled inside a step: if that step fails, Compac is shown with whatever List1
    // held before.
    passo([&] { estado.Compac.List1 = linhasArquivo(pacote, pastaPrograma, dados); });
    const QString pasta = pastaDoArquivo(estado, pastaPrograma);
    passo([&] {
        // The folder is created only when missing. A creation that fails is skipped and the
        // builder is still shown.
        if (!arquivos::existePasta(pasta))
            arquivos::criarPasta(pasta);
    });
    estado.Compac.txtArqCompactado = nomeBase(pacote, pasta, plataforma.agora().date());
    passo([&] { plataforma.mostrarModal(QStringLiteral("Compac")); });
    // encerrar runs outside any step, so it is reached even when every earlier step failed.
    plataforma.encerrar();
}

}  // namespace painel::transporte
