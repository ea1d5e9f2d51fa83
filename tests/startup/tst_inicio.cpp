// The start-up sequence against real installations made by the installation tool.
#include "data/banco_dados.h"
#include "instalacao_demo.h"
#include "platform/arquivos.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "plataforma_teste.h"
#include "startup/atualizacoes.h"
#include "startup/estado.h"
#include "startup/inicio.h"
#include "startup/registro_escola.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <thread>

using namespace painel;

namespace {

// The year given to the demo installation and start-up; marcadorEsperado lists every year from
// 2000 up to it.
constexpr int Ano = 2026;
// The title of the notice counted in the test where the local folder cannot be reached.
const QString Titulo76 = QStringLiteral("ATENÇÃO, ISTO É MUITO IMPORTANTE.");
// Logical paths of the operations database, the school's main database, and the template that
// missing operations tables are restored from.
const QString Operacoes = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\MSDOS7.MDB");
const QString Principal = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB");
const QString Modelo = QStringLiteral("C:\\ELOVIA3\\XMSDOS7.MDB");
// Stored with SEQUENCIA 1 and 2 in this order; entidades() must read back exactly this list after
// a restore.
const QStringList EntidadesDoModelo{QStringLiteral("SEDE"), QStringLiteral("ANEXO")};

// The demo installation, whose template's ENTIDADES gets rows, so that a restored table shows it
// took them, once.
struct Instalacao : teste::InstalacaoDemo {
    // Only the template receives the rows, so any rows in the operations ENTIDADES after start-up
    // came from a restore.
    Instalacao() : InstalacaoDemo(Ano) {
        BancoDados modelo = BancoDados::abrir(Modelo);
        for (int i = 0; i < EntidadesDoModelo.size(); ++i)
            modelo.executar(QStringLiteral("INSERT INTO ENTIDADES (NOMES, SEQUENCIA) VALUES (?, ?)"),
                            {Valor(EntidadesDoModelo[i]), Valor(i + 1)});
    }
};

// The names of ENTIDADES in stored order.
QStringList entidades(const QString& banco) {
    QStringList nomes;
    Registros r = BancoDados::abrir(banco).abrirRegistros(QStringLiteral("ENTIDADES"));
    for (; !r.eof(); r.moverProximo())
        nomes << r.campo(QStringLiteral("NOMES")).texto();
    return nomes;
}

// The demo start-up for the same year, plus a count of shown messages by title, for tests that
// need how often a notice appeared.
struct Partida : teste::PartidaDemo {
    Partida() : PartidaDemo(Ano) {}
    int mensagensCom(const QString& titulo) const {
        int n = 0;
        for (const auto& m : plataforma.mensagens)
            n += m.titulo == titulo;
        return n;
    }
};

// Drops the table by its quoted name, so that start-up finds it missing.
void excluirTabela(const QString& banco, const QString& tabela) {
    BancoDados::abrir(banco).executar(QStringLiteral("DROP TABLE \"%1\"").arg(tabela));
}

// Builds the lines start-up is expected to write to ID_DESPESAS.TXT: two fixed SIM lines, then one
// line per year from 2000 to Ano, SIM from primeiroAnoComTabela on. With 2023 that gives 23 NAO
// lines (2000 to 2022) and 4 SIM lines (2023 to 2026).
QStringList marcadorEsperado(int primeiroAnoComTabela) {
    QStringList linhas{QStringLiteral("\"DESPESASEXTRAS SIM\""), QStringLiteral("\"DESPESASEXTRASCEJA SIM\"")};
    for (int ano = 2000; ano <= Ano; ++ano)
        linhas << QStringLiteral("\"%1 %2\"").arg(ano).arg(ano >= primeiroAnoComTabela ? "SIM" : "NAO");
    return linhas;
}

// Every text field of every table of ours in the database at `caminho`.
std::vector<std::pair<QString, QString>> camposDeTexto(const QString& caminho) {
    std::vector<std::pair<QString, QString>> campos;
    // Tables marked sistema are skipped; each Texto or Memorando field is listed as a (table,
    // field) pair.
    for (const DefinicaoTabela& t : BancoDados::abrir(caminho).tabelas())
        if (!t.sistema)
            for (const DefinicaoCampo& c : t.campos)
                if (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memorando)
                    campos.emplace_back(t.nome, c.nome);
    return campos;
}

// Spoils the first page of a table's b-tree in the file: the database opens, the table does not.
void danificarTabela(const QString& banco, const QString& tabela) {
    int pagina = 0;
    {
        // The root page number comes from sqlite_schema; the inner block closes the record set and
        // the database before the file is opened raw.
        Registros raiz = BancoDados::abrir(banco).abrirRegistros(
            QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = '%1'").arg(tabela));
        pagina = raiz.campo(0).texto().toInt();
    }
    // Page 1 holds the file header and schema, so a root page above 1 keeps the write below inside
    // the table.
    QVERIFY(pagina > 1);
    QFile arquivo(caminhos::paraHost(banco));
    QVERIFY(arquivo.open(QIODevice::ReadWrite));
    // Bytes 16 and 17 of the SQLite file header hold the page size, big-endian.
    const QByteArray cabecalho = arquivo.read(18);
    const int codigoTamanho = uchar(cabecalho[16]) << 8 | uchar(cabecalho[17]);  // page size; 1 is 65536
    const int tamanho = codigoTamanho == 1 ? 65536 : codigoTamanho;
    // Pages are numbered from 1, so page N starts at (N-1) times the page size; with 4096-byte
    // pages, page 3 starts at 8192.
    QVERIFY(arquivo.seek(qint64(pagina - 1) * tamanho));
    // Filling the first 8 bytes of the b-tree page, its type byte among them, spoils that page
    // header while the rest of the file stays readable.
    QCOMPARE(arquivo.write(QByteArray(8, '\xFF')), qint64(8));
}

QByteArray conteudoHost(const QString& logico) {
    QFile f(caminhos::paraHost(logico));
    // A file that cannot be opened yields an empty array, so a missing file compares as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Each test builds a fresh Instalacao and one or more Partida objects, runs the start-up, then
// checks the Estado, the messages the platform recorded and the files left behind.
class TstInicio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The unchanged demo must reach the menu with every table open and every derived path and
    // marker filled in.
    void caminhoPrincipalMostraOMenu() {
        Instalacao inst;
        Partida p;
        p.executar();

        QVERIFY(p.menuMostrado());
        QVERIFY(!p.encerrou);
        const Estado& e = p.estado;
        QCOMPARE(e.NomeComputador, QStringLiteral("MICRO01"));
        QCOMPARE(e.CaminhoBase, QStringLiteral("C:\\"));
        QCOMPARE(e.PastaEscola, QStringLiteral("ESCOLA1"));
        QCOMPARE(e.ConfigInicio[14], QStringLiteral("ESCOLA1"));
        QVERIFY(e.ConfigInicio[0].isEmpty());
        QCOMPARE(e.PastaEmergencia, QStringLiteral("C:\\ELOVIA\\EMERGENCIA\\"));
        QCOMPARE(e.PastaTransporte, QStringLiteral("C:\\ELOVIA\\TRANSPORTE\\"));
        QVERIFY(arquivos::existePasta(e.PastaEmergencia));
        QVERIFY(arquivos::existePasta(e.PastaTransporte));
        QVERIFY(e.TabelaOperadores.aberto() && e.TabelaAuditoria.aberto() && e.TabelaConfiguracao.aberto() &&
                e.TabelaEntidades.aberto() && e.TabelaProgramas.aberto());

        // Every CONFIGURACAO row in table order, and the set left past its last row.
        Registros conf = BancoDados::abrir(Operacoes).abrirRegistros(QStringLiteral("CONFIGURACAO"));
        int n = 0;
        for (; !conf.eof(); conf.moverProximo())
            QCOMPARE(e.ParametrosAvancados[size_t(++n)], conf.campo(0));
        // The demo table has 135 rows, so index 136 is the first slot never written and must still
        // be null. The table is left at eof because start-up read it to the end.
        QCOMPARE(n, 135);
        QVERIFY(e.ParametrosAvancados[136].nulo());
        QVERIFY(e.TabelaConfiguracao.eof());

        // Exactly one line, the start stamp; any extra line would mean a step logged an error.
        QCOMPARE(texto::lerLinhas(local::Erros), QStringList{QStringLiteral("inicio em 04/03/2026 08:30:15")});
        // With 2023, the expected marker reads NAO for 2000 to 2022 and SIM for 2023 to 2026.
        QCOMPARE(texto::lerLinhas(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ID_DESPESAS.TXT")), marcadorEsperado(2023));

        // First start on this computer: the colour notice, and the record written.
        QCOMPARE(p.mensagensCom(QStringLiteral("Corvana Sistemas")), 1);
        QCOMPARE(p.estado.ModoCores, 1);
        // The record holds five bytes: the mode, then spaces.
        QCOMPARE(conteudoHost(local::Video), QByteArray("1    "));
    }

    // A maintenance code of 0 would be the leading number of every text that is not a number:
    // it is not taken, and the error log says so.
    void codigoDeManutencaoInvalidoNoLog() {
        Instalacao inst;
        // PAINEL.INI gets Ligar2 = 0 before start-up, and start-up must refuse it.
        QVERIFY(GravarIni(QStringLiteral("SERVICO"), QStringLiteral("Ligar2"), QStringLiteral("0"),
                          QStringLiteral("C:\\ELOVIA3\\PAINEL.INI")));
        Partida p;
        p.executar();

        QVERIFY(p.menuMostrado());
        // Slot 1 keeps 48 instead of taking the 0 from the INI.
        QCOMPARE(p.estado.Instalacao.codigosManutencaoLigar[1], 48);
        const QStringList log = texto::lerLinhas(local::Erros);
        // Exactly two lines: the start stamp and one line naming the refused key and value.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0], QStringLiteral("inicio em 04/03/2026 08:30:15"));
        QVERIFY2(log[1].contains(QStringLiteral("Ligar2=0")), qPrintable(log[1]));
    }

    void segundaPartidaNaoMexeNoBancoPrincipal() {
        Instalacao inst;
        Partida().executar();
        texto::acrescentarLinha(local::Erros, QStringLiteral("linha de outro dia"));
        // Comparing the raw bytes of ARQUIVO.MDB catches any write, even one that leaves the data
        // equal.
        const QByteArray antes = conteudoHost(Principal);

        Partida p;
        p.executar();
        QVERIFY(p.menuMostrado());
        // No messages at all; the colour notice came only on the first start, which wrote the
        // record.
        QVERIFY(p.plataforma.mensagens.empty());
        QCOMPARE(conteudoHost(Principal), antes);
        QCOMPARE(texto::lerLinhas(local::Erros).size(), 2);
    }

    // A missing INICIO.DAD gets the short notice; every other broken school configuration gets the
    // long one.
    void semConfiguracaoMostraAvisoESai_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("aviso");
        const QString semInicio = QStringLiteral("ATENÇÃO, PRECISO DA CONFIGURAÇÃO DA ESCOLA.");
        const QString semEmpresa = QStringLiteral(
            "ATENÇÃO, PRECISO DA CONFIGURAÇÃO DA ESCOLA OU ACIONE O INSTALADOR QUE ESTÁ NO SERVIDOR NA PASTA "
            "SETUPV6 OU CHAME CORVANA SISTEMAS");
        QTest::newRow("sem INICIO.DAD") << "sem inicio" << semInicio;
        QTest::newRow("INICIO.DAD vazio") << "inicio vazio" << semEmpresa;
        QTest::newRow("pasta da escola inexistente") << "pasta errada" << semEmpresa;
        // The same school reached from outside its folder is refused, not followed.
        QTest::newRow("pasta da escola fora da instalação") << "pasta fora" << semEmpresa;
        QTest::newRow("EMPRESA sem linhas") << "empresa vazia" << semEmpresa;
        QTest::newRow("ESCOLA.MDB danificado") << "escola danificada" << semEmpresa;
    }
    void semConfiguracaoMostraAvisoESai() {
        QFETCH(QString, caso);
        QFETCH(QString, aviso);
        Instalacao inst;
        // INICIO.DAD names the school folder and ESCOLA.MDB holds its EMPRESA record; each case
        // spoils one of the two.
        const QString inicio = QStringLiteral("C:\\ELOVIA3\\E3BASICO\\INICIO.DAD");
        const QString escola = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB");
        if (caso == QLatin1String("sem inicio"))
            arquivos::excluir(inicio);
        else if (caso == QLatin1String("inicio vazio"))
            texto::gravarLinhas(inicio, {});
        else if (caso == QLatin1String("pasta errada"))
            texto::gravarLinhas(inicio, {QStringLiteral("ESCOLA9")});
        else if (caso == QLatin1String("pasta fora"))
            texto::gravarLinhas(inicio, {QStringLiteral("..\\ELOVIA3\\ESCOLA1")});
        else if (caso == QLatin1String("empresa vazia"))
            BancoDados::abrir(escola).executar(QStringLiteral("DELETE FROM EMPRESA"));
        else
            texto::gravarLinhas(escola, {QStringLiteral("isto não é um banco de dados")});

        Partida p;
        p.executar();
        // Exactly one text is shown, the expected notice.
        QCOMPARE(p.plataforma.textosMostrados(), QStringList{aviso});
        QCOMPARE(p.plataforma.mensagens.front().titulo, QStringLiteral("CORVANA"));
        QVERIFY(!p.menuMostrado());
        // BancoOperacoes tests false, so the operations database was never opened.
        QVERIFY(!p.estado.BancoOperacoes);
    }

    void pastaLocalInacessivelAvisaACadaPassoESegue() {
        // The program lives on F:; C: points at a folder that does not exist, so C:\ELOVIA cannot
        // be made and every step that needs it fails with 76.
        Instalacao inst;
        // C maps to a host folder that does not exist, and F maps to the real installation.
        caminhos::definirUnidades(QStringLiteral("C=%1;F=%2").arg(inst.raiz.filePath(QStringLiteral("sem/c")), inst.unidadeC));
        Partida p;
        // With the program on F, CaminhoBase becomes F:\, while the local folder still points at
        // C:.
        p.plataforma.programa = QStringLiteral("F:\\ELOVIA3");
        p.executar();

        QCOMPARE(p.estado.CaminhoBase, QStringLiteral("F:\\"));
        QVERIFY(p.menuMostrado());
        // Step 3 (the folder), step 9 (the log) and step 19 (the colour record).
        QCOMPARE(p.mensagensCom(Titulo76), 3);
        // The first notice is critical, yet start-up goes on to the menu.
        QCOMPARE(p.plataforma.mensagens.front().icone, Icone::Critico);
        QVERIFY(p.estado.TabelaOperadores.aberto());
    }

    void tabelaAusenteVemDoModelo_data() {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("ENTIDADES") << "ENTIDADES";
        QTest::newRow("PROGRAMAS_E_SECOES") << "PROGRAMAS_E_SECOES";
    }
    // These two tables are restored from the template; the next test covers the tables whose
    // absence ends the start-up instead.
    void tabelaAusenteVemDoModelo() {
        QFETCH(QString, tabela);
        Instalacao inst;
        excluirTabela(Operacoes, tabela);
        // The tables that stayed refuse the empty text, as an older database may.
        {
            BancoDados banco = BancoDados::abrir(Operacoes);
            // Every text field of the remaining tables is made to refuse empty text, so the checks
            // below prove start-up relaxed all of them.
            for (const auto& [t, c] : camposDeTexto(Operacoes))
                banco.permitirVazio(t, c, false);
        }
        Partida p;
        p.executar();

        QVERIFY(p.menuMostrado());
        BancoDados banco = BancoDados::abrir(Operacoes);
        QVERIFY(banco.existeTabela(tabela));
        // The same row count as the template shows the restore copied the rows, including the ones
        // seeded into ENTIDADES.
        QCOMPARE(banco.abrirRegistros(tabela).quantidade(), BancoDados::abrir(Modelo).abrirRegistros(tabela).quantidade());
        // Every text field of the database accepts the empty text now, not only the restored ones.
        const auto campos = camposDeTexto(Operacoes);
        QSet<QString> tabelas;
        for (const auto& campo : campos)
            tabelas.insert(campo.first);
        // Makes sure the two tables are really listed, so the loop below cannot pass with nothing
        // to check.
        QVERIFY(tabelas.contains(QStringLiteral("ACESSO")) && tabelas.contains(QStringLiteral("MANTENEDORAS")));
        for (const auto& [t, c] : campos) {
            const auto definicoes = banco.tabela(t).campos;
            // Looks up the field's definition by name in the table read again after start-up.
            const auto campo = std::find_if(definicoes.begin(), definicoes.end(),
                                            [&](const DefinicaoCampo& d) { return d.nome == c; });
            QVERIFY2(campo->permiteVazio, qPrintable(t + u'.' + c));
        }
        // And a write says the same: a maintainer with every text empty is stored.
        Registros mantenedoras = banco.abrirRegistros(QStringLiteral("MANTENEDORAS"));
        // A new MANTENEDORAS row gets empty text in every Texto field; atualizar has to store it.
        mantenedoras.adicionarNovo();
        for (const DefinicaoCampo& c : banco.tabela(QStringLiteral("MANTENEDORAS")).campos)
            if (c.tipo == TipoCampo::Texto)
                mantenedoras.definir(c.nome, Valor(QStringLiteral("")));
        mantenedoras.atualizar();
        // The Estado's handle for whichever table was restored must be open.
        QVERIFY(tabela == QLatin1String("ENTIDADES") ? p.estado.TabelaEntidades.aberto() : p.estado.TabelaProgramas.aberto());
    }

    // ACESSO, AUDITORIA and CONFIGURACAO are never restored; ENTIDADES is, unless the template
    // lacks it too.
    void tabelaSemRestauroEncerraComAviso_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<bool>("tambemNoModelo");
        QTest::newRow("ACESSO") << "ACESSO" << false;
        QTest::newRow("AUDITORIA") << "AUDITORIA" << false;
        QTest::newRow("CONFIGURACAO") << "CONFIGURACAO" << false;
        QTest::newRow("ENTIDADES sem modelo") << "ENTIDADES" << true;
    }
    void tabelaSemRestauroEncerraComAviso() {
        QFETCH(QString, tabela);
        QFETCH(bool, tambemNoModelo);
        Instalacao inst;
        excluirTabela(Operacoes, tabela);
        if (tambemNoModelo)
            excluirTabela(Modelo, tabela);
        Partida p;
        p.executar();

        QVERIFY(p.encerrou);
        QVERIFY(!p.menuMostrado());
        // One message only, naming both the table and the operations database.
        QCOMPARE(p.plataforma.mensagens.size(), size_t(1));
        const QString aviso = p.plataforma.mensagens.front().texto;
        QVERIFY2(aviso.contains(tabela) && aviso.contains(QStringLiteral("MSDOS7.MDB")), qPrintable(aviso));
        // The table is still missing, so the failed restore created nothing.
        QVERIFY(!BancoDados::abrir(Operacoes).existeTabela(tabela));
    }

    // A database still in the old engine's format: the start-up names it and the importer, and ends.
    void bancoDoAccessEncerraComAviso_data() {
        QTest::addColumn<QString>("banco");
        QTest::newRow("escola") << QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB");
        QTest::newRow("operações") << Operacoes;
    }
    void bancoDoAccessEncerraComAviso() {
        QFETCH(QString, banco);
        Instalacao inst;
        QFile jet(caminhos::paraHost(banco));
        QVERIFY(jet.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A 4096-byte file of zeros with the old engine's signature text at offset 4 replaces the
        // database.
        QByteArray cabecalho(4096, '\0');
        cabecalho.replace(4, 15, "Standard Jet DB");
        jet.write(cabecalho);
        jet.close();
        Partida p;
        p.executar();

        QVERIFY(p.encerrou);
        QVERIFY(!p.menuMostrado());
        // The notice names the database by the exact logical path the data row gives.
        QCOMPARE(p.plataforma.textosMostrados(),
                 QStringList{QStringLiteral("O banco %1 ainda está no formato do Access. Converta a instalação com "
                                            "painel-importar.").arg(banco)});
    }

    // Each row gives what the colour record holds before start-up, the mode start-up must read
    // from it, and whether the notice, with a rewrite to 1, follows.
    void registroDeCores_data() {
        QTest::addColumn<QByteArray>("guardado");
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("2") << QByteArray("2    ") << 2 << false;
        // Empty and non-numeric contents both count as 0: they ask, end in mode 1 and get the
        // record rewritten.
        QTest::newRow("vazio") << QByteArray() << 1 << true;
        QTest::newRow("texto") << QByteArray("abc  ") << 1 << true;
        // Only a value of 0 asks; a fraction is not 0, and a huge value does not overflow.
        QTest::newRow("fração") << QByteArray("0.6  ") << 0 << false;
        // Values outside int's range clamp to its limits instead of wrapping: 9e99 becomes INT_MAX
        // and -3e9 becomes INT_MIN.
        QTest::newRow("enorme") << QByteArray("9e99 ") << std::numeric_limits<int>::max() << false;
        QTest::newRow("enorme negativo") << QByteArray("-3e9 ") << std::numeric_limits<int>::min() << false;
    }
    void registroDeCores() {
        QFETCH(QByteArray, guardado);
        QFETCH(int, modo);
        QFETCH(bool, aviso);
        Instalacao inst;
        // The local folder must exist before the record can be planted in it.
        QDir().mkpath(caminhos::paraHost(local::Pasta));
        QFile f(caminhos::paraHost(local::Video));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(guardado);
        f.close();

        Partida p;
        p.executar();
        QCOMPARE(p.estado.ModoCores, modo);
        QCOMPARE(p.mensagensCom(QStringLiteral("Corvana Sistemas")), aviso ? 1 : 0);
        // Without a notice, the record is left byte for byte as it was planted.
        QCOMPARE(conteudoHost(local::Video), aviso ? QByteArray("1    ") : guardado);
    }

    void registroDeCoresIlegivelContaComoZero() {
        Instalacao inst;
        // A folder where the record file should be: it can be neither read nor written.
        QDir().mkpath(caminhos::paraHost(local::Video));
        Partida p;
        p.executar();
        // An unreadable record acts like 0: the notice still shows and start-up reaches the menu.
        QCOMPARE(p.mensagensCom(QStringLiteral("Corvana Sistemas")), 1);
        QVERIFY(p.menuMostrado());
    }

    void pastaDeDadosForaDaInstalacaoNaoAbreBancos() {
        // Entry 14 of the school record names the data folder; one that leads outside the
        // installation opens nothing there, and the menu still comes.
        Instalacao inst;
        {
            BancoDados escola = BancoDados::abrir(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB"));
            Registros empresa = escola.abrirRegistros(QStringLiteral("EMPRESA"));
            empresa.editar();
            // Field 14 is written through codificarEmpresa, as the extra fields are in
            // arranjosParamNoSeuFim.
            empresa.definir(14, Valor(codificarEmpresa(QStringLiteral("..\\ELOVIA3\\ESCOLA1"))));
            empresa.atualizar();
        }
        Partida p;
        p.executar();
        QVERIFY(p.menuMostrado());
        // No operations database, no open table and no ID marker, yet the menu still came.
        QVERIFY(!p.estado.BancoOperacoes);
        QVERIFY(!p.estado.TabelaOperadores.aberto());
        QVERIFY(!arquivos::existe(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ID_DESPESAS.TXT")));
    }

    // DESPESASEXTRASCEJA already has an ID column, so the marker reads NAO for it and the column
    // is not added again.
    void atualizacaoIDComTabelaQueJaTemID() {
        Instalacao inst;
        BancoDados::abrir(Principal).executar(QStringLiteral("ALTER TABLE DESPESASEXTRASCEJA ADD COLUMN ID LONG"));
        Partida p;
        p.executar();
        const QStringList linhas = texto::lerLinhas(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ID_DESPESAS.TXT"));
        QCOMPARE(linhas.value(0), QStringLiteral("\"DESPESASEXTRAS SIM\""));
        QCOMPARE(linhas.value(1), QStringLiteral("\"DESPESASEXTRASCEJA NAO\""));
        int ids = 0;
        // Exactly one column named ID must remain.
        for (const DefinicaoCampo& c : BancoDados::abrir(Principal).tabela(QStringLiteral("DESPESASEXTRASCEJA")).campos)
            ids += c.nome == QLatin1String("ID");
        QCOMPARE(ids, 1);
    }

    void idNumeraAsLinhasNaOrdemGuardada() {
        Instalacao inst;
        Partida().executar();
        // The IDs must run 1, 2, 3 in the order the rows are read, one per row.
        Registros r = BancoDados::abrir(Principal).abrirRegistros(QStringLiteral("DESPESASEXTRAS%1").arg(Ano));
        QVERIFY(r.quantidade() > 0);
        for (int esperado = 1; !r.eof(); r.moverProximo(), ++esperado)
            QCOMPARE(r.campo(QStringLiteral("ID")).texto(), QString::number(esperado));
    }

    // Two start-ups on separate threads face the same missing ENTIDADES and the same unnumbered
    // tables. Both must reach the menu without doubling an ID column or the restored rows.
    void duasPartidasAoMesmoTempo() {
        Instalacao inst;
        excluirTabela(Operacoes, QStringLiteral("ENTIDADES"));
        Partida a, b;
        std::thread outra([&] { b.executar(); });
        a.executar();
        outra.join();

        QVERIFY(a.menuMostrado());
        QVERIFY(b.menuMostrado());
        BancoDados principal = BancoDados::abrir(Principal);
        for (const QString& tabela : {QStringLiteral("DESPESASEXTRAS"), QStringLiteral("DESPESASEXTRASCEJA"),
                                      QStringLiteral("DESPESASEXTRAS%1").arg(Ano)}) {
            int ids = 0;
            for (const DefinicaoCampo& c : principal.tabela(tabela).campos)
                ids += c.nome == QLatin1String("ID");
            QCOMPARE(ids, 1);
        }
        QCOMPARE(entidades(Operacoes), EntidadesDoModelo);
        // Whichever start wrote the marker last, it lists every table once.
        QCOMPARE(texto::lerLinhas(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ID_DESPESAS.TXT")).size(), 2 + Ano - 2000 + 1);
    }

    // An empty computer name from the platform is replaced by DEFAULT, and start-up goes on.
    void nomeDoComputadorVazioEhDEFAULT() {
        Instalacao inst;
        Partida p;
        p.plataforma.computador = QString();
        p.executar();
        QCOMPARE(p.estado.NomeComputador, QStringLiteral("DEFAULT"));
        QVERIFY(p.menuMostrado());
    }

    // The program folder as the real platform gives it: the executable's folder, resolved, made
    // logical. Only a program on a network share path leaves both folders unmade.
    void pastasDeEmergenciaETransporte_data() {
        QTest::addColumn<QString>("chave");   // what the installation is mapped as
        QTest::addColumn<bool>("porLink");    // mapped through a symbolic link to it
        QTest::addColumn<QString>("caminhoBase");
        QTest::newRow("unidade") << "F" << false << "F:\\";
        QTest::newRow("compartilhamento") << "\\\\SERVIDOR\\C" << false << "\\\\SERVIDOR\\C\\";
        QTest::newRow("compartilhamento por link simbólico") << "\\\\SERVIDOR\\C" << true << "\\\\SERVIDOR\\C\\";
    }
    void pastasDeEmergenciaETransporte() {
        QFETCH(QString, chave);
        QFETCH(bool, porLink);
        QFETCH(QString, caminhoBase);
        Instalacao inst;
        QString mapeada = inst.unidadeC;
        if (porLink) {
            // canonicalFilePath resolves links, so the program path reaches paraLogico as the real
            // folder, not as the link.
            mapeada = inst.raiz.filePath(QStringLiteral("link"));
            if (!QFile::link(inst.unidadeC, mapeada))
                QSKIP("no symbolic links here");
        }
        caminhos::definirUnidades(
            QStringLiteral("C=%1;%2=%3").arg(inst.raiz.filePath(QStringLiteral("local")), chave, mapeada));
        // C: points at a separate empty folder, so folders found under unidadeC can only have come
        // through the mapped base.
        QDir().mkpath(inst.raiz.filePath(QStringLiteral("local")));
        Partida p;
        p.plataforma.programa =
            caminhos::paraLogico(QFileInfo(inst.unidadeC + QStringLiteral("/ELOVIA3")).canonicalFilePath());
        p.executar();

        QVERIFY(p.menuMostrado());
        QCOMPARE(p.estado.CaminhoBase, caminhoBase);
        const bool compartilhamento = caminhoBase.startsWith(QStringLiteral("\\\\"));
        // On a share, both paths stay empty and nothing is made; on a drive, both are set and both
        // folders exist.
        QCOMPARE(p.estado.PastaEmergencia.isEmpty(), compartilhamento);
        QCOMPARE(p.estado.PastaTransporte.isEmpty(), compartilhamento);
        QCOMPARE(QFileInfo::exists(inst.unidadeC + QStringLiteral("/ELOVIA/EMERGENCIA")), !compartilhamento);
        QCOMPARE(QFileInfo::exists(inst.unidadeC + QStringLiteral("/ELOVIA/TRANSPORTE")), !compartilhamento);
        QVERIFY(p.estado.TabelaOperadores.aberto());
    }

    // A school record with more fields than entries and a CONFIGURACAO with more rows than
    // parameters: the entries are filled to their end, the step that runs past it stops there,
    // and nothing beyond is written.
    void arranjosParamNoSeuFim() {
        Instalacao inst;
        const QString escola = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB");
        {
            BancoDados banco = BancoDados::abrir(escola);
            // Eight extra EMPRESA fields, numbered 16 to 23, bring the record to 24 fields.
            for (int i = 16; i <= 23; ++i) {
                DefinicaoCampo extra;
                extra.nome = QStringLiteral("EXTRA%1").arg(i);
                extra.tamanho = 50;
                banco.acrescentarCampo(QStringLiteral("EMPRESA"), extra);
            }
            Registros empresa = banco.abrirRegistros(QStringLiteral("EMPRESA"));
            QCOMPARE(empresa.numeroCampos(), 24);
            empresa.editar();
            for (int i = 16; i <= 23; ++i)
                empresa.definir(i, Valor(codificarEmpresa(QStringLiteral("CAMPO %1").arg(i))));
            empresa.atualizar();

            Registros conf = BancoDados::abrir(Operacoes).abrirRegistros(QStringLiteral("CONFIGURACAO"));
            // CONFIGURACAO grows to 205 rows, with P<n> in row n, past the parameters' last index,
            // 200.
            for (int linha = conf.quantidade() + 1; linha <= 205; ++linha) {
                conf.adicionarNovo();
                conf.definir(0, Valor(QStringLiteral("P%1").arg(linha)));
                conf.atualizar();
            }
        }
        Partida p;
        p.executar();

        QVERIFY(p.menuMostrado());
        const Estado& e = p.estado;
        QCOMPARE(e.ConfigInicio[14], QStringLiteral("ESCOLA1"));
        // Entries 16 to 20 take the extra fields; fields 21 to 23 have no entry to land in.
        for (int i = 16; i <= 20; ++i)
            QCOMPARE(e.ConfigInicio[size_t(i)], QStringLiteral("CAMPO %1").arg(i));
        // Slot 0 is never filled, so row 1 maps to index 1 and row 200 to index 200.
        QVERIFY(e.ParametrosAvancados[0].nulo());
        QCOMPARE(e.ParametrosAvancados[200].texto(), QStringLiteral("P200"));
        // Step 18 stopped on row 201 instead of running to the end of the table.
        QVERIFY(!e.TabelaConfiguracao.eof());
        QCOMPARE(e.TabelaConfiguracao.campo(0).texto(), QStringLiteral("P201"));
        QCOMPARE(e.NomeComputador, QStringLiteral("MICRO01"));
    }

    // Two start-ups race on a missing table: the other one copies it from the template between
    // this one's failed open and its own copy, which then fails. The step is tried again and finds
    // the table; nothing ends and the rows are not doubled.
    void restauroFeitoPorOutraPartidaNoMeioDoCaminho() {
        Instalacao inst;
        excluirTabela(Operacoes, QStringLiteral("ENTIDADES"));
        int outras = 0;
        Partida p;
        p.antesDeRestaurar = [&] {
            ++outras;
            Estado outra;
            // An Estado with only the base path and the school folder is enough for
            // restaurarTabela to reach the same databases.
            outra.CaminhoBase = QStringLiteral("C:\\");
            outra.ConfigInicio[14] = QStringLiteral("ESCOLA1");
            restaurarTabela(outra, QStringLiteral("ENTIDADES"));
        };
        p.executar();

        // The hook ran once, so the retried step found the table instead of restoring it again.
        QCOMPARE(outras, 1);
        QVERIFY(!p.encerrou);
        QVERIFY(p.menuMostrado());
        QCOMPARE(p.mensagensCom(QStringLiteral("CORVANA")), 0);
        QVERIFY(p.estado.TabelaEntidades.aberto());
        // Two rows, the template's, show that the rows were not copied twice.
        QCOMPARE(p.estado.TabelaEntidades.quantidade(), int(EntidadesDoModelo.size()));
        QCOMPARE(entidades(Operacoes), EntidadesDoModelo);
    }

    // A damaged CONFIGURACAO fails step 14 with an error other than a missing table; the missing
    // ENTIDADES of step 15 is still restored under its own name.
    void passo14FalhoNaoApagaONomeDaTabelaARestaurar() {
        Instalacao inst;
        excluirTabela(Operacoes, QStringLiteral("ENTIDADES"));
        // Only CONFIGURACAO's root page is spoiled, so the database still opens and the other
        // tables stay readable.
        danificarTabela(Operacoes, QStringLiteral("CONFIGURACAO"));
        Partida p;
        p.executar();

        // CONFIGURACAO stays closed, yet start-up neither ends nor loses ENTIDADES' name for the
        // restore.
        QVERIFY(!p.estado.TabelaConfiguracao.aberto());
        QVERIFY2(!p.encerrou, qPrintable(p.plataforma.textosMostrados().join(u'\n')));
        QVERIFY(p.menuMostrado());
        QVERIFY(p.estado.TabelaEntidades.aberto());
        QVERIFY(BancoDados::abrir(Operacoes).existeTabela(QStringLiteral("ENTIDADES")));
    }
};

QTEST_GUILESS_MAIN(TstInicio)
#include "tst_inicio.moc"
