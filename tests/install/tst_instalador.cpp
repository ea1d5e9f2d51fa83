/*
 * Exercises instalar and completar against a folder of small executable files made by the tests.
 * initTestCase runs instalar twice: once without the demo and once with it, into a nested path
 * that does not exist yet. Most tests then only inspect those two ELOVIA3 folders and compare the
 * template databases, INI files and demo school with fixed expectations. The other tests install
 * into their own temporary folders. They check that an existing installation is refused, that an
 * empty folder is accepted, that an old installation is completed, and that a failed install
 * leaves nothing behind.
 */
#include "access/transporte_dados.h"
#include "data/banco_dados.h"
#include "install/escola_demo.h"
#include "install/falha_instalacao.h"
#include "install/instalador.h"
#include "platform/caminhos.h"
#include "platform/ini.h"
#include "platform/texto.h"
#include "startup/instalacao.h"
#include "startup/registro_escola.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace painel;
using namespace painel::instalacao;

namespace {

// Year passed to instalar; the demo's yearly expense tables are checked against it.
constexpr int Ano = 2025;

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes and adds the owner's execute bit, so the same helper makes the program files
// instalar copies and the markers other tests protect; a failed open makes QVERIFY return from
// this helper only.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dados);
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// User tables in the order tabelas() gives them, system ones left out, so comparing with the fixed
// lists below also checks their order.
QStringList tabelasDe(const QString& caminho) {
    QStringList nomes;
    for (const DefinicaoTabela& t : BancoDados::abrir(caminho).tabelas())
        if (!t.sistema)
            nomes << t.nome;
    return nomes;
}

QStringList camposDe(const DefinicaoTabela& tabela) {
    QStringList nomes;
    for (const DefinicaoCampo& c : tabela.campos)
        nomes << c.nome;
    return nomes;
}

// Text of column indice from every record, in reading order; an empty table gives an empty list.
QStringList primeirosCampos(const QString& caminho, const QString& tabela, int indice = 0) {
    QStringList valores;
    BancoDados banco = BancoDados::abrir(caminho);
    Registros r = banco.abrirRegistros(tabela);
    for (; !r.eof(); r.moverProximo())
        valores << r.campo(indice).texto();
    return valores;
}

// User tables of the XMSDOS7.MDB template, in order; a school's MSDOS7.MDB is checked to have
// these plus SEGURANCA.
const QStringList TabelasOperacoes{"ACESSO", "AUDITORIA", "CONFIGURACAO", "ENTIDADES", "PROGRAMAS_E_SECOES", "MANTENEDORAS"};

// The 70 user tables of the XARQUIVO.MDB template, in stored order and with their mixed letter
// case, which the comparison keeps.
const QStringList TabelasPrincipal{
    "abreviatura", "ADM", "ADM_COMPLEMENTO", "ADMFILANTROPIA", "ALUGUEL", "ANODETRABALHO", "ARRECADACAO",
    "ARRECADACAO2", "arredondamento", "BIB", "CPAGAR", "CRECEBER", "cupom", "DADOSMEDICOS",
    "DESCRICAODOPAGAMENTO", "DESPESASEXTRAS", "despesaspadrao", "diariodeclasse", "DISCIPLINAS",
    "disciplinas_professor", "discnotas", "DIVIDA", "DIVIDA_CARTAS", "DIVIDA_VALOR_TOTAL", "DOCUMENTO",
    "DOCUMENTOS_DO_PROTOCOLO", "ESCOLA", "ESTADOS", "EXTRAS", "FIN", "FINPROGRESSAO", "FLUXO",
    "FORMAS_DE_PAGAMENTO", "FUNCIONARIOS", "GRADENOTAS", "GRADEPROGRESSAO", "HISTLEOCABECALHO",
    "HISTLEODETALHESA", "HISTLEODETALHESB", "HISTLEODETALHESC", "HISTLEODETALHESD", "HISTRODAPE",
    "IMPRESSOS", "Linhas", "LIVROS_EMPRESTADOS", "MENSAGENSDOBOLETIM", "NOMEDOCURSO", "NOMESDASDISCIPLINAS",
    "PENDENCIAS", "professores", "PROGRESSAONOTAS", "RENOVACOES", "RESPONSAVEL", "TITDASDESPESAS", "TURMAS",
    "CX", "descontos", "OCORRENCIAS", "ADM_TEMP", "PARCELAS_APOSTILAS", "DATA_EM_QUATRO_DIGITOS", "PADRAO",
    "BANCOS", "BANCOS_INSTRUCOES", "ARQUIVO_MORTO", "LISTABANCOS", "RELATORIO_BANCO", "OBSERVACOES",
    "FINCEJA", "DESPESASEXTRASCEJA"};

}  // namespace

