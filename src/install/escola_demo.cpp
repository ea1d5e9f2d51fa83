/*
 * Builds the demo school ESCOLA1 inside an installation that is being assembled. criarEscolaDemo
 * hands each file to PastaEmMontagem::criar along with a step that writes it. The database steps
 * get the file's logical path and the logo step gets its host path. The operations and main
 * databases start as copies of tables from the templates XMSDOS7.MDB and XARQUIVO.MDB, and the
 * school is added as a row of the existing ESCOLAS.MDB, so all three files must already be in the
 * folder. The main database also gets extra-expense tables in their shape before the ID field,
 * with one of them for each year from 2023.
 */
#include "install/escola_demo.h"

#include "access/operadores_demo.h"
#include "install/instalador.h"
#include "install/modelo_banco.h"
#include "install/pasta_em_montagem.h"
#include "platform/texto.h"
#include "startup/instalacao.h"
#include "startup/registro_escola.h"

#include <QImage>
#include <QPainter>

namespace painel::instalacao {

namespace {

// The logo's file name is written in three places that must agree: the school record, the
// ESCOLAS.MDB entry and the file made under ESCOLA1.
const QString Logotipo = QStringLiteral("LOGO.BMP");
// Shared by the school record's first text field and the ESCOLAS.MDB entry, so both name the
// school the same way.
const QString NomeEscola = QStringLiteral("COLÉGIO DEMONSTRAÇÃO ELOVIA");

// The school record's texts by field position (1 to 14); position 0 is the record's number.
const QString TextosEscola[] = {
    NomeEscola,
    QStringLiteral("COLÉGIO DEMONSTRAÇÃO"),
    QStringLiteral("RUA DAS ACÁCIAS, 120"),
    QStringLiteral("CENTRO"),
    QStringLiteral("SÃO PAULO"),
    QStringLiteral("SP"),
    QStringLiteral("01001-000"),
    QStringLiteral("(11) 3456-7890"),
    QStringLiteral("12.345.678/0001-95"),
    QStringLiteral("ISENTO"),
    QStringLiteral("Decreto nº 1.234 de 12/03/1990"),
    QStringLiteral("Portaria nº 56 de 20/08/2001"),
    Logotipo,
    PastaEscolaDemo,
};

// Tables of the template that the demo school's main database starts with; the database
// adjustment copies the others in.
const char* const TabelasPrincipais[] = {"ADM", "FIN", "TURMAS", "DISCIPLINAS", "ESTADOS",
                                         "FLUXO", "RENOVACOES", "FORMAS_DE_PAGAMENTO"};

// Makes a new database that holds only the EMPRESA table of the embedded escola template, with a
// single record. The loop sets fields 1 to 14 from TextosEscola in order, each passed through
// codificarEmpresa, and leaves field 0 unset.
void criarRegistroEscola(const QString& caminho) {
    BancoDados banco = BancoDados::criar(caminho);
    criarTabela(banco, modeloEmbutido(QStringLiteral("escola")).tabela(QStringLiteral("EMPRESA")));
    Registros empresa = banco.abrirRegistros(QStringLiteral("EMPRESA"));
    empresa.adicionarNovo();
    int posicao = 1;
    for (const QString& texto : TextosEscola)
        empresa.definir(posicao++, codificarEmpresa(texto));
    empresa.atualizar();
}

// Draws a 240 by 80 logo: a blue background, a yellow 48-pixel square at the left and two white
// bars, the lower one shorter. QImage writes through the host file system, which is why the caller
// passes the host path and not the logical one. A failed save becomes a runtime_error.
void criarLogotipo(const QString& caminhoHost) {
    QImage imagem(240, 80, QImage::Format_RGB32);
    imagem.fill(QColor(0, 51, 153));
    QPainter pintor(&imagem);
    pintor.fillRect(16, 16, 48, 48, QColor(255, 204, 0));
    pintor.fillRect(80, 28, 144, 8, Qt::white);
    pintor.fillRect(80, 44, 96, 8, Qt::white);
    pintor.end();
    if (!imagem.save(caminhoHost, "BMP"))
        throw std::runtime_error("a imagem não pôde ser gravada");
}

// Opens ESCOLAS.MDB, which must already exist, and appends one row whose fields 0, 1 and 2 take
// the school's name, its logo file and its folder.
void listarEscola(const QString& caminho) {
    BancoDados banco = BancoDados::abrir(caminho);
    Registros escolas = banco.abrirRegistros(QStringLiteral("ESCOLAS"));
    escolas.adicionarNovo();
    escolas.definir(0, NomeEscola);
    escolas.definir(1, Logotipo);
    escolas.definir(2, PastaEscolaDemo);
    escolas.atualizar();
}

// A new database file holding copies of tables of `modelo` (all of them when `nomes` is empty).
BancoDados copiarTabelas(const QString& modelo, const QString& caminho, const QStringList& nomes) {
    // The destination is created and closed before any copy, since copiarTabela puts the tables
    // into it by path through the template's handle. It is opened again only after the last copy.
    // Tables flagged sistema are never copied.
    BancoDados::criar(caminho).fechar();
    BancoDados origem = BancoDados::abrir(modelo);
    for (const DefinicaoTabela& tabela : origem.tabelas())
        if (!tabela.sistema && (nomes.isEmpty() || nomes.contains(tabela.nome)))
            origem.copiarTabela(tabela.nome, caminho);
    return BancoDados::abrir(caminho);
}

// Appends one record per row, setting fields by name. linha[i] goes to campos[i], so every row
// needs at least as many values as campos has names; extra values are ignored.
void acrescentarLinhas(BancoDados& banco, const QString& tabela, const QStringList& campos,
                       const std::vector<std::vector<Valor>>& linhas) {
    Registros registros = banco.abrirRegistros(tabela);
    for (const std::vector<Valor>& linha : linhas) {
        registros.adicionarNovo();
        for (qsizetype i = 0; i < campos.size(); ++i)
            registros.definir(campos[i], linha[i]);
        registros.atualizar();
    }
}

// The operations database gets every non-system table of the template, two units in ENTIDADES
// numbered 1 and 2, and the operators made by criarOperadoresDemo, which is given the SM.DAD path.
void criarOperacoes(const QString& modelo, const QString& caminho, const QString& senhaMaster) {
    BancoDados banco = copiarTabelas(modelo, caminho, {});
    acrescentarLinhas(banco, QStringLiteral("ENTIDADES"), {QStringLiteral("NOMES"), QStringLiteral("SEQUENCIA")},
                      {{QStringLiteral("UNIDADE CENTRO"), 1}, {QStringLiteral("UNIDADE NORTE"), 2}});
    criarOperadoresDemo(banco, senhaMaster);
}

// An extra-expense table as it was before it got its key field.
TabelaModelo despesasAntigas(const TabelaModelo& atual, const QString& nome, int ano) {
    // Keeps the current table's field definitions in their order, dropping only the one named ID.
    // The three rows fill, in order, the fields that are not autonumbered. Each row's month is
    // March of `ano`: 03/2024 for 2024.
    TabelaModelo antiga;
    antiga.definicao.nome = nome;
    for (const DefinicaoCampo& campo : atual.definicao.campos)
        if (campo.nome != QLatin1String("ID"))
            antiga.definicao.campos.push_back(campo);
    const QString mes = QStringLiteral("03/%1").arg(ano);
    antiga.linhas = {
        {QStringLiteral("000001"), QStringLiteral("UNIFORME"), 85.0, mes},
        {QStringLiteral("000002"), QStringLiteral("MATERIAL DIDÁTICO"), 120.5, mes},
        {QStringLiteral("000003"), QStringLiteral("PASSEIO AO MUSEU"), 40.0, mes},
    };
    return antiga;
}

void criarPrincipal(const QString& modelo, const QString& caminho, int anoAtual) {
    QStringList nomes;
    for (const char* nome : TabelasPrincipais)
        nomes << QLatin1String(nome);
    BancoDados banco = copiarTabelas(modelo, caminho, nomes);

    // The other two renewals take dates in anoAtual, so only the 29 February one carries a fixed
    // year.
    const QString ano = QString::number(anoAtual);
    // One renewal on 29 February shows the date repair of the database adjustment.
    acrescentarLinhas(banco, QStringLiteral("RENOVACOES"),
                      {QStringLiteral("MATRICULA"), QStringLiteral("DATA"), QStringLiteral("ANO"), QStringLiteral("TURMA")},
                      {{QStringLiteral("000001"), QStringLiteral("15/01/") + ano, ano, QStringLiteral("1A")},
                       {QStringLiteral("000002"), QStringLiteral("29/02/2024"), QStringLiteral("2024"), QStringLiteral("2A")},
                       {QStringLiteral("000003"), QStringLiteral("10/02/") + ano, ano, QStringLiteral("3A")}});

    // Both undated tables take their shape from the arquivo template's current definition. Then
    // each year from 2023 to anoAtual gets its own copy of DESPESASEXTRAS named with the year.
    // With anoAtual 2025 that is DESPESASEXTRAS2023, DESPESASEXTRAS2024 and DESPESASEXTRAS2025,
    // each with rows in March of its year. An anoAtual before 2023 makes none. A template lacking
    // either table raises FalhaInstalacao.
    const ModeloBanco modeloPrincipal = modeloEmbutido(QStringLiteral("arquivo"));
    const QString despesas = QStringLiteral("DESPESASEXTRAS");
    const QString despesasCeja = QStringLiteral("DESPESASEXTRASCEJA");
    criarTabela(banco, despesasAntigas(modeloPrincipal.tabela(despesas), despesas, anoAtual));
    criarTabela(banco, despesasAntigas(modeloPrincipal.tabela(despesasCeja), despesasCeja, anoAtual));
    for (int ano = 2023; ano <= anoAtual; ++ano)
        criarTabela(banco, despesasAntigas(modeloPrincipal.tabela(despesas), despesas + QString::number(ano), ano));
}

}  // namespace

// The paths given to pasta are relative to the installation. INICIO.DAD sits in the top-level
// E3BASICO and holds the single line ESCOLA1, while the school's own files go below ESCOLA1/.
void criarEscolaDemo(const PastaEmMontagem& pasta, const QString& pastaProgramas, int anoAtual) {
    const QString escola = PastaEscolaDemo + QLatin1Char('/');
    // Makes ESCOLA1/E3BASICO before the school record and operations database that are written
    // into it.
    pasta.criarPasta(escola + QStringLiteral("E3BASICO"));

    const QString inicio = QStringLiteral("E3BASICO/INICIO.DAD");
    pasta.criar(inicio, [&] { texto::gravarLinhas(pasta.logico(inicio), {PastaEscolaDemo}); });

    const QString escolas = QStringLiteral("ESCOLAS.MDB");
    pasta.criar(escolas, [&] { listarEscola(pasta.logico(escolas)); });

    const QString registro = escola + QStringLiteral("E3BASICO/ESCOLA.MDB");
    pasta.criar(registro, [&] { criarRegistroEscola(pasta.logico(registro)); });

    const QString logotipo = escola + Logotipo;
    pasta.criar(logotipo, [&] { criarLogotipo(pasta.host(logotipo)); });

    const QString operacoes = escola + QStringLiteral("E3BASICO/MSDOS7.MDB");
    const QString senhaMaster = escola + QStringLiteral("E3BASICO/SM.DAD");
    // The operations database is read from the template XMSDOS7.MDB at the top of the installation
    // and written to ESCOLA1/E3BASICO/MSDOS7.MDB. SM.DAD is only passed by path and is not itself
    // handed to pasta.criar.
    pasta.criar(operacoes, [&] {
        criarOperacoes(pasta.logico(QStringLiteral("XMSDOS7.MDB")), pasta.logico(operacoes), pasta.logico(senhaMaster));
    });

    const QString principal = escola + QStringLiteral("ARQUIVO.MDB");
    pasta.criar(principal, [&] { criarPrincipal(pasta.logico(QStringLiteral("XARQUIVO.MDB")), pasta.logico(principal), anoAtual); });

    // Each module that DadosInstalacao lists gets a copy of the one demo module program from
    // pastaProgramas, under that module's executable name.
    const QString moduloDemo = nomeExecutavel(QStringLiteral("painel-modulo-demo"));
    for (const ModuloInstalado& modulo : DadosInstalacao().modulos())
        pasta.copiarPrograma(pastaProgramas, moduloDemo, modulo.executavel);
}

}  // namespace painel::instalacao
