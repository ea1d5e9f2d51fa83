/*
 * Edits the school's own record in the EMPRESA table of its ESCOLA.MDB through a grid of labelled
 * rows, lists the installation's schools from ESCOLAS.MDB, and saves the choice. ativar clears the
 * grid and loads the record, then the logo, then the school list. gravar runs in a fixed order:
 * check the typed folder, write the record in one transaction, run an optional step, write
 * INICIO.DAD, then close. If any stage fails, the window stays open and the later stages are
 * skipped. usar copies the selected school's row into the grid and, only if the record is saved,
 * prepares this computer's maintenance code and monitor settings.
 */
#include "config/config.h"

#include "data/banco_dados.h"
#include "platform/arquivos.h"
#include "platform/caminhos.h"
#include "platform/plataforma.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"
#include "startup/registro_escola.h"

#include <QFile>

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
const QString CampoLogo = QStringLiteral("LOGO");

// Row i of the grid holds field i of EMPRESA; field 0 has no row.
const QString Rotulos[Config::Linhas] = {
    QStringLiteral("Nome da Escola"),
    QStringLiteral("Nome Fantasia"),
    QStringLiteral("Endereço"),
    QStringLiteral("Bairro"),
    QStringLiteral("Cidade"),
    QStringLiteral("UF"),
    QStringLiteral("CEP"),
    QStringLiteral("Telefone"),
    QStringLiteral("CNPJ"),
    QStringLiteral("IE"),
    QStringLiteral("Decreto/Portaria 1º"),
    QStringLiteral("Decreto/Portaria 2º "),
    QStringLiteral("Logotipo.bmp "),
    QStringLiteral("Diretório de dados"),
};

// The outside monitor program's folder and the source of its settings are fixed on drive C:,
// whatever the installation's base path.
const QString PastaMonitor = QStringLiteral("C:\\ACBrMonitorPLUS");
const QString ConfiguracaoMonitor = QStringLiteral("ACBrMonitor.INI");
const QString PastaInstalacaoLocal = QStringLiteral("C:\\ELOVIA3\\");
const QString ServicoDaRaiz = QStringLiteral("C:\\SERVICO.DAD");

// The first character that has no code in the code page of the record's texts.
std::optional<QChar> caractereForaDoCodigo(const QString& texto) {
    for (QChar c : texto)
        if (texto::codigoCp1252(c) < 0)
            return c;
    return std::nullopt;
}

// The on code of two digits: the one that "Usar" stores, so that the menu shows its maintenance
// banner. The codes are installation data; without a code of two digits the second one is used.
int codigoManutencao(const DadosInstalacao& instalacao) {
    // For example, codes {5, 42, 7} give 42 and {5, 7, 100} give 7; at least two codes must exist.
    for (int codigo : instalacao.codigosManutencaoLigar)
        if (codigo >= 10 && codigo <= 99)
            return codigo;
    return instalacao.codigosManutencaoLigar[1];
}

// One field to write: the grid row and field number, with its text already encoded for the record.
struct Gravacao {
    int campo;
    QString texto;
};

}  // namespace

// Without a folder the state's school folder is used; column 1 holds the labels and only column 2
// can be edited.
Config::Config(Estado& estado, Plataforma& plataforma, Abertura abertura, std::optional<QString> pasta)
    : estado_(estado), plataforma_(plataforma), abertura_(abertura), pasta_(pasta.value_or(estado.PastaEscola)),
      grade_(Linhas, 2), escolas_(0, 3, {QStringLiteral("Escola"), QStringLiteral("Logo"), QStringLiteral("Caminho")}) {
    for (int linha = 1; linha <= Linhas; ++linha)
        grade_.definirTexto(linha, 1, Rotulos[linha - 1]);
    grade_.tornarEditavel(2);
}