class TesteInstalador : public QObject {
    Q_OBJECT

    QTemporaryDir programas;
    // Each install has its own temporary parent, so montaAPastaSemSobras can check that nothing
    // was left beside ELOVIA3.
    QTemporaryDir semDemo;
    QTemporaryDir comDemo;
    QString elovia3;  // without demo
    QString demo;     // with demo

    // Options in brace order: target parent, folder the program files are copied from, demo flag
    // and year.
    OpcoesInstalacao opcoes(const QString& destino, bool demo) const {
        return {destino, programas.path(), demo, Ano};
    }
    // Sorted names of every entry, hidden ones included, so a leftover dot or temporary file makes
    // a comparison fail.
    static QStringList conteudoDe(const QString& pasta) {
        QStringList nomes = QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        nomes.sort();
        return nomes;
    }

private slots:
    void initTestCase() {
        gravar(programas.filePath(nomeExecutavel("painel")), "programa principal");
        gravar(programas.filePath(nomeExecutavel("painel-modulo-demo")), "modulo de demonstracao");
        elovia3 = instalar(opcoes(semDemo.path(), false));
        // nova/pasta does not exist yet, so instalar has to create the parent folders too.
        demo = instalar(opcoes(comDemo.filePath("nova/pasta"), true));
    }

    void montaAPastaSemSobras() {
        QCOMPARE(elovia3, QDir(semDemo.path()).filePath("ELOVIA3"));
        QCOMPARE(conteudoDe(semDemo.path()), QStringList{"ELOVIA3"});
        // The exact listing: any extra file, such as the demo module in a plain install, fails the
        // comparison.
        QStringList esperado{"E3BASICO", "ESCOLAS.MDB", "NORMAL.TXT", "PAINEL.INI", "TRANSPORTE.INI", "XARQUIVO.MDB",
                             "XMSDOS7.MDB", nomeExecutavel("painel")};
        esperado.sort();
        QCOMPARE(conteudoDe(elovia3), esperado);
        QCOMPARE(conteudoDe(elovia3 + "/E3BASICO"), QStringList());
        const QString programa = elovia3 + "/" + nomeExecutavel("painel");
        QCOMPARE(conteudo(programa), QByteArray("programa principal"));
        QVERIFY(QFileInfo(programa).isExecutable());
        QVERIFY(QFileInfo(elovia3).permissions().testFlag(QFile::ReadOther));
    }

    void painelIniTemTodosOsValores() {
        const QString ini = elovia3 + "/PAINEL.INI";
        const DadosInstalacao padrao;
        for (const ModuloInstalado& m : padrao.modulos())
            QCOMPARE(LerIni("MODULOS", m.chave, ini), m.executavel);
        QCOMPARE(LerIni("DOWNLOAD", "Endereco", ini), padrao.enderecoDownload);
        QCOMPARE(LerIni("SERVICO", "Ligar3", ini), QStringLiteral("365"));
        QCOMPARE(LerIni("SERVICO", "TransporteRede", ini), QStringLiteral("VUKDOR,DORVUK"));
        QCOMPARE(LerIni("BANNER", "Fixo", ini), padrao.bannerFixo);
        QCOMPARE(LerIni("TAREFAS", "Arquivo", ini), padrao.arquivoTarefas);
    }

