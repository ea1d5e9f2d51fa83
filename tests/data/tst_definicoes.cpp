/*
 * Covers how table definitions are read and written. Declared column types map to a TipoCampo with
 * a size and attributes. criarTabela and acrescentarCampo build tables and auto-increment
 * counters. permitirVazio sets a field's allow-empty flag. copiarTabela carries a table and its
 * definitions into another database. Through initTestCase_data and init each slot runs once per
 * engine row, on a file and on a test-server schema; slots that depend on SQLite objects skip the
 * server row. coluna and campo are local helpers for reading query results and field definitions.
 */
#include "banco_teste.h"

#include <QDir>
#include <QFile>

using namespace painel;

// Needed so TipoCampo can be a column of the QTest data table in tiposETamanhos_data.
Q_DECLARE_METATYPE(painel::TipoCampo)

namespace {

// Reads field 0 of each row from where the set opens, with no moverPrimeiro. It takes SQL rather
// than a table name and relies on eof being true at once when there are no rows.
QStringList coluna(BancoDados& banco, const QString& sql) {
    Registros r = banco.abrirRegistros(sql);
    QStringList valores;
    for (; !r.eof(); r.moverProximo()) valores << r.campo(0).texto();
    return valores;
}

// Matches the name exactly, case included, unlike the table lookups. It raises CampoNaoEncontrado
// with the name when no field matches.
const DefinicaoCampo& campo(const DefinicaoTabela& def, const QString& nome) {
    for (const auto& c : def.campos)
        if (c.nome == nome) return c;
    throw Erro(erros::CampoNaoEncontrado, nome);
}

}  // namespace

