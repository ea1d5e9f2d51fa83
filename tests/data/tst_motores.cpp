// The data layer's promises, each run against every engine: a database file and a schema on a
// PostgreSQL server (the test command starts one; run by hand without it, the server rows skip).
#include "banco_teste.h"
#include "data/servidor.h"
#include "data/transferencia.h"
#include "servidor_teste.h"

#include <QTemporaryDir>
#include <memory>

using namespace painel;

namespace {

// Chooses the engine an Instalacao builds on; each per-engine test reads it from the motor column
// that motores() adds.
enum class Motor { Arquivo, Servidor };

// Two databases of one installation in the engine under test, and a second connection to the
// first one, standing for another workstation.
struct Instalacao {
    // Its path plus a trailing slash is the base that every database path below is built on;
    // QTemporaryDir removes the directory when the Instalacao goes.
    QTemporaryDir pasta;
    // Stays null for the file engine. It is declared before banco, and members are destroyed in
    // reverse order of declaration, so the database object is gone before this test server
    // database is.
    std::unique_ptr<teste::BancoServidorTeste> servidor;
    QString caminho, outroCaminho;
    // Left empty when the server engine finds no test server URI; pronta() turns that into a skip.
    std::optional<BancoDados> banco;

    // The engine is chosen first, through the setting that servidorAtual() reads, and both
    // databases are then made with the same BancoDados::criar. For the file engine the setting is
    // cleared, so a server left by an earlier data row cannot take these paths.
    explicit Instalacao(Motor motor) {
        const QString base = pasta.path() + QLatin1Char('/');
        if (motor == Motor::Servidor) {
            const auto uri = teste::uriServidorTeste();
            // No URI: return before anything is created, leaving banco empty so the data row skips
            // instead of failing.
            if (!uri) return;
            servidor = std::make_unique<teste::BancoServidorTeste>(*uri);
            // Paths under base now map to schemas in the test server's database.
            definirServidor(ServidorDaInstalacao{base, servidor->uri()});
        } else {
            definirServidor(std::nullopt);
        }
        // Both paths lie under base, so the mapping rule turns them into lower-case schema names
        // such as elovia3/xarquivo.mdb.
        caminho = base + QStringLiteral("ELOVIA3/ESCOLA1/MSDOS7.MDB");
        outroCaminho = base + QStringLiteral("ELOVIA3/XARQUIVO.MDB");
        // One call makes both folders, the outer one serving outroCaminho too.
        QDir().mkpath(pasta.filePath(QStringLiteral("ELOVIA3/ESCOLA1")));
        banco = BancoDados::criar(caminho);
        // The returned object is dropped: tests only need this database to exist, as a copy target
        // and as a path that criar must refuse a second time.
        BancoDados::criar(outroCaminho);
    }
    // Closes the database, then clears the server setting so the next data row or test does not
    // inherit it.
    ~Instalacao() {
        if (banco) banco->fechar();
        definirServidor(std::nullopt);
    }
    // False when banco was never created or did not end up open.
    bool pronta() const { return banco && banco->aberto(); }
};

// Shorthand for a field definition; size and attributes default to 0, as the memo and binary
// fields below rely on.
DefinicaoCampo campo(const QString& nome, TipoCampo tipo, int tamanho = 0, int atributos = 0) {
    return DefinicaoCampo{nome, tipo, tamanho, atributos};
}

// ACESSO (NOME, NIVEL, SALDO) with ANA, BIA, CAU in that stored order.
void criarOperadores(BancoDados& banco) {
    // Called on a database that already has ACESSO, this raises TabelaJaExiste, which
    // definicaoENomesComoEscritos checks.
    banco.criarTabela(DefinicaoTabela{QStringLiteral("ACESSO"), false,
                                      {campo(QStringLiteral("NOME"), TipoCampo::Texto, 30),
                                       campo(QStringLiteral("NIVEL"), TipoCampo::Longo, 4),
                                       campo(QStringLiteral("SALDO"), TipoCampo::Moeda, 8)}});
    // Only NOME and NIVEL are given, so SALDO is null in all three rows; the insertion order here
    // is the stored order the tests read back.
    for (const auto& [nome, nivel] : {std::pair{"ANA", 1}, {"BIA", 2}, {"CAU", 3}})
        banco.executar(QStringLiteral("INSERT INTO ACESSO (NOME, NIVEL) VALUES (?, ?)"), {Valor(nome), Valor(nivel)});
}

}  // namespace