    void modeloDeOperacoes() {
        const QString caminho = elovia3 + "/XMSDOS7.MDB";
        QCOMPARE(tabelasDe(caminho), TabelasOperacoes);
        BancoDados banco = BancoDados::abrir(caminho);

        const DefinicaoTabela acesso = banco.tabela("ACESSO");
        QStringList esperados{"ID", "OPERADOR", "ACESSO"};
        // ACESSO has 3 + 20 + 20 = 43 fields: indices 3 to 22 are PROGRAMA1..20 and 23 to 42 are
        // ALTERAR1..20.
        for (int i = 1; i <= 20; ++i)
            esperados << QStringLiteral("PROGRAMA%1").arg(i);
        for (int i = 1; i <= 20; ++i)
            esperados << QStringLiteral("ALTERAR%1").arg(i);
        QCOMPARE(camposDe(acesso), esperados);
        QCOMPARE(acesso.campos[0].tipo, TipoCampo::Longo);
        QCOMPARE(acesso.campos[0].atributos & AtributoAutoIncremento, AtributoAutoIncremento);
        QCOMPARE(acesso.campos[1].tipo, TipoCampo::Texto);
        QCOMPARE(acesso.campos[2].tipo, TipoCampo::Texto);
        QVERIFY(acesso.campos[2].tamanho >= 255);  // an Argon2id hash string
        // Indices 3 to 41 cover PROGRAMA1..20 and ALTERAR1..19 as Long; only the last, ALTERAR20
        // at index 42, is Text.
        for (std::size_t i = 3; i < 42; ++i)
            QVERIFY2(acesso.campos[i].tipo == TipoCampo::Longo, qPrintable(acesso.campos[i].nome));
        QCOMPARE(acesso.campos[42].tipo, TipoCampo::Texto);

        QCOMPARE(camposDe(banco.tabela("ENTIDADES")), QStringList({"NOMES", "SEQUENCIA"}));
        QCOMPARE(banco.tabela("ENTIDADES").campos[1].tipo, TipoCampo::Longo);
    }

    void configuracaoTemOs135ValoresEmOrdem() {
        const QString caminho = elovia3 + "/XMSDOS7.MDB";
        const DefinicaoTabela configuracao = BancoDados::abrir(caminho).tabela("CONFIGURACAO");
        QCOMPARE(configuracao.campos[0].tipo, TipoCampo::Texto);
        QCOMPARE(configuracao.campos[0].tamanho, 255);

        const QStringList valores = primeirosCampos(caminho, "CONFIGURACAO");
        // Rows are read in stored order, so the positions checked fix both the count and the order
        // of the settings; column 1 holds each setting's description.
        QCOMPARE(valores.size(), 135);
        QCOMPARE(valores[0], QStringLiteral("SERVIDOR"));
        QCOMPARE(valores[2], QStringLiteral("D:\\BACKUP\\"));
        QCOMPARE(valores[21], QString());
        QCOMPARE(valores[83], QStringLiteral("N"));
        QCOMPARE(valores[125], QStringLiteral("C:\\ACBrMonitorPLUS"));
        QCOMPARE(valores[130], QStringLiteral("C:\\OUTPUT"));
        QCOMPARE(valores[134], QStringLiteral("N"));
        const QStringList descricoes = primeirosCampos(caminho, "CONFIGURACAO", 1);
        QCOMPARE(descricoes[0], QStringLiteral("Nome do micro que acionará o Backup ex: SERVIDOR"));
        QCOMPARE(descricoes[42], QStringLiteral("Inad. usar cobrança a maior para cada turma?  (S/N)"));
        QCOMPARE(descricoes[134], QStringLiteral("Serial (N/s)"));
    }

    void modeloPrincipalTemAs70Tabelas() {
        const QString caminho = elovia3 + "/XARQUIVO.MDB";
        QCOMPARE(tabelasDe(caminho), TabelasPrincipal);
        BancoDados banco = BancoDados::abrir(caminho);
        const DefinicaoTabela renovacoes = banco.tabela("RENOVACOES");
        // DATA is looked up by name and must be text, not a date field; the template
        // DESPESASEXTRAS starts with ID, unlike the demo's copies checked in despesasAntigasSemId.
        const auto data = std::find_if(renovacoes.campos.begin(), renovacoes.campos.end(),
                                       [](const DefinicaoCampo& c) { return c.nome == "DATA"; });
        QVERIFY(data != renovacoes.campos.end());
        QCOMPARE(data->tipo, TipoCampo::Texto);
        QCOMPARE(camposDe(banco.tabela("DESPESASEXTRAS")).first(), QStringLiteral("ID"));
    }

    void todoTextoDosModelosAceitaVazio() {
        // Outside system tables, every text and memo field of the three templates must allow an
        // empty value; the message names file, table and field.
        for (const QString arquivo : {"XMSDOS7.MDB", "XARQUIVO.MDB", "ESCOLAS.MDB"})
            for (const DefinicaoTabela& t : BancoDados::abrir(elovia3 + "/" + arquivo).tabelas())
                for (const DefinicaoCampo& c : t.campos)
                    if (!t.sistema && (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memorando))
                        QVERIFY2(c.permiteVazio, qPrintable(arquivo + " " + t.nome + "." + c.nome));
    }