// Every test runs on a database file and on a schema of the test server.
class TesteDefinicoes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { motoresDeTeste(); }
    // Sets motorDeTeste before any BancoTeste of the slot is built, so pastaDoMotor picks the
    // engine of the current row.
    void init() { DEFINIR_MOTOR_DA_LINHA(); }

    void tiposETamanhos_data() {
        QTest::addColumn<QString>("declarado");
        QTest::addColumn<TipoCampo>("tipo");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("atributos");
        // Fixed-width kinds report their byte size, LONGTEXT, LONGBINARY and bare TEXT report 0,
        // and COUNTER and INTEGER PRIMARY KEY carry AtributoAutoIncremento.
        QTest::newRow("TEXT(50)") << "TEXT(50)" << TipoCampo::Texto << 50 << 0;
        QTest::newRow("LONGTEXT") << "LONGTEXT" << TipoCampo::Memorando << 0 << 0;
        QTest::newRow("LONG") << "LONG" << TipoCampo::Longo << 4 << 0;
        QTest::newRow("SHORT") << "SHORT" << TipoCampo::Inteiro << 2 << 0;
        QTest::newRow("BYTE") << "BYTE" << TipoCampo::Byte << 1 << 0;
        QTest::newRow("BIT") << "BIT" << TipoCampo::Booleano << 1 << 0;
        QTest::newRow("CURRENCY") << "CURRENCY" << TipoCampo::Moeda << 8 << 0;
        QTest::newRow("SINGLE") << "SINGLE" << TipoCampo::Simples << 4 << 0;
        QTest::newRow("DOUBLE") << "DOUBLE" << TipoCampo::Duplo << 8 << 0;
        QTest::newRow("DATETIME") << "DATETIME" << TipoCampo::Data << 8 << 0;
        QTest::newRow("LONGBINARY") << "LONGBINARY" << TipoCampo::Binario << 0 << 0;
        QTest::newRow("COUNTER") << "COUNTER" << TipoCampo::Longo << 4 << AtributoAutoIncremento;
        QTest::newRow("INTEGER PRIMARY KEY") << "INTEGER PRIMARY KEY" << TipoCampo::Longo << 4 << AtributoAutoIncremento;
        // These rows use type names outside that set, each mapped to the nearest kind; for example
        // VARCHAR(40) becomes Texto of 40 and NUMERIC(10,2) becomes Duplo of 8.
        QTest::newRow("other's VARCHAR(40)") << "VARCHAR(40)" << TipoCampo::Texto << 40 << 0;
        QTest::newRow("other's TEXT") << "TEXT" << TipoCampo::Memorando << 0 << 0;
        QTest::newRow("other's INTEGER") << "INTEGER" << TipoCampo::Longo << 4 << 0;
        QTest::newRow("other's REAL") << "REAL" << TipoCampo::Duplo << 8 << 0;
        QTest::newRow("other's NUMERIC") << "NUMERIC(10,2)" << TipoCampo::Duplo << 8 << 0;
        // A column with no declared type at all falls back to Binario of size 0.
        QTest::newRow("no type") << "" << TipoCampo::Binario << 0 << 0;
    }
    void tiposETamanhos() {
        QFETCH(QString, declarado);
        QFETCH(TipoCampo, tipo);
        QFETCH(int, tamanho);
        QFETCH(int, atributos);
        // Only SQLite turns INTEGER PRIMARY KEY into a rowid alias that counts, so those rows
        // cannot hold on the server.
        if (BancoTeste::noServidor() && declarado.contains(QLatin1String("PRIMARY KEY")))
            QSKIP("SQLite's rowid alias");
        // ANTES takes position 0, so the column under test is read at index 1 and must keep its
        // declared case C.
        BancoTeste t(QStringLiteral("CREATE TABLE T (ANTES LONG, C %1)").arg(declarado));
        const DefinicaoCampo c = t.banco.tabela(QStringLiteral("t")).campos.at(1);
        QCOMPARE(c.nome, QStringLiteral("C"));
        QCOMPARE(c.tipo, tipo);
        QCOMPARE(c.tamanho, tamanho);
        QCOMPARE(c.atributos, atributos);
        // A column declared with nothing more does not allow empty.
        QVERIFY(!c.permiteVazio);
        QCOMPARE(numeroDoErro([&] { t.banco.tabela(QStringLiteral("NADA")); }), erros::TabelaNaoEncontrada);
    }

    void criarTabelaComoDefinida() {
        BancoTeste t;
        DefinicaoTabela def{QStringLiteral("ENTIDADES"), false,
                            {{QStringLiteral("CODIGO"), TipoCampo::Longo, 4, AtributoAutoIncremento, false},
                             {QStringLiteral("NOME"), TipoCampo::Texto, 40, 0, true},
                             {QStringLiteral("ATIVO"), TipoCampo::Booleano, 1, 0, false},
                             {QStringLiteral("DESDE"), TipoCampo::Data, 8, 0, false},
                             {QStringLiteral("OBS"), TipoCampo::Memorando, 0, 0, false}}};
        // Each field must be read back with the same name, type, size, attributes and empty flag.
        t.banco.criarTabela(def);
        const DefinicaoTabela lida = t.banco.tabela(QStringLiteral("ENTIDADES"));
        QCOMPARE(lida.campos.size(), def.campos.size());
        for (size_t i = 0; i < def.campos.size(); ++i) {
            QCOMPARE(lida.campos[i].nome, def.campos[i].nome);
            QCOMPARE(lida.campos[i].tipo, def.campos[i].tipo);
            QCOMPARE(lida.campos[i].tamanho, def.campos[i].tamanho);
            QCOMPARE(lida.campos[i].atributos, def.campos[i].atributos);
            QCOMPARE(lida.campos[i].permiteVazio, def.campos[i].permiteVazio);
        }
        t.banco.executar(QStringLiteral("INSERT INTO ENTIDADES (NOME) VALUES ('a'), ('b')"));
        // Inserting only NOME leaves CODIGO to the counter, which numbers the two rows 1 and 2.
        QCOMPARE(coluna(t.banco, QStringLiteral("SELECT CODIGO FROM ENTIDADES")), (QStringList{"1", "2"}));
        QCOMPARE(numeroDoErro([&] { t.banco.criarTabela(def); }), erros::TabelaJaExiste);
        def.nome = QStringLiteral("DUPLA");
        // The lower-case nome clashes with NOME, so field names are compared regardless of case.
        // The failed creation must leave no DUPLA table behind.
        def.campos.push_back({QStringLiteral("nome"), TipoCampo::Longo, 4, 0, false});
        QCOMPARE(numeroDoErro([&] { t.banco.criarTabela(def); }), erros::CampoJaExiste);
        QVERIFY(!t.banco.existeTabela(QStringLiteral("DUPLA")));
    }

    void tabelasComAsDoSistema() {
        BancoTeste t(QStringLiteral("CREATE TABLE B (X TEXT(5)); CREATE TABLE A (Y LONG)"));
        t.banco.permitirVazio(QStringLiteral("B"), QStringLiteral("X"), true);
        QStringList usuario, sistema;
        for (const auto& def : t.banco.tabelas()) (def.sistema ? sistema : usuario) << def.nome;
        // User tables come back in creation order, B before A, with system tables kept apart by
        // their flag.
        QCOMPARE(usuario, (QStringList{"B", "A"}));
        QVERIFY(BancoTeste::noServidor() || sistema.contains(QStringLiteral("sqlite_schema")));
        QVERIFY(sistema.contains(QStringLiteral("painel_campos")));
        QVERIFY(t.banco.tabela(QStringLiteral("b")).campos.at(0).permiteVazio);
    }

    void permitirVazioRecusas() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (X TEXT(5), N LONG, M LONGTEXT)"));
        // A LONG field cannot allow empty, so TipoCampoInvalido is raised.
        QCOMPARE(numeroDoErro([&] { t.banco.permitirVazio("T", "N", true); }), erros::TipoCampoInvalido);
        // System tables refuse the change with OperacaoNaoSuportada.
        QCOMPARE(numeroDoErro([&] { t.banco.permitirVazio("painel_campos", "campo", true); }), erros::OperacaoNaoSuportada);
        if (!BancoTeste::noServidor())
            QCOMPARE(numeroDoErro([&] { t.banco.permitirVazio("sqlite_schema", "name", true); }), erros::OperacaoNaoSuportada);
        QCOMPARE(numeroDoErro([&] { t.banco.permitirVazio("NADA", "X", true); }), erros::TabelaNaoEncontrada);
        QCOMPARE(numeroDoErro([&] { t.banco.permitirVazio("T", "Y", true); }), erros::CampoNaoEncontrado);
        // Lower-case 't' and 'm' reach T.M, and the flag can be turned on and back off.
        t.banco.permitirVazio("t", "m", true);
        QVERIFY(t.banco.tabela("T").campos.at(2).permiteVazio);
        t.banco.permitirVazio("T", "M", false);
        QVERIFY(!t.banco.tabela("T").campos.at(2).permiteVazio);
    }

    // The old engine numbered the existing rows in stored order and every later row after them,
    // whoever inserts it.
    void contadorNumeraExistentesENovas() {
        if (BancoTeste::noServidor()) QSKIP("SQLite's triggers and indexes in the fixture; the server's counters are in the engine table");
        // The rowids 50, 7, 20 and 90 are stored out of order and 90 is then deleted, which leaves
        // a=7, b=20 and c=50. The index and trigger are there to show the column is added without
        // losing them.
        BancoTeste t(QStringLiteral(
            "CREATE TABLE DESPESASEXTRAS (DESCR TEXT(20), VALOR CURRENCY);"
            "CREATE INDEX DESPESAS_VALOR ON DESPESASEXTRAS (VALOR);"
            "CREATE TABLE LOG (N LONG);"
            "CREATE TRIGGER DESPESAS_LOG AFTER INSERT ON DESPESASEXTRAS BEGIN INSERT INTO LOG VALUES (1); END;"
            "INSERT INTO DESPESASEXTRAS (rowid, DESCR) VALUES (50, 'c'), (7, 'a'), (20, 'b'), (90, 'd');"
            "DELETE FROM DESPESASEXTRAS WHERE DESCR = 'd'"));
        t.banco.acrescentarCampo(QStringLiteral("despesasextras"),
                                 {QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento, false});
        // The counter numbers the existing rows by rowid: 7 becomes 1, 20 becomes 2 and 50 becomes
        // 3.
        QCOMPARE(coluna(t.banco, "SELECT DESCR || '=' || ID FROM DESPESASEXTRAS ORDER BY rowid"),
                 (QStringList{"a=1", "b=2", "c=3"}));

        Registros r = t.banco.abrirRegistros(QStringLiteral("DESPESASEXTRAS"));
        r.adicionarNovo();
        r.definir(QStringLiteral("DESCR"), Valor("e"));
        r.atualizar();
        t.banco.executar(QStringLiteral("INSERT INTO DESPESASEXTRAS (DESCR) VALUES ('f')"));
        t.banco.executar(QStringLiteral("INSERT INTO DESPESASEXTRAS (DESCR, ID) VALUES ('g', 100)"));
        t.banco.executar(QStringLiteral("INSERT INTO DESPESASEXTRAS (DESCR) VALUES ('h')"));
        // Later rows keep counting however they arrive. The record-set insert gets 4 and plain SQL
        // gets 5. The explicit 100 is kept, and the next row follows it at 101.
        QCOMPARE(coluna(t.banco, "SELECT DESCR || '=' || ID FROM DESPESASEXTRAS ORDER BY rowid"),
                 (QStringList{"a=1", "b=2", "c=3", "e=4", "f=5", "g=100", "h=101"}));
        // Walks the set that inserted e to check that it reads back the counter value 4.
        for (r.moverPrimeiro(); r.campo("DESCR").texto() != "e"; r.moverProximo()) {
        }
        QVERIFY(r.campo(QStringLiteral("id")) == Valor(4));

        const DefinicaoCampo id = campo(t.banco.tabela("DESPESASEXTRAS"), "ID");
        QCOMPARE(id.atributos, AtributoAutoIncremento);
        // The index and trigger of the table still exist under their names after the change.
        QCOMPARE(coluna(t.banco, "SELECT name FROM sqlite_schema WHERE name IN ('DESPESAS_VALOR', 'DESPESAS_LOG') "
                                 "ORDER BY name"),
                 (QStringList{"DESPESAS_LOG", "DESPESAS_VALOR"}));
        QCOMPARE(coluna(t.banco, "SELECT count(*) FROM LOG"), QStringList{"8"});  // 4 rows before, 4 after

        // Rowids without gaps that do not start at 1 still number from 1.
        t.banco.executar(QStringLiteral("CREATE TABLE DENSA (X TEXT(1));"
                                        "INSERT INTO DENSA (rowid, X) VALUES (6, 'b'), (5, 'a'), (7, 'c')"));
        t.banco.acrescentarCampo("DENSA", {"ID", TipoCampo::Longo, 4, AtributoAutoIncremento, false});
        t.banco.executar(QStringLiteral("INSERT INTO DENSA (X) VALUES ('d')"));
        // Dense rowids 5, 6 and 7 become IDs 1, 2 and 3, and the next insert gets 4.
        QCOMPARE(coluna(t.banco, "SELECT X || ID FROM DENSA"), (QStringList{"a1", "b2", "c3", "d4"}));
    }

    void acrescentarRecusas() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (ID LONG, X TEXT(5)); INSERT INTO T VALUES (7, 'a')"));
        const DefinicaoCampo id{QStringLiteral("id"), TipoCampo::Longo, 4, AtributoAutoIncremento, false};
        // The lower-case id clashes with ID, so CampoJaExiste is raised.
        QCOMPARE(numeroDoErro([&] { t.banco.acrescentarCampo("T", id); }), erros::CampoJaExiste);
        QCOMPARE(numeroDoErro([&] { t.banco.acrescentarCampo("NADA", id); }), erros::TabelaNaoEncontrada);
        QCOMPARE(numeroDoErro([&] { t.banco.acrescentarCampo("painel_campos", id); }), erros::OperacaoNaoSuportada);
        // None of the refusals touched the data: ID still holds 7.
        QCOMPARE(coluna(t.banco, "SELECT ID FROM T"), QStringList{"7"});
        if (BancoTeste::noServidor()) QSKIP("the half-way failure below is made with an SQLite trigger");

        // A failure half-way leaves the table as it was: the counter's trigger name is taken.
        t.banco.executar(QStringLiteral("CREATE TABLE OUTRA (A LONG); CREATE TRIGGER \"painel_contador_T_NOVO\" "
                                        "AFTER INSERT ON OUTRA BEGIN SELECT 1; END"));
        // Only a nonzero error is required here, whichever error the taken trigger name causes.
        QVERIFY(numeroDoErro([&] {
                    t.banco.acrescentarCampo("T", {"NOVO", TipoCampo::Longo, 4, AtributoAutoIncremento, false});
                }) != 0);
        QCOMPARE(t.banco.tabela("T").campos.size(), size_t(2));
        QCOMPARE(coluna(t.banco, "SELECT count(*) FROM painel_campos WHERE campo = 'NOVO'"), QStringList{"0"});

        // After the failed step the table still accepts a new field, a Texto of 12 that allows
        // empty, reported back with both.
        t.banco.acrescentarCampo("T", {"NOTA", TipoCampo::Texto, 12, 0, true});
        const DefinicaoCampo nota = campo(t.banco.tabela("T"), "NOTA");
        QCOMPARE(nota.tamanho, 12);
        QVERIFY(nota.permiteVazio);
    }

    // The target path goes to SQLite as a bound value: a quote in it changes nothing.
    void copiarTabelaParaOutroArquivo() {
        // The table name holds a double quote, doubled in SQL and single in API calls. The target
        // folder holds a single quote, so both quoting paths are exercised.
        BancoTeste origem(QStringLiteral("CREATE TABLE \"ENT\"\"IDADES\" (NOME TEXT(30), N SHORT);"
                                         "INSERT INTO \"ENT\"\"IDADES\" VALUES ('z', 1), ('y', 2), ('x', 3)"));
        origem.banco.permitirVazio("ENT\"IDADES", "NOME", true);
        // The source has an allow-empty flag and a counter, so the copy must carry both
        // definitions, not just the columns.
        origem.banco.acrescentarCampo("ENT\"IDADES", {"ID", TipoCampo::Longo, 4, AtributoAutoIncremento, false});

        QVERIFY(QDir(origem.pasta.path()).mkdir(QStringLiteral("O'Brien")));
        const QString destino = origem.pasta.filePath(QStringLiteral("O'Brien/MSDOS7.MDB"));
        // The target must already be a database; criar followed by fechar leaves an empty one
        // there.
        BancoDados::criar(destino).fechar();
        // The lower-case name still finds the table.
        origem.banco.copiarTabela(QStringLiteral("ent\"idades"), destino);

        BancoDados alvo = BancoDados::abrir(destino);
        const DefinicaoTabela a = origem.banco.tabela("ENT\"IDADES"), b = alvo.tabela("ENT\"IDADES");
        QCOMPARE(b.campos.size(), a.campos.size());
        for (size_t i = 0; i < a.campos.size(); ++i) {
            QCOMPARE(b.campos[i].nome, a.campos[i].nome);
            QCOMPARE(b.campos[i].tipo, a.campos[i].tipo);
            QCOMPARE(b.campos[i].tamanho, a.campos[i].tamanho);
            QCOMPARE(b.campos[i].atributos, a.campos[i].atributos);
            QCOMPARE(b.campos[i].permiteVazio, a.campos[i].permiteVazio);
        }
        alvo.executar(QStringLiteral("INSERT INTO \"ENT\"\"IDADES\" (NOME) VALUES ('')"));
        // The copied rows keep IDs 1 to 3 and the counter continues at 4 in the target. The empty
        // NOME is accepted because the allow-empty flag came across with the copy.
        QCOMPARE(coluna(alvo, "SELECT NOME || ID FROM \"ENT\"\"IDADES\""), (QStringList{"z1", "y2", "x3", "4"}));

        // A second copy into the same target clashes with the table already there.
        QCOMPARE(numeroDoErro([&] { origem.banco.copiarTabela("ENT\"IDADES", destino); }), erros::TabelaJaExiste);
        QCOMPARE(numeroDoErro([&] { origem.banco.copiarTabela("NADA", destino); }), erros::TabelaNaoEncontrada);
        const QString ausente = origem.pasta.filePath(QStringLiteral("AUSENTE.MDB"));
        QCOMPARE(numeroDoErro([&] { origem.banco.copiarTabela("ENT\"IDADES", ausente); }),
                 erros::ArquivoBancoNaoEncontrado);
        // A missing target raises ArquivoBancoNaoEncontrado and is not created.
        QVERIFY(!QFile::exists(ausente));
        // The source stays usable: nothing is left attached.
        if (!BancoTeste::noServidor())
            QCOMPARE(coluna(origem.banco, "SELECT count(*) FROM pragma_database_list"), QStringList{"1"});
    }

    void copiarParaArquivoQueNaoEBanco() {
        if (BancoTeste::noServidor()) QSKIP("a file that is no database");
        BancoTeste origem(QStringLiteral("CREATE TABLE T (A LONG)"));
        const QString lixo = origem.pasta.filePath(QStringLiteral("LIXO.MDB"));
        QFile f(lixo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The target is 4096 bytes of 'x'. The copy must raise FormatoNaoReconhecido naming that
        // path and leave the file's size unchanged.
        f.write(QByteArray(4096, 'x'));
        f.close();
        try {
            origem.banco.copiarTabela("T", lixo);
            QFAIL("copied into a file that is no database");
        } catch (const Erro& e) {
            QCOMPARE(e.numero(), erros::FormatoNaoReconhecido);
            QVERIFY(e.descricao().contains(lixo));
        }
        QCOMPARE(f.size(), qint64(4096));
    }
};

QTEST_GUILESS_MAIN(TesteDefinicoes)
#include "tst_definicoes.moc"