// Tests with a _data function calling motores() run once per engine; the others run once, and the
// last two skip without a test server.
class TesteMotores : public QObject {
    Q_OBJECT

    std::unique_ptr<Instalacao> instalar() {
        // Reads the current data row, so instalar works only inside a test whose _data function
        // called motores().
        QFETCH(Motor, motor);
        auto i = std::make_unique<Instalacao>(motor);
        // A missing test server gives null, which INSTALAR turns into a skip of that data row
        // alone.
        if (!i->pronta()) return nullptr;
        return i;
    }

    static void motores() {
        QTest::addColumn<Motor>("motor");
        QTest::newRow("arquivo") << Motor::Arquivo;
        QTest::newRow("servidor") << Motor::Servidor;
    }

// QSKIP returns from the test function, so the lines after INSTALAR can use i without a null
// check.
#define INSTALAR(i)                                                              \
    auto i = instalar();                                                         \
    if (!i) QSKIP("no test server (PAINEL_TESTE_SERVIDOR): run through ctest");

private slots:
    // The mapping rule both ways, and what it leaves to files.
    void esquemaDeCadaCaminho_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("esquema");
        // Base and path are compared without regard to case or slash direction; the schema is the
        // rest of the path, lower-cased, with forward slashes.
        QTest::newRow("escola") << "C:\\" << "C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\MSDOS7.MDB"
                                << "elovia3/escola1/e3basico/msdos7.mdb";
        // The base differs in case and uses backslashes, and the path has a doubled slash, yet it
        // maps like the first row.
        QTest::newRow("barras e caixa") << "c:\\Escolas\\" << "C:/ESCOLAS//ELOVIA3/XARQUIVO.MDB" << "elovia3/xarquivo.mdb";
        // A path on another drive lies outside the base: no schema, written as the empty string.
        QTest::newRow("fora da base") << "C:\\ESCOLAS\\" << "D:\\BACKUP\\XARQUIVO.MDB" << "";
        // A path that climbs out with .. gets no schema, though its text starts with the base.
        QTest::newRow("subindo") << "C:\\ESCOLAS\\" << "C:\\ESCOLAS\\..\\X.MDB" << "";
    }
    void esquemaDeCadaCaminho() {
        QFETCH(QString, base);
        QFETCH(QString, caminho);
        QFETCH(QString, esquema);
        const auto obtido = esquemaDoCaminho(base, caminho);
        // value_or turns a missing schema into the empty string the data rows use for it.
        QCOMPARE(obtido.value_or(QString()), esquema);
        // Round trip: the path rebuilt from the schema must map back to the same schema on every
        // row that maps at all.
        if (obtido)
            QCOMPARE(esquemaDoCaminho(base, caminhoDoEsquema(base, *obtido)).value_or(QString()), esquema);
    }

    // A password never goes into PAINEL.INI, and a server that cannot be reached is named in the
    // message without one.
    void senhaRecusadaEServidorInacessivel() {
        // A URI carrying a password is refused with ServidorInacessivel, and the next check shows
        // it was not kept.
        QCOMPARE(numeroDoErro([] {
                     definirServidor(ServidorDaInstalacao{QStringLiteral("C:\\"), QStringLiteral("postgresql://u:segredo@h/b")});
                 }),
                 erros::ServidorInacessivel);
        QVERIFY(!servidorAtual());
        QTemporaryDir pasta;
        // The host names a socket directory under the temporary folder that holds no server; libpq
        // reads a host starting with a slash as such a directory, so the connection cannot
        // succeed.
        definirServidor(ServidorDaInstalacao{pasta.path() + QLatin1Char('/'),
                                             QStringLiteral("postgresql://u@/banco?host=%1/nada").arg(pasta.path())});
        try {
            // With a server set, abrir tries the server, so the failure is about the connection
            // rather than the missing file.
            BancoDados::abrir(pasta.filePath(QStringLiteral("ELOVIA3/XARQUIVO.MDB")));
            QFAIL("opened a database on no server");
        } catch (const Erro& e) {
            QCOMPARE(e.numero(), erros::ServidorInacessivel);
            // The description must contain the database part of the URI.
            QVERIFY2(e.descricao().contains(QStringLiteral("/banco")), qPrintable(e.descricao()));
        }
        // Clears the setting so later tests start with none.
        definirServidor(std::nullopt);
    }

    void definicaoENomesComoEscritos_data() { motores(); }
    void definicaoENomesComoEscritos() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        // Lookups ignore case: lower and mixed case both find ACESSO.
        QVERIFY(i->banco->existeTabela(QStringLiteral("acesso")));
        const DefinicaoTabela d = i->banco->tabela(QStringLiteral("Acesso"));
        // The definition keeps the name as created, in upper case, not as asked.
        QCOMPARE(d.nome, QStringLiteral("ACESSO"));
        QCOMPARE(d.campos.size(), size_t(3));
        QCOMPARE(d.campos[0].nome, QStringLiteral("NOME"));
        QCOMPARE(d.campos[0].tipo, TipoCampo::Texto);
        QCOMPARE(d.campos[0].tamanho, 30);
        QCOMPARE(d.campos[2].tipo, TipoCampo::Moeda);
        // Each missing or duplicate object has its own number: an unknown table through tabela or
        // abrirRegistros, a table created twice, a path with no database, and creating over an
        // existing one.
        QCOMPARE(numeroDoErro([&] { i->banco->tabela(QStringLiteral("NADA")); }), erros::TabelaNaoEncontrada);
        QCOMPARE(numeroDoErro([&] { i->banco->abrirRegistros(QStringLiteral("NADA")); }), erros::TabelaNaoEncontrada);
        QCOMPARE(numeroDoErro([&] { criarOperadores(*i->banco); }), erros::TabelaJaExiste);
        QCOMPARE(numeroDoErro([&] { BancoDados::abrir(i->caminho + QStringLiteral("X")); }),
                 erros::ArquivoBancoNaoEncontrado);
        QCOMPARE(numeroDoErro([&] { BancoDados::criar(i->outroCaminho); }), erros::ArquivoJaExiste);
        // The old engine's 64 characters, accented: more bytes than a server name holds.
        const QString longo = QString(64, QChar(u'Ç'));
        // Checked on the server only: each of the 64 characters takes two bytes in UTF-8, 128
        // bytes, past the 63 a PostgreSQL name holds by default.
        if (i->servidor)
            QCOMPARE(numeroDoErro([&] { i->banco->criarTabela({longo, false, {campo(QStringLiteral("A"), TipoCampo::Longo, 4)}}); }),
                     erros::NomeInvalido);
    }

    void percursoEmOrdemArmazenadaComExclusoes_data() { motores(); }
    void percursoEmOrdemArmazenadaComExclusoes() {
        INSTALAR(i);
        // TX is a memo field, its size left at 0 by campo.
        i->banco->criarTabela(DefinicaoTabela{QStringLiteral("T"), false,
                                             {campo(QStringLiteral("N"), TipoCampo::Longo, 4),
                                              campo(QStringLiteral("TX"), TipoCampo::Memorando)}});
        QStringList esperado;
        {
            // 5000 inserts, then the multiples of 7 are deleted: 714 rows, leaving 4286, with gaps
            // the walk must step over in stored order.
            Transacao t(*i->banco);
            for (int n = 1; n <= 5000; ++n)
                i->banco->executar(QStringLiteral("INSERT INTO T (N, TX) VALUES (?, ?)"), {n, QStringLiteral("t%1").arg(n)});
            i->banco->executar(QStringLiteral("DELETE FROM T WHERE N % 7 = 0"));
            // Without confirmar the transaction would be undone when t leaves scope, as
            // transacaoEEsperaLimitada shows.
            t.confirmar();
        }
        for (int n = 1; n <= 5000; ++n)
            if (n % 7 != 0) esperado << QString::number(n);
        Registros r = i->banco->abrirRegistros(QStringLiteral("T"));
        QCOMPARE(r.quantidade(), esperado.size());
        QCOMPARE(nomes(r, QStringLiteral("N")), esperado);
        r.moverPrimeiro();
        // Field names match without case; the first row holds n = 1.
        QCOMPARE(r.campo(QStringLiteral("tx")).texto(), QStringLiteral("t1"));
    }

    // Edit/Update and Delete act only on the row as read: another workstation's change or
    // deletion in between refuses the write and leaves the row as the other one left it.
    void gravacaoSoNaLinhaLida_data() { motores(); }
    void gravacaoSoNaLinhaLida() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        // A second connection to the same database, standing for another workstation.
        BancoDados outro = BancoDados::abrir(i->caminho);
        Registros r = i->banco->abrirRegistros(QStringLiteral("ACESSO"));
        r.moverProximo();  // BIA
        QCOMPARE(r.campo(QStringLiteral("NIVEL")).texto(), QStringLiteral("2"));
        // Edit takes the row as read; the other connection's update lands after it, so atualizar
        // must detect the change.
        r.editar();
        outro.executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 9 WHERE NOME = 'BIA'"));
        r.definir(QStringLiteral("NOME"), Valor("BEA"));
        QCOMPARE(numeroDoErro([&] { r.atualizar(); }), erros::DadosAlterados);
        // Only the second row has NIVEL 9, and it keeps its old name: the refused write changed
        // nothing.
        Registros conferir = outro.abrirRegistros(QStringLiteral("SELECT NOME, NIVEL FROM ACESSO WHERE NIVEL = 9"));
        QCOMPARE(nomes(conferir), QStringList{QStringLiteral("BIA")});

        // Moving away and back rereads the row with NIVEL 9, so the next edit starts from the row
        // as stored.
        r.moverPrimeiro();
        r.moverProximo();  // read again: the write now goes through, and is read back
        r.editar();
        // A lower-case field name and a text value; the LONG column stores it as a number, as
        // numerico() confirms after the write.
        r.definir(QStringLiteral("nivel"), Valor("7"));
        r.atualizar();
        QVERIFY(r.campo(QStringLiteral("NIVEL")).numerico());
        QCOMPARE(r.campo(QStringLiteral("NIVEL")).texto(), QStringLiteral("7"));

        r.moverProximo();  // CAU, deleted by the other workstation
        // Deleted after the set made the third row current, so the set's copy is stale.
        outro.executar(QStringLiteral("DELETE FROM ACESSO WHERE NOME = 'CAU'"));
        QCOMPARE(numeroDoErro([&] { r.excluir(); }), erros::RegistroExcluido);
        r.moverPrimeiro();
        // Deleting the first row, which no one else touched, succeeds; it stays current as a
        // deleted row, so reading a field raises RegistroExcluido.
        r.excluir();
        QCOMPARE(numeroDoErro([&] { r.campo(0); }), erros::RegistroExcluido);
        Registros resto = i->banco->abrirRegistros(QStringLiteral("ACESSO"));
        // A fresh set sees only the second row: the first deleted here, the third by the other
        // connection.
        QCOMPARE(nomes(resto), QStringList{QStringLiteral("BIA")});
    }

    void adicaoEntraNoFimEMudancaDeOutroVista_data() { motores(); }
    void adicaoEntraNoFimEMudancaDeOutroVista() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        BancoDados outro = BancoDados::abrir(i->caminho);
        Registros r = i->banco->abrirRegistros(QStringLiteral("ACESSO"));
        r.adicionarNovo();
        r.definir(QStringLiteral("NOME"), Valor("DAN"));
        // Text with a comma as decimal separator; it is read back at the end as 12.3456.
        r.definir(QStringLiteral("SALDO"), Valor("12,3456"));
        r.atualizar();
        QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));  // the current row stays
        QCOMPARE(r.quantidade(), 4);
        // Changed after this set may already have read the first row ahead.
        outro.executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 5 WHERE NOME = 'ANA'"));
        QTest::qWait(15);  // past the interval in which rows read ahead count as current
        r.moverPrimeiro();
        QCOMPARE(r.campo(QStringLiteral("NIVEL")).texto(), QStringLiteral("5"));
        QCOMPARE(nomes(r), (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("CAU"),
                                        QStringLiteral("DAN")}));
        r.moverPrimeiro();
        // Three moves from the first row reach the fourth, the added one.
        for (int n = 0; n < 3; ++n) r.moverProximo();
        QCOMPARE(r.campo(QStringLiteral("SALDO")).texto(), QStringLiteral("12.3456"));
    }

    void consultaDeUmaTabelaAtualizavelEAgregadaSoLeitura_data() { motores(); }
    void consultaDeUmaTabelaAtualizavelEAgregadaSoLeitura() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        // A query over one table with ORDER BY stays updatable; NIVEL descending lists the third,
        // second, then first stored row.
        Registros r = i->banco->abrirRegistros(QStringLiteral("SELECT ACESSO.* FROM ACESSO ORDER BY NIVEL DESC"));
        QCOMPARE(r.numeroCampos(), 3);  // the hidden order column stays hidden
        QCOMPARE(r.nomeCampo(0), QStringLiteral("NOME"));
        QCOMPARE(nomes(r), (QStringList{QStringLiteral("CAU"), QStringLiteral("BIA"), QStringLiteral("ANA")}));
        r.moverPrimeiro();
        // The query's first row is the one with NIVEL 3; the write lands in ACESSO, so the
        // aggregate below reads 30 as the new maximum.
        r.editar();
        r.definir(QStringLiteral("NIVEL"), Valor(30));
        r.atualizar();
        Registros agregada = i->banco->abrirRegistros(QStringLiteral("SELECT max(NIVEL) AS M FROM ACESSO"));
        QCOMPARE(agregada.campo(0).texto(), QStringLiteral("30"));
        // An aggregate row has no table row to write back to, so Edit is refused.
        QCOMPARE(numeroDoErro([&] { agregada.editar(); }), erros::BancoSomenteLeitura);
    }

    // A counter appended to a table numbers the rows in stored order; later rows, through a
    // record set or plain SQL, get the next number, and a row with its own number moves it on.
    void contadores_data() { motores(); }
    void contadores() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        // Appended to three existing rows, the counter numbers them 1, 2 and 3 in stored order.
        i->banco->acrescentarCampo(QStringLiteral("ACESSO"),
                                  campo(QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento));
        // Plain SQL without an ID takes the next number, 4.
        i->banco->executar(QStringLiteral("INSERT INTO ACESSO (NOME) VALUES ('DAN')"));
        // An explicit 10 is stored as given and moves the counter past it.
        i->banco->executar(QStringLiteral("INSERT INTO ACESSO (NOME, ID) VALUES ('EVA', 10)"));
        Registros r = i->banco->abrirRegistros(QStringLiteral("ACESSO"));
        // Added through a record set, this row takes 11, not 5.
        r.adicionarNovo();
        r.definir(QStringLiteral("NOME"), Valor("FAB"));
        r.atualizar();
        QCOMPARE(nomes(r, QStringLiteral("ID")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("10"), QStringLiteral("11")}));
        // The new field is last, and its definition keeps the counter attribute.
        QCOMPARE(i->banco->tabela(QStringLiteral("ACESSO")).campos.back().atributos & AtributoAutoIncremento,
                 AtributoAutoIncremento);
        // A second ID, even in lower case, clashes with the existing field.
        QCOMPARE(numeroDoErro([&] { i->banco->acrescentarCampo(QStringLiteral("ACESSO"), campo(QStringLiteral("id"), TipoCampo::Longo)); }),
                 erros::CampoJaExiste);
    }

    void textoVazioSoQuandoPermitido_data() { motores(); }
    void textoVazioSoQuandoPermitido() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        Registros r = i->banco->abrirRegistros(QStringLiteral("ACESSO"));
        r.editar();
        r.definir(QStringLiteral("NOME"), Valor(""));
        QCOMPARE(numeroDoErro([&] { r.atualizar(); }), erros::TextoVazioRecusado);
        // Cancelling leaves edit mode, so the next editar starts clean.
        r.cancelarAtualizacao();
        // Allowed through the same database object with lower-case names while the set stays open;
        // the set follows the new rule at once.
        i->banco->permitirVazio(QStringLiteral("acesso"), QStringLiteral("nome"), true);
        QVERIFY(i->banco->tabela(QStringLiteral("ACESSO")).campos[0].permiteVazio);
        r.editar();
        r.definir(QStringLiteral("NOME"), Valor(""));
        r.atualizar();
        // The stored value is empty text, not null.
        QVERIFY(!r.campo(0).nulo() && r.campo(0).texto().isEmpty());
        // Only text fields take the flag; NIVEL is LONG.
        QCOMPARE(numeroDoErro([&] { i->banco->permitirVazio(QStringLiteral("ACESSO"), QStringLiteral("NIVEL"), true); }),
                 erros::TipoCampoInvalido);
    }

    void copiaDeTabelaParaOutroBanco_data() { motores(); }
    void copiaDeTabelaParaOutroBanco() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        i->banco->acrescentarCampo(QStringLiteral("ACESSO"),
                                  campo(QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento));
        // Removes the row numbered 1, leaving 2 and 3.
        i->banco->executar(QStringLiteral("DELETE FROM ACESSO WHERE NOME = 'ANA'"));
        i->banco->permitirVazio(QStringLiteral("ACESSO"), QStringLiteral("NOME"), true);
        i->banco->copiarTabela(QStringLiteral("ACESSO"), i->outroCaminho);
        // Copying again meets the table the first copy created.
        QCOMPARE(numeroDoErro([&] { i->banco->copiarTabela(QStringLiteral("ACESSO"), i->outroCaminho); }),
                 erros::TabelaJaExiste);
        BancoDados destino = BancoDados::abrir(i->outroCaminho);
        // The empty-text flag came across with the definition.
        QVERIFY(destino.tabela(QStringLiteral("ACESSO")).campos[0].permiteVazio);
        destino.executar(QStringLiteral("INSERT INTO ACESSO (NOME) VALUES ('DAN')"));
        Registros r = destino.abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(nomes(r), (QStringList{QStringLiteral("BIA"), QStringLiteral("CAU"), QStringLiteral("DAN")}));
        // Copied rows keep their numbers, 2 and 3, and the counter that came with them gives the
        // new row 4 rather than 1.
        QCOMPARE(nomes(r, QStringLiteral("ID")), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    }

    // A transaction undone leaves nothing; a write that waits for another workstation's lock
    // gives up within the bound with 3218.
    void transacaoEEsperaLimitada_data() { motores(); }
    void transacaoEEsperaLimitada() {
        INSTALAR(i);
        criarOperadores(*i->banco);
        {
            // No confirmar: leaving the block undoes the delete, so all three rows remain.
            Transacao t(*i->banco);
            i->banco->executar(QStringLiteral("DELETE FROM ACESSO"));
        }
        Registros r = i->banco->abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(r.quantidade(), 3);

        BancoDados outro = BancoDados::abrir(i->caminho);
        // The other connection keeps its transaction open, holding its update of the first row
        // until segura.confirmar().
        Transacao segura(outro);
        outro.executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 8 WHERE NOME = 'ANA'"));
        QElapsedTimer relogio;
        relogio.start();
        {
            // Waits for locks are bounded to 300 ms by an object that lives only inside this
            // block.
            LimiteEsperaBloqueios limite(std::chrono::milliseconds(300));
            QCOMPARE(numeroDoErro([&] { i->banco->executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 7 WHERE NOME = 'ANA'")); }),
                     erros::BancoBloqueado);
        }
        // The check only demands under five seconds, far above the 300 ms bound.
        QVERIFY2(relogio.elapsed() < 5000, "the bound was not kept");

        // A transaction, or a write on its own, waits for the other's transaction too, and one
        // that gave up leaves its connection serving the next statement.
        {
            LimiteEsperaBloqueios limite(std::chrono::milliseconds(300));
            // Beginning a transaction already waits for the other's transaction, and gives up
            // inside the Transacao constructor.
            QCOMPARE(numeroDoErro([&] { Transacao t(*i->banco); }), erros::BancoBloqueado);
            // An insert, touching no row the other changed, is refused as well.
            QCOMPARE(numeroDoErro([&] { i->banco->executar(QStringLiteral("INSERT INTO ACESSO (NOME) VALUES ('DAN')")); }),
                     erros::BancoBloqueado);
        }
        // Committing releases the lock; the connection that gave up twice now runs a transaction
        // and an insert.
        segura.confirmar();
        Transacao depois(*i->banco);
        i->banco->executar(QStringLiteral("INSERT INTO ACESSO (NOME) VALUES ('DAN')"));
        depois.confirmar();
        Registros todos = i->banco->abrirRegistros(QStringLiteral("SELECT NOME, NIVEL FROM ACESSO ORDER BY NOME"));
        QCOMPARE(nomes(todos), (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("CAU"),
                                            QStringLiteral("DAN")}));
        todos.moverPrimeiro();
        // The first row by name shows the committed 8; the refused 7 never landed.
        QCOMPARE(todos.campo(QStringLiteral("NIVEL")).texto(), QStringLiteral("8"));
    }

    // A whole database to a server and back to a file: every definition, counter, index and row
    // arrives, in stored order, and the check of the copy finds a change made to it.
    void bancoInteiroIdaEVolta() {
        // Not per engine: needs the test server and skips without it.
        const auto uri = teste::uriServidorTeste();
        if (!uri) QSKIP("no test server (PAINEL_TESTE_SERVIDOR): run through ctest");
        teste::BancoServidorTeste banco(*uri);
        QTemporaryDir pasta;
        const ServidorDaInstalacao servidor{pasta.path() + QLatin1Char('/'), banco.uri()};
        const QString caminho = pasta.filePath(QStringLiteral("ELOVIA3/XARQUIVO.MDB"));
        QDir().mkpath(pasta.filePath(QStringLiteral("ELOVIA3")));
        // No server setting is made in this test; file and server databases are each created
        // explicitly.
        BancoDados arquivo = BancoDados::criarArquivo(caminho);
        criarOperadores(arquivo);
        arquivo.acrescentarCampo(QStringLiteral("ACESSO"), campo(QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento));
        arquivo.acrescentarCampo(QStringLiteral("ACESSO"), campo(QStringLiteral("FOTO"), TipoCampo::Binario));
        // 123456 is the raw stored amount in ten-thousandths, read back below as 12.3456. The
        // explicit length keeps the zero byte that would end a plain C string.
        arquivo.executar(QStringLiteral("UPDATE ACESSO SET SALDO = 123456, FOTO = ? WHERE NOME = 'BIA'"),
                         {Valor::deVariante(QByteArray("\0\xff", 2))});
        arquivo.executar(QStringLiteral("INSERT INTO ACESSO (NOME) VALUES ('DAN')"));
        // Rows were numbered 1 to 4; deleting the first and the fourth leaves 2 and 3.
        arquivo.executar(QStringLiteral("DELETE FROM ACESSO WHERE NOME IN ('ANA', 'DAN')"));  // the counter stays at 4
        arquivo.criarIndice(QStringLiteral("ACESSO"), DefinicaoIndice{QStringLiteral("PorNome"), {QStringLiteral("NOME")}, {true}, true});
        arquivo.permitirVazio(QStringLiteral("ACESSO"), QStringLiteral("NOME"), true);

        BancoDados noServidor = BancoDados::criarNoServidor(servidor, caminho);
        {
            // The whole copy runs in one server transaction, committed only after copiarBanco
            // returns.
            Transacao t(noServidor);
            copiarBanco(arquivo, noServidor);
            t.confirmar();
        }
        // Raises on a difference, as the last lines show with DadosAlterados.
        conferirBanco(arquivo, noServidor);
        // 4, not 3: the counter keeps the deleted row's number.
        QCOMPARE(noServidor.contador(QStringLiteral("ACESSO"), QStringLiteral("ID")), 4);
        QCOMPARE(noServidor.indices(QStringLiteral("acesso")).size(), size_t(1));

        const QString devolta = pasta.filePath(QStringLiteral("DEVOLTA.MDB"));
        BancoDados outroArquivo = BancoDados::criarArquivo(devolta);
        // Back the other way, into a new file.
        copiarBanco(noServidor, outroArquivo);
        conferirBanco(noServidor, outroArquivo);
        // Comparing with the first file too shows the round trip as a whole lost nothing.
        conferirBanco(arquivo, outroArquivo);
        Registros r = outroArquivo.abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(nomes(r), (QStringList{QStringLiteral("BIA"), QStringLiteral("CAU")}));
        r.moverPrimeiro();
        QCOMPARE(r.campo(QStringLiteral("FOTO")).variante().toByteArray(), QByteArray("\0\xff", 2));
        QCOMPARE(r.campo(QStringLiteral("SALDO")).texto(), QStringLiteral("12.3456"));

        // A change made only on the server copy.
        noServidor.executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 99 WHERE NOME = 'CAU'"));
        QCOMPARE(numeroDoErro([&] { conferirBanco(arquivo, noServidor); }), erros::DadosAlterados);
    }

    // Databases opened in one snapshot see none of what is written after it.
    void mesmoInstante() {
        const auto uri = teste::uriServidorTeste();
        if (!uri) QSKIP("no test server (PAINEL_TESTE_SERVIDOR): run through ctest");
        teste::BancoServidorTeste banco(*uri);
        QTemporaryDir pasta;
        const ServidorDaInstalacao servidor{pasta.path() + QLatin1Char('/'), banco.uri()};
        // A name with a blank and a quote: the schema is only ever a quoted name.
        const QString a = pasta.filePath(QStringLiteral("A \"1\".MDB")), b = pasta.filePath(QStringLiteral("B.MDB"));
        // Both databases are created on the server; writes go through these two connections.
        BancoDados escritaA = BancoDados::criarNoServidor(servidor, a);
        BancoDados escritaB = BancoDados::criarNoServidor(servidor, b);
        criarOperadores(escritaA);
        criarOperadores(escritaB);
        // Opened in one snapshot and returned in the order of the paths given.
        std::vector<BancoDados> instante = BancoDados::abrirNoMesmoInstante(servidor, {a, b});
        escritaA.executar(QStringLiteral("DELETE FROM ACESSO"));
        escritaB.executar(QStringLiteral("INSERT INTO ACESSO (NOME) VALUES ('DAN')"));
        // Both still see three rows, though one table was emptied and the other grew to four.
        QCOMPARE(instante[0].abrirRegistros(QStringLiteral("ACESSO")).quantidade(), 3);
        QCOMPARE(instante[1].abrirRegistros(QStringLiteral("ACESSO")).quantidade(), 3);
        // Snapshot connections are read-only.
        QCOMPARE(numeroDoErro([&] { instante[0].executar(QStringLiteral("DELETE FROM ACESSO")); }), erros::BancoSomenteLeitura);
        // Closes the snapshot connections before listing, renaming and dropping.
        instante.clear();

        // The databases the server keeps, renamed all together or not at all, and dropped.
        QCOMPARE(bancosNoServidor(servidor), (QStringList{servidor.caminhoBase + QStringLiteral("a \"1\".mdb"),
                                                          servidor.caminhoBase + QStringLiteral("b.mdb")}));
        const QString c = pasta.filePath(QStringLiteral("C.MDB"));
        // Both renamed to one target: refused, and neither moves, as the next line shows a still
        // exists.
        QCOMPARE(numeroDoErro([&] { renomearNoServidor(servidor, {{a, c}, {b, c}}); }), erros::ArquivoJaExiste);
        QVERIFY(BancoDados::abrirNoServidor(servidor, a).existeTabela(QStringLiteral("ACESSO")));
        // a becomes c, and b takes the freed name a, in one call.
        renomearNoServidor(servidor, {{a, c}, {b, a}});
        // The database now at a is the former b, which had four rows.
        QCOMPARE(BancoDados::abrirNoServidor(servidor, a).abrirRegistros(QStringLiteral("ACESSO")).quantidade(), 4);
        // Drops c, the former a, emptied earlier.
        excluirDoServidor(servidor, c);
        QCOMPARE(bancosNoServidor(servidor).size(), 1);
        QCOMPARE(numeroDoErro([&] { BancoDados::abrirNoServidor(servidor, c); }), erros::ArquivoBancoNaoEncontrado);
    }
};

// Test entry point without a GUI application.
QTEST_GUILESS_MAIN(TesteMotores)
#include "tst_motores.moc"