    // Without --demo the transport lists are the defaults; the demo's act on files the demo holds.
    void listasDeTransporte() {
        // The plain install writes the default lists, with CRLF lines, starting with project 1.
        QVERIFY(conteudo(elovia3 + "/TRANSPORTE.INI").startsWith("[PROJETOS]\r\n1=PAINEL\r\n"));
        QCOMPARE(DadosTransporte::ler(elovia3 + "/TRANSPORTE.INI").limpeza, DadosTransporte().limpeza);
        const DadosTransporte d = DadosTransporte::ler(demo + "/TRANSPORTE.INI");
        // For each network project in the demo's lists, its .VBP must be in the demo folder and
        // hold the crystl32.ocx reference line.
        for (const QString& projeto : d.projetosRede)
            QVERIFY2(conteudo(demo + "/" + projeto + ".VBP").contains("#5.2#0; crystl32.ocx"), qPrintable(projeto));
        for (const QString& nome : {d.programa, d.instalador, d.planilha, d.programaFinal})
            QVERIFY2(QFile::exists(demo + "/" + nome), qPrintable(nome));
        for (const QString& entrada : d.limpeza)
            if (!entrada.contains(u'*'))
                QVERIFY2(QFile::exists(demo + "/" + entrada.mid(QStringLiteral("ELOVIA3\\").size())), qPrintable(entrada));
    }

    void semDemoNaoHaEscola() {
        QVERIFY(!QFile::exists(elovia3 + "/E3BASICO/INICIO.DAD"));
        QCOMPARE(primeirosCampos(elovia3 + "/ESCOLAS.MDB", "ESCOLAS"), QStringList());
    }

    void demoApontaParaAEscola() {
        // INICIO.DAD names the school folder ESCOLA1 with a CRLF, and column 2 of ESCOLAS holds
        // the same name.
        QCOMPARE(conteudo(demo + "/E3BASICO/INICIO.DAD"), QByteArray("ESCOLA1\r\n"));
        QCOMPARE(primeirosCampos(demo + "/ESCOLAS.MDB", "ESCOLAS", 2), QStringList{"ESCOLA1"});
        QVERIFY(QFile::exists(demo + "/ESCOLA1/LOGO.BMP"));
    }

    void registroDaEscolaGuardadoDeslocado() {
        BancoDados banco = BancoDados::abrir(demo + "/ESCOLA1/E3BASICO/ESCOLA.MDB");
        Registros empresa = banco.abrirRegistros("EMPRESA");
        QCOMPARE(empresa.quantidade(), 1);
        QVERIFY(!empresa.campo(0).nulo());
        QCOMPARE(empresa.nomeCampo(15), QStringLiteral("LOGO"));

        const QString guardado = empresa.campo(14).texto();
        QCOMPARE(guardado, QStringLiteral("FTDPMB2"));  // "ESCOLA1", every code raised by 1
        QCOMPARE(decodificarEmpresa(guardado), QStringLiteral("ESCOLA1"));
        QCOMPARE(decodificarEmpresa(empresa.campo(1).texto()), QStringLiteral("COLÉGIO DEMONSTRAÇÃO ELOVIA"));
        QCOMPARE(decodificarEmpresa(empresa.campo(5).texto()), QStringLiteral("SÃO PAULO"));
        QCOMPARE(decodificarEmpresa(empresa.campo(13).texto()), QStringLiteral("LOGO.BMP"));
        // Fields 1 to 14 must hold more than blanks once trimmed; field 15, LOGO, is not checked
        // for content.
        for (int i = 1; i <= 14; ++i)
            QVERIFY2(!texto::aparar(empresa.campo(i).texto()).isEmpty(), qPrintable(QString::number(i)));
    }