// Fixed print settings that do not depend on the grid's content; colours are off.
ConfiguracaoImpressao Config::impressao() {
    ConfiguracaoImpressao c;
    c.textoAbortar = QStringLiteral("Imprimindo");
    c.cabecalho = QStringLiteral("/f1 /fn\"Lucida\"/fz\"24\" /fb1 /fi1") + QStringLiteral("Corvana Sistemas - Elovia 2000") +
                  QStringLiteral("/n /f1 /fn\"Lucida\"/fz\"16\" /fb1 /fi1");
    c.margemEsquerda = 720;
    c.margemDireita = 2;
    c.margemTopo = 3;
    c.margemBase = 4;
    c.borda = c.cabecalhosColunas = c.cabecalhosLinhas = c.linhasGrade = c.sombras = true;
    c.cores = false;
    return c;
}

QString Config::caminhoEscola(const QString& pasta) const {
    return estado_.pastaInstalacao(pasta) + QStringLiteral("E3BASICO\\ESCOLA.MDB");
}

// Column 2 and the picture are cleared first, so a record that fails to load shows nothing instead
// of the previous school's values.
void Config::ativar() {
    for (int linha = 1; linha <= Linhas; ++linha)
        grade_.definirTexto(linha, 2, {});
    logotipo_ = QImage();
    passo([&] { carregarRegistro(); });
    passo([&] { carregarEscolas(); });
}

void Config::carregarRegistro() {
    BancoDados banco = BancoDados::abrir(caminhoEscola(pasta_));
    Registros empresa = banco.abrirRegistros(QStringLiteral("EMPRESA"));
    // An empty table leaves every row blank and no logo loaded.
    if (empresa.eof())
        return;
    empresa.moverPrimeiro();
    // Stops at whichever comes first, the last field or the last grid row.
    for (int i = 1; i < empresa.numeroCampos() && i <= Linhas; ++i) {
        passo([&] {
            // The logo field is binary and is shown as a picture, not as text.
            if (empresa.nomeCampo(i).compare(CampoLogo, Qt::CaseInsensitive) == 0)
                return;
            const Valor valor = empresa.campo(i);
            grade_.definirTexto(i, 2, valor.nulo() ? QString() : decodificarEmpresa(valor.texto()));
        });
    }
    // Loaded last, because it needs the file name and the folder that the rows above have just
    // filled.
    passo([&] { carregarLogotipo(); });
}

void Config::carregarLogotipo() {
    // The folder is the one currently typed in the grid; a file that is not a picture leaves the
    // logo empty.
    if (const auto bytes = lerLogotipo(texto::aparar(grade_.texto(LinhaDiretorio, 2))))
        logotipo_ = QImage::fromData(*bytes);
}