    void operacoesDaEscolaCopiamOModelo() {
        const QString caminho = demo + "/ESCOLA1/E3BASICO/MSDOS7.MDB";
        // The demo operators bring the installation's hashing key with them.
        QCOMPARE(tabelasDe(caminho), TabelasOperacoes + QStringList{"SEGURANCA"});
        // The demo's entities and operators are fixed lists, and PROGRAMAS_E_SECOES column 1 must
        // equal the template's row by row.
        QCOMPARE(primeirosCampos(caminho, "ENTIDADES"), QStringList({"UNIDADE CENTRO", "UNIDADE NORTE"}));
        QCOMPARE(primeirosCampos(caminho, "ACESSO", 1), QStringList({"ANA", "BRUNO", "CARLA"}));
        const QByteArray senha = conteudo(demo + "/ESCOLA1/E3BASICO/SM.DAD");
        QVERIFY2(senha.startsWith("$argon2id$"), senha.constData());
        QCOMPARE(primeirosCampos(caminho, "CONFIGURACAO").size(), 135);
        QCOMPARE(primeirosCampos(caminho, "PROGRAMAS_E_SECOES", 1),
                 primeirosCampos(demo + "/XMSDOS7.MDB", "PROGRAMAS_E_SECOES", 1));
        const DefinicaoTabela acesso = BancoDados::abrir(caminho).tabela("ACESSO");
        // The school's ACESSO keeps the template's 43 fields and lets OPERADOR be empty.
        QCOMPARE(acesso.campos.size(), std::size_t(43));
        QVERIFY(acesso.campos[1].permiteVazio);
    }

    void despesasAntigasSemId() {
        const QString caminho = demo + "/ESCOLA1/ARQUIVO.MDB";
        const QStringList tabelas = tabelasDe(caminho);
        QStringList antigas{"DESPESASEXTRAS", "DESPESASEXTRASCEJA"};
        // With Ano at 2025 this adds DESPESASEXTRAS2023, 2024 and 2025; each of the five must
        // exist, have rows and lack ID, while 2022 and 2026 must be absent.
        for (int ano = 2023; ano <= Ano; ++ano)
            antigas << QStringLiteral("DESPESASEXTRAS%1").arg(ano);
        BancoDados banco = BancoDados::abrir(caminho);
        for (const QString& nome : antigas) {
            QVERIFY2(tabelas.contains(nome), qPrintable(nome));
            QVERIFY2(!camposDe(banco.tabela(nome)).contains("ID"), qPrintable(nome));
            QVERIFY2(banco.abrirRegistros(nome).quantidade() > 0, qPrintable(nome));
        }
        QVERIFY(!tabelas.contains("DESPESASEXTRAS2022"));
        QVERIFY(!tabelas.contains(QStringLiteral("DESPESASEXTRAS%1").arg(Ano + 1)));
        // Some template tables are left for the database adjustment to copy in.
        QVERIFY(tabelas.contains("RENOVACOES"));
        QVERIFY(!tabelas.contains("BIB"));
        // The RENOVACOES rows hold the leap day 29/02/2024 in column 2, as text.
        QVERIFY(primeirosCampos(caminho, "RENOVACOES", 2).contains("29/02/2024"));
    }

    void moduloDemoComCadaNomeDeModulo() {
        // Every module's executable in the demo is a copy of the one demo module, execute bit
        // included.
        for (const ModuloInstalado& m : DadosInstalacao().modulos()) {
            const QString caminho = demo + "/" + m.executavel;
            QCOMPARE(conteudo(caminho), QByteArray("modulo de demonstracao"));
            QVERIFY2(QFileInfo(caminho).isExecutable(), qPrintable(caminho));
        }
    }

    void recusaInstalacaoExistente_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("pasta");
        QTest::newRow("pasta com conteúdo") << "ELOVIA3" << true;
        // A folder differing only in letter case counts as an existing installation, and so does a
        // plain file with the name.
        QTest::newRow("outra caixa") << "Elovia3" << true;
        QTest::newRow("arquivo") << "ELOVIA3" << false;
    }
    void recusaInstalacaoExistente() {
        QFETCH(QString, nome);
        QFETCH(bool, pasta);
        QTemporaryDir destino;
        QString marca = destino.filePath(nome);
        if (pasta) {
            QVERIFY(QDir(destino.path()).mkdir(nome));
            marca += "/ARQUIVO.MDB";
        }
        gravar(marca, "dados da escola");

        try {
            instalar(opcoes(destino.path(), true));
            QFAIL("a instalação existente foi sobrescrita");
        } catch (const FalhaInstalacao& falha) {
            // The message must name the existing path; the marker keeps its bytes and nothing else
            // appears beside it.
            QVERIFY2(falha.mensagem().contains(destino.filePath(nome)), qPrintable(falha.mensagem()));
        }
        QCOMPARE(conteudo(marca), QByteArray("dados da escola"));
        QCOMPARE(conteudoDe(destino.path()), QStringList{nome});
    }

    void aceitaPastaVazia() {
        QTemporaryDir destino;
        // An empty ELOVIA3 is not taken as an installation, so instalar fills it instead of
        // refusing.
        QVERIFY(QDir(destino.path()).mkdir("ELOVIA3"));
        const QString pasta = instalar(opcoes(destino.path(), false));
        QCOMPARE(conteudoDe(destino.path()), QStringList{"ELOVIA3"});
        QVERIFY(QFile::exists(pasta + "/XMSDOS7.MDB"));
    }

    // An old installation gets what it lacks; what it has, in any letter case, stays as it was, a
    // link that leads nowhere included; a file that cannot be made does not stop the others.
    void completaSemSubstituir() {
        QTemporaryDir destino;
        const QString pasta = destino.filePath("ELOVIA3");
        // The old installation has e3basico and painel.ini in lowercase, so completar has to match
        // names without regard to case; TRANSPORTE.INI is a link to a missing file.
        QVERIFY(QDir().mkpath(pasta + "/e3basico"));
        gravar(pasta + "/painel.ini", "[ANTIGO]\r\n");
        gravar(pasta + "/XMSDOS7.MDB", "banco antigo");
        QVERIFY(QFile::link(destino.filePath("fora/NADA"), pasta + "/TRANSPORTE.INI"));
        // Drive C is mapped to the temporary parent, so the installation folder lies on that
        // drive.
        caminhos::definirUnidades(QStringLiteral("C=") + destino.path());
        QTemporaryDir semPrograma;

        // semPrograma is empty, so copying the program fails; it lands in falhas while the other
        // missing files are still made.
        Completada feito = completar(pasta, semPrograma.path());
        feito.feitos.sort();
        QCOMPARE(feito.feitos, (QStringList{"ESCOLAS.MDB", "NORMAL.TXT", "XARQUIVO.MDB"}));
        QCOMPARE(feito.falhas.size(), 1);
        QVERIFY2(feito.falhas[0].contains(nomeExecutavel("painel")), qPrintable(feito.falhas[0]));
        QCOMPARE(conteudo(pasta + "/painel.ini"), QByteArray("[ANTIGO]\r\n"));
        QCOMPARE(conteudo(pasta + "/XMSDOS7.MDB"), QByteArray("banco antigo"));
        // The dangling link is still a link and its target was not created, so completar did not
        // write through it.
        QVERIFY(QFileInfo(pasta + "/TRANSPORTE.INI").isSymLink() && !QFile::exists(destino.filePath("fora/NADA")));
        QCOMPARE(tabelasDe(pasta + "/XARQUIVO.MDB"), TabelasPrincipal);

        feito = completar(pasta, programas.path());  // a second run adds only what is still missing
        // Only the program was still missing after the first run, so it is the single file made
        // now.
        QCOMPARE(feito.feitos, QStringList{nomeExecutavel("painel")});
        QVERIFY(feito.falhas.isEmpty());
        QCOMPARE(conteudo(pasta + "/" + nomeExecutavel("painel")), QByteArray("programa principal"));
    }

    void falhaNaoDeixaInstalacaoPelaMetade() {
        QTemporaryDir semModulo;
        gravar(semModulo.filePath(nomeExecutavel("painel")), "programa principal");
        QTemporaryDir destino;
        try {
            // The program folder has painel but not painel-modulo-demo, so the demo step fails.
            instalar({destino.path(), semModulo.path(), true, Ano});
            QFAIL("a instalação sem o módulo de demonstração foi dada como feita");
        } catch (const FalhaInstalacao& falha) {
            QVERIFY2(falha.mensagem().contains(nomeExecutavel("painel-modulo-demo")), qPrintable(falha.mensagem()));
            // The message names both the missing module and the path it was to be copied to, in
            // native separators.
            QVERIFY2(falha.mensagem().contains(QDir::toNativeSeparators(destino.filePath("ELOVIA3/ACADEMICO.EXE"))),
                     qPrintable(falha.mensagem()));
        }
        // Nothing may remain in the destination, not even the ELOVIA3 folder.
        QCOMPARE(conteudoDe(destino.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TesteInstalador)
#include "tst_instalador.moc"