// The file that row 13 names inside `pasta`, when it holds a picture.
std::optional<QByteArray> Config::lerLogotipo(const QString& pasta) const {
    const QString arquivo = texto::aparar(grade_.texto(LinhaLogotipo, 2));
    if (arquivo.isEmpty())
        return std::nullopt;
    // A file name, not a path: pastaDaEscola refuses the same separators, drives and dots.
    QFile leitura(caminhos::paraHost(estado_.pastaInstalacao(pasta) + pastaDaEscola(arquivo)));
    if (!leitura.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The raw bytes are returned, not the decoded image, so they can be stored in the LOGO field
    // unchanged and compared with it.
    const QByteArray bytes = leitura.readAll();
    if (QImage::fromData(bytes).isNull())
        return std::nullopt;
    return bytes;
}

void Config::carregarEscolas() {
    escolas_.definirLinhas(0);
    // Reset first, so a list that fails to open leaves no school selected.
    escolaAtual_ = 0;
    BancoDados banco = BancoDados::abrir(estado_.CaminhoBase + QStringLiteral("ELOVIA3\\ESCOLAS.MDB"));
    Registros lista = banco.abrirRegistros(QStringLiteral("ESCOLAS"));
    // Columns are school, logo and path; extra fields of the table are ignored.
    const int campos = qMin(lista.numeroCampos(), escolas_.colunas());
    int linha = 0;
    for (; !lista.eof() && linha < MaximoEscolas; lista.moverProximo()) {
        escolas_.definirLinhas(++linha);
        for (int campo = 0; campo < campos; ++campo)
            escolas_.definirTexto(linha, campo + 1, lista.campo(campo).texto());
    }
    // 0 means no school is selected.
    escolaAtual_ = escolas_.linhas() > 0 ? 1 : 0;
}

void Config::selecionarEscola(int linha) {
    // Rows outside the list are ignored and keep the previous selection.
    if (linha >= 1 && linha <= escolas_.linhas())
        escolaAtual_ = linha;
}

void Config::avisar(const QString& texto) { plataforma_.mensagem(texto, Titulo, Icone::Exclamacao); }

void Config::falhaImpressao() { avisar(QStringLiteral("Não foi possível imprimir a grade.")); }

std::optional<QString> Config::pastaDigitada() {
    const QString pasta = texto::aparar(grade_.texto(LinhaDiretorio, 2));
    if (pasta.isEmpty()) {
        avisar(QStringLiteral("Informe o diretório de dados da escola. Nada foi gravado."));
        return std::nullopt;
    }
    try {
        // pastaDaEscola throws Erro for a name it refuses; that case is reported to the user and
        // nothing is written.
        return pastaDaEscola(pasta);
    } catch (const Erro&) {
        avisar(QStringLiteral("O diretório de dados \"%1\" não pode ser usado: informe só o nome de uma pasta "
                              "dentro de ELOVIA3, sem barras, unidade, \".\" ou \"..\". Nada foi gravado.")
                   .arg(pasta));
        return std::nullopt;
    }
}

void Config::gravarESair() { gravar({}); }

void Config::gravar(const std::function<void()>& comRegistroGravado) {
    const std::optional<QString> pasta = pastaDigitada();
    if (!pasta || !gravarRegistro(*pasta))
        return;
    // Runs only after the record is saved and before INICIO.DAD is written.
    if (comRegistroGravado)
        comRegistroGravado();
    if (!gravarInicio(*pasta))
        return;
    fechada_ = true;
    // Only a window opened at start-up asks to be reopened on the saved folder.
    if (abertura_ == Abertura::Partida)
        reabrirEm_ = *pasta;
    if (aoFechar_)
        aoFechar_();
}

// The record first, in one transaction: INICIO.DAD may point at the school only once its record
// is saved.
bool Config::gravarRegistro(const QString& pasta) {
    const QString caminho = caminhoEscola(pasta);
    const auto recusado = [&](const Erro& e) {
        avisar(QStringLiteral("Não foi possível gravar o registro da escola em %1 (%2 - %3). Nada foi gravado.")
                   .arg(caminho)
                   .arg(e.numero())
                   .arg(e.descricao()));
        return false;
    };
    try {
        BancoDados banco = BancoDados::abrir(caminho);
        Registros empresa = banco.abrirRegistros(QStringLiteral("EMPRESA"));
        // With no row yet, a new one is added instead of editing the first.
        const bool novo = empresa.eof();
        if (!novo)
            empresa.moverPrimeiro();

        std::vector<Gravacao> gravacoes;
        for (int i = 1; i < empresa.numeroCampos() && i <= Linhas; ++i) {
            const QString texto = texto::aparar(grade_.texto(i, 2));
            // A blank row is never written, so clearing a cell cannot empty a stored field.
            if (texto.isEmpty() || empresa.nomeCampo(i).compare(CampoLogo, Qt::CaseInsensitive) == 0)
                continue;
            if (!novo && !empresa.campo(i).nulo() && decodificarEmpresa(empresa.campo(i).texto()) == texto)
                continue;  // stored already: its bytes stay as they are
            std::optional<QChar> c = caractereForaDoCodigo(texto);
            // A text may fit the code page and still not decode back to the same text, so both
            // checks are made.
            if (!c)
                c = caractereSemVolta(texto);
            // Any refused character stops the save before the transaction opens, so no field is
            // written.
            if (c) {
                avisar(QStringLiteral("O caractere \"%1\" (código %2) de \"%3\" não pode ser gravado no registro "
                                      "da escola: ele não voltaria como foi digitado. Nada foi gravado.")
                           .arg(*c)
                           .arg(c->unicode())
                           .arg(texto::aparar(Rotulos[i - 1])));
                return false;
            }
            gravacoes.push_back({i, codificarEmpresa(texto)});
        }
        std::optional<QByteArray> logo;
        if (empresa.temCampo(CampoLogo)) {
            passo([&] { logo = lerLogotipo(pasta); });
            // The picture is written only when it differs from what is stored.
            if (logo && !novo && empresa.campo(CampoLogo).variante().toByteArray() == *logo)
                logo.reset();
        }
        // When nothing changed, the save succeeds without opening a transaction.
        if (!novo && gravacoes.empty() && !logo)
            return true;

        // All fields and the picture are written in a single update, so a failure partway leaves
        // the stored record as it was.
        Transacao transacao(banco);
        if (novo)
            empresa.adicionarNovo();
        else
            empresa.editar();
        for (const Gravacao& g : gravacoes)
            empresa.definir(g.campo, Valor(g.texto));
        if (logo)
            empresa.definir(CampoLogo, Valor::deVariante(QVariant(*logo)));
        empresa.atualizar();
        transacao.confirmar();
        return true;
    } catch (const Erro& e) {
        return recusado(e);
    }
}

bool Config::gravarInicio(const QString& pasta) {
    const QString inicio = estado_.CaminhoBase + QStringLiteral("ELOVIA3\\E3BASICO\\INICIO.DAD");
    try {
        // The file is rewritten with a single line: the school's folder.
        texto::gravarLinhas(inicio, {pasta});
        return true;
    } catch (const Erro& e) {
        // Reaching this means the record is already saved, so the message does not say that
        // nothing was saved.
        avisar(QStringLiteral("O registro da escola foi gravado, mas não foi possível gravar %1 (%2 - %3).")
                   .arg(inicio)
                   .arg(e.numero())
                   .arg(e.descricao()));
        return false;
    }
}

void Config::usar() {
    // With no school selected, the grid is saved as it was typed.
    if (escolaAtual_ >= 1) {
        const QString nome = escolas_.texto(escolaAtual_, 1);
        // The school's name fills both the name row and the trade-name row.
        grade_.definirTexto(1, 2, nome);
        grade_.definirTexto(2, 2, nome);
        grade_.definirTexto(LinhaLogotipo, 2, escolas_.texto(escolaAtual_, 2));
        grade_.definirTexto(LinhaDiretorio, 2, escolas_.texto(escolaAtual_, 3));
    }
    aba_ = AbaEscola;
    // Only a saved record puts the machine on the chosen school: a refused one must not leave it
    // in maintenance with that school's monitor settings.
    gravar([&] { prepararComputador(); });
}

void Config::prepararComputador() {
    const QString codigo = QString::number(codigoManutencao(estado_.Instalacao));
    // The same code goes to the local service file and to the one at the root of C:.
    passo([&] { registro_fixo::gravar(local::Servico, local::LarguraServico, codigo); });
    passo([&] { registro_fixo::gravar(ServicoDaRaiz, local::LarguraServico, codigo); });
    passo([&] { copiarConfiguracaoMonitor(); });
    // The command that makes the monitor program read its settings again.
    passo([&] { texto::gravarLinhas(PastaMonitor + QStringLiteral("\\entnfe.txt"), {QStringLiteral("ACBr.lerini")}); });
}

void Config::copiarConfiguracaoMonitor() {
    const bool emCasa = teste([&] { return arquivos::existe(estado_.CaminhoBase + QStringLiteral("ELOVIA3\\EM_CASA_ELOVIA.TXT")); });
    // The marker file selects the settings kept directly in the local folder; otherwise those in
    // the typed school folder's E3BASICO are used.
    const QString origem =
        emCasa ? PastaInstalacaoLocal + ConfiguracaoMonitor
               : PastaInstalacaoLocal + pastaDaEscola(texto::aparar(grade_.texto(LinhaDiretorio, 2))) +
                     QStringLiteral("\\E3BASICO\\") + ConfiguracaoMonitor;
    arquivos::copiar(origem, PastaMonitor + u'\\' + ConfiguracaoMonitor);
}

}  // namespace painel
