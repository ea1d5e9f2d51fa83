/*
 * Exercises the record set returned by abrirRegistros: moving through it and its bof and eof
 * flags, fields read by index or by name in any case, Edit, AddNew, Update and Delete, and the
 * checks that refuse a write to a row changed or deleted since the set read it. initTestCase_data
 * makes Qt run every test once per engine row, and init runs before each test to set that row's
 * engine. Each test builds its own database from SQL text through BancoTeste. Several tests open a
 * second BancoDados, or a raw SQLite handle, on the same path to act as another workstation or
 * program, then check what the set shows on its next move or write.
 */
#include "banco_teste.h"
#include "data/sqlite/conexao.h"

#include <QThread>
#include <sqlite3.h>

using namespace painel;

namespace {

// Three rows in rowid order; the first has null OBS, the third null SALDO. SALDO is DOUBLE here,
// not currency.
const QString Operadores = QStringLiteral(
    "CREATE TABLE ACESSO (NOME TEXT(30), NIVEL LONG, OBS LONGTEXT, SALDO DOUBLE);"
    "INSERT INTO ACESSO VALUES ('ANA', 1, NULL, 1);"
    "INSERT INTO ACESSO VALUES ('BIA', 2, 'nota', 2.5);"
    "INSERT INTO ACESSO VALUES ('CAU', 3, 'outra', NULL);");

}  // namespace

// Every test runs on a database file and on a schema of the test server.
class TesteRegistros : public QObject {
    Q_OBJECT
private slots:
    // Global data: Qt runs every test function once per row given here.
    void initTestCase_data() { motoresDeTeste(); }
    // Runs before each test function, for each global row.
    void init() { DEFINIR_MOTOR_DA_LINHA(); }

    void conjuntoVazio() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (A LONG)"));
        Registros r = t.banco.abrirRegistros(QStringLiteral("T"));
        // In an empty set bof and eof hold at once.
        QVERIFY(r.bof() && r.eof());
        QCOMPARE(r.quantidade(), 0);
        QCOMPARE(numeroDoErro([&] { r.campo(0); }), erros::SemRegistroAtual);
        // Even moverPrimeiro raises here, not only field reads.
        QCOMPARE(numeroDoErro([&] { r.moverPrimeiro(); }), erros::SemRegistroAtual);
        QCOMPARE(numeroDoErro([&] { r.moverProximo(); }), erros::SemRegistroAtual);
        QCOMPARE(numeroDoErro([&] { r.editar(); }), erros::SemRegistroAtual);
    }

    void percursoEFim() {
        BancoTeste t(Operadores);
        // A lower-case table name still opens ACESSO.
        Registros r = t.banco.abrirRegistros(QStringLiteral("acesso"));
        QVERIFY(!r.bof() && !r.eof());
        QCOMPARE(r.quantidade(), 3);
        QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));  // current from the start
        r.moverProximo();
        r.moverProximo();
        QCOMPARE(r.campo(0).texto(), QStringLiteral("CAU"));
        r.moverProximo();
        // Past the last row: eof but not bof.
        QVERIFY(r.eof() && !r.bof());
        QCOMPARE(numeroDoErro([&] { r.campo(0); }), erros::SemRegistroAtual);
        QCOMPARE(numeroDoErro([&] { r.moverProximo(); }), erros::SemRegistroAtual);
        // moverPrimeiro leaves eof; the first row is current again.
        r.moverPrimeiro();
        QCOMPARE(r.campo(QStringLiteral("nome")).texto(), QStringLiteral("ANA"));
    }

    // Rows come in rowid order across many chunks, over gaps of every size, and the row that
    // someone else deleted after the set opened reads as deleted.
    void percursoLongoEmOrdemArmazenada() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (N LONG, TX TEXT(20))"));
        QList<qint64> esperado;
        t.banco.iniciarTransacao();
        for (qint64 i = 1; i <= 3000; ++i) {
            // Rowids 1 to 1999, then i * 97 from 194000 to 291000: one gap of 192001, then gaps of
            // 97.
            const qint64 linha = i < 2000 ? i : i * 97;  // a sparse tail
            t.banco.executar(QStringLiteral("INSERT INTO T (rowid, N, TX) VALUES (?, ?, ?)"),
                             {linha, i, QStringLiteral("t%1").arg(i)});
            // Multiples of 7 are deleted below, 428 of the 3000.
            if (i % 7 != 0) esperado << i;
        }
        t.banco.executar(QStringLiteral("DELETE FROM T WHERE N % 7 = 0"));
        // Inserted last but with rowid 0, so it is read first: the order follows rowid, not
        // insertion.
        t.banco.executar(QStringLiteral("INSERT INTO T (rowid, N, TX) VALUES (0, 0, 't0')"));  // stored first
        esperado.prepend(0);
        t.banco.confirmarTransacao();

        Registros r = t.banco.abrirRegistros(QStringLiteral("T"));
        // 3000 - 428 + 1 = 2573 rows.
        QCOMPARE(r.quantidade(), esperado.size());
        QList<qint64> lidos;
        for (; !r.eof(); r.moverProximo()) {
            // numero() gives a double, cast back to qint64 for comparison.
            const qint64 n = qint64(r.campo(0).numero());
            QCOMPARE(r.campo(1).texto(), QStringLiteral("t%1").arg(n));
            lidos << n;
        }
        QCOMPARE(lidos, esperado);
    }

    void camposPorIndiceENome() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(r.numeroCampos(), 4);
        QCOMPARE(r.nomeCampo(3), QStringLiteral("SALDO"));
        // Names match without case; a longer name that starts with a field's name does not match.
        QVERIFY(r.temCampo(QStringLiteral("obs")) && !r.temCampo(QStringLiteral("OBSX")));
        QVERIFY(r.campo(QStringLiteral("Obs")).nulo());
        // The test expects a LONG 1 to equal the text value "1".
        QVERIFY(r.campo(QStringLiteral("NIVEL")) == Valor("1"));
        // A whole double is shown with no decimal part.
        QCOMPARE(r.campo(QStringLiteral("SALDO")).texto(), QStringLiteral("1"));  // DOUBLE 1.0
        QCOMPARE(numeroDoErro([&] { r.campo(QStringLiteral("OBSX")); }), erros::CampoNaoEncontrado);
        // Index 4 is one past the last field; a negative index is refused too.
        QCOMPARE(numeroDoErro([&] { r.campo(4); }), erros::CampoNaoEncontrado);
        QCOMPARE(numeroDoErro([&] { r.nomeCampo(-1); }), erros::CampoNaoEncontrado);
    }

    void edicaoReleALinha() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        // definir and atualizar outside Edit or AddNew raise UpdateSemEdit.
        QCOMPARE(numeroDoErro([&] { r.definir(0, Valor("X")); }), erros::UpdateSemEdit);
        QCOMPARE(numeroDoErro([&] { r.atualizar(); }), erros::UpdateSemEdit);
        r.moverProximo();
        r.editar();
        r.definir(QStringLiteral("nivel"), Valor("7"));  // the column's type turns the text into a number
        // Valor() is null; it clears OBS.
        r.definir(QStringLiteral("OBS"), Valor());
        QCOMPARE(r.campo(QStringLiteral("NIVEL")).texto(), QStringLiteral("7"));  // the pending value
        r.atualizar();
        QVERIFY(r.campo(QStringLiteral("NIVEL")).numerico());
        QVERIFY(r.campo(QStringLiteral("OBS")).nulo());
        // Fields not set keep their stored values.
        QCOMPARE(r.campo(QStringLiteral("NOME")).texto(), QStringLiteral("BIA"));

        r.editar();
        r.definir(0, Valor("ZZZ"));
        // Cancel drops the pending value; the stored row is untouched.
        r.cancelarAtualizacao();
        QCOMPARE(r.campo(0).texto(), QStringLiteral("BIA"));
        // Cancelling with no edit pending raises UpdateSemEdit.
        QCOMPARE(numeroDoErro([&] { r.cancelarAtualizacao(); }), erros::UpdateSemEdit);

        Registros outro = t.banco.abrirRegistros(QStringLiteral("SELECT NIVEL FROM ACESSO WHERE NOME = 'BIA'"));
        // A separate query sees the number 7 written above.
        QVERIFY(outro.campo(0) == Valor(7));
    }

    void adicaoEntraNoFim() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        r.adicionarNovo();
        // The new row's buffer starts with NOME null.
        QVERIFY(r.campo(0).nulo());
        r.definir(QStringLiteral("NOME"), Valor("DUDA"));
        r.atualizar();
        QCOMPARE(r.quantidade(), 4);
        QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));  // still the row current before AddNew
        // The added row comes last.
        QCOMPARE(nomes(r), (QStringList{"ANA", "BIA", "CAU", "DUDA"}));

        BancoTeste vazio(QStringLiteral("CREATE TABLE T (A LONG)"));
        Registros v = vazio.banco.abrirRegistros(QStringLiteral("T"));
        v.adicionarNovo();
        v.definir(0, Valor(5));
        v.atualizar();
        // With no row current before AddNew, the set stays at eof after the write.
        QVERIFY(v.eof());
        QCOMPARE(v.quantidade(), 1);
        v.moverPrimeiro();
        // moverPrimeiro reaches the added row and clears bof.
        QVERIFY(v.campo(0) == Valor(5) && !v.bof());
    }

    // SQLite gives a new row the rowid of a last row that is gone (deleted elsewhere, or added in
    // a transaction that was undone): the set must not show the new row twice.
    void adicaoComChaveReaproveitada() {
        if (BancoTeste::noServidor()) QSKIP("the server never gives a key twice");
        BancoTeste apagada(Operadores);
        Registros r = apagada.banco.abrirRegistros(QStringLiteral("ACESSO"));
        BancoDados outra = BancoDados::abrir(apagada.caminho);
        // Deletes the last row, rowid 3; SQLite gives the next row max(rowid) + 1, which is 3
        // again.
        outra.executar(QStringLiteral("DELETE FROM ACESSO WHERE NOME = 'CAU'"));
        r.adicionarNovo();
        r.definir(QStringLiteral("NOME"), Valor("DUDA"));
        r.atualizar();
        // Three, not four: the set's key for the deleted row now names the new row, listed once.
        QCOMPARE(r.quantidade(), 3);
        QCOMPARE(nomes(r), (QStringList{"ANA", "BIA", "DUDA"}));

        BancoTeste desfeita(Operadores);
        Registros s = desfeita.banco.abrirRegistros(QStringLiteral("ACESSO"));
        {
            // Not confirmed: leaving the block undoes the row added at rowid 4.
            Transacao transacao(desfeita.banco);
            s.adicionarNovo();
            s.definir(QStringLiteral("NOME"), Valor("DUDA"));
            s.atualizar();
        }
        // This row gets rowid 4 again.
        s.adicionarNovo();
        s.definir(QStringLiteral("NOME"), Valor("EVA"));
        s.atualizar();
        QCOMPARE(s.quantidade(), 4);
        // The undone row is gone, and the new one appears once.
        QCOMPARE(nomes(s), (QStringList{"ANA", "BIA", "CAU", "EVA"}));
    }

    void exclusao() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        r.moverProximo();
        // Deletes the second row; it stays current as a deleted row.
        r.excluir();
        QCOMPARE(numeroDoErro([&] { r.campo(0); }), erros::RegistroExcluido);
        QCOMPARE(numeroDoErro([&] { r.excluir(); }), erros::RegistroExcluido);
        // The count drops at once.
        QCOMPARE(r.quantidade(), 2);
        // Not at eof: the deleted row still holds the position.
        QVERIFY(!r.eof());
        r.moverProximo();
        QCOMPARE(r.campo(0).texto(), QStringLiteral("CAU"));
        r.excluir();
        r.moverProximo();
        // Deleting the last row, then moving on, reaches eof.
        QVERIFY(r.eof());
        QCOMPARE(nomes(r), QStringList{"ANA"});
        Registros releitura = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        // Reopening confirms both deletes were written.
        QCOMPARE(releitura.quantidade(), 1);
    }

    // Edit/Update and Delete act only on the row as the set last read or wrote it. Another
    // workstation deletes it, changes it, or deletes it and adds a row that SQLite gives the same
    // rowid: the first raises 3167, the others 3197, and nothing is written.
    void gravacaoSoNaLinhaLida_data() {
        QTest::addColumn<QString>("outra");
        QTest::addColumn<bool>("excluir");
        QTest::addColumn<bool>("depoisDeGravar");
        QTest::addColumn<int>("erro");
        // For the third action the file engine reuses rowid 3 for the new row; -1 is settled in
        // the test by engine.
        const std::pair<const char*, int> acoes[] = {
            {"DELETE FROM ACESSO WHERE NOME = 'CAU'", erros::RegistroExcluido},
            {"UPDATE ACESSO SET OBS = 'mudou' WHERE NOME = 'CAU'", erros::DadosAlterados},
            {"DELETE FROM ACESSO WHERE NOME = 'CAU'; INSERT INTO ACESSO VALUES ('DUDA', 4, NULL, NULL)", -1},
        };
        const char* nomesAcoes[] = {"excluída", "alterada", "substituída"};
        // Three actions, each with Update or Delete, before or after the set's own write: 12 rows.
        for (int i = 0; i < 3; ++i)
            for (bool excluir : {false, true})
                for (bool depoisDeGravar : {false, true})
                    QTest::addRow("%s, %s, %s", nomesAcoes[i], excluir ? "Delete" : "Update",
                                  depoisDeGravar ? "após gravar" : "após ler")
                        << QString::fromLatin1(acoes[i].first) << excluir << depoisDeGravar << acoes[i].second;
    }
    void gravacaoSoNaLinhaLida() {
        QFETCH(QString, outra);
        QFETCH(bool, excluir);
        QFETCH(bool, depoisDeGravar);
        QFETCH(int, erro);
        // A file hands the deleted row's rowid to the new one; the server never gives a key twice,
        // so there the row is simply gone.
        if (erro == -1) erro = BancoTeste::noServidor() ? erros::RegistroExcluido : erros::DadosAlterados;
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        r.moverProximo();
        // The third row, last in the table.
        r.moverProximo();
        QCOMPARE(r.campo(0).texto(), QStringLiteral("CAU"));
        if (depoisDeGravar) {  // the set's own write is what it knows of the row
            r.editar();
            r.definir(QStringLiteral("NIVEL"), Valor(5));
            r.atualizar();
        }
        // Opened after the set's own write, so that write is stored before the other connection
        // acts.
        BancoDados outraConexao = BancoDados::abrir(t.caminho);
        // The third action's two statements run one at a time.
        for (const QString& sql : outra.split(QLatin1Char(';')))
            outraConexao.executar(sql);
        // Every stored row with its rowid, fields joined with |, read through the other
        // connection: equal before and after means the refused write left nothing.
        const auto gravadas = [&] {
            QStringList linhas;
            Registros todas = outraConexao.abrirRegistros(QStringLiteral("SELECT rowid, * FROM ACESSO"));
            for (; !todas.eof(); todas.moverProximo()) {
                QStringList campos;
                for (int i = 0; i < todas.numeroCampos(); ++i) campos << todas.campo(i).variante().toString();
                linhas << campos.join(QLatin1Char('|'));
            }
            return linhas;
        };
        const QStringList antes = gravadas();

        // Delete and Edit/Update must raise the same number for a given action.
        QCOMPARE(numeroDoErro([&] {
                     if (excluir) {
                         r.excluir();
                     } else {
                         r.editar();
                         r.definir(QStringLiteral("NIVEL"), Valor(99));
                         r.atualizar();
                     }
                 }),
                 erro);
        QCOMPARE(gravadas(), antes);
    }

    // The set's own writes, and a write of its own that a rollback undid, never count as someone
    // else's change.
    void mudancasPropriasNaoContam() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        r.moverProximo();
        // Two updates in a row: the first write is what the set knows of the row, so the second is
        // not refused.
        for (const char* nivel : {"7", "8"}) {  // the text is stored as a number
            r.editar();
            r.definir(QStringLiteral("NIVEL"), Valor(QString::fromLatin1(nivel)));
            r.atualizar();
        }
        // Adds a row; the second row stays current.
        r.adicionarNovo();
        r.definir(QStringLiteral("NOME"), Valor("DUDA"));
        r.atualizar();
        {
            // Not confirmed: the edit is undone when the block ends.
            Transacao desfeita(t.banco);
            r.editar();
            r.definir(QStringLiteral("NIVEL"), Valor(9));
            r.atualizar();
            QVERIFY(r.campo(QStringLiteral("NIVEL")) == Valor(9));
        }
        // After the rollback the set shows 8 again, not the undone 9.
        QVERIFY(r.campo(QStringLiteral("NIVEL")) == Valor(8));
        // The undone write is not taken for another's change: this edit and the delete go through.
        r.editar();
        r.definir(QStringLiteral("OBS"), Valor("revisto"));
        r.atualizar();
        r.excluir();
        r.moverPrimeiro();
        // The deleted second row is gone; the added row comes last.
        QCOMPARE(nomes(r), (QStringList{"ANA", "CAU", "DUDA"}));
    }

    // Rows read ahead must not hide a change made elsewhere before the row became current.
    void mudancaDeOutraConexaoVistaAoChegar() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));
        BancoDados outra = BancoDados::abrir(t.caminho);
        // Changes made after the set read the first row, and possibly rows beyond it.
        outra.executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 20 WHERE NOME = 'BIA'"));
        outra.executar(QStringLiteral("DELETE FROM ACESSO WHERE NOME = 'CAU'"));
        r.moverProximo();
        // The new level is seen when the row becomes current.
        QVERIFY(r.campo(QStringLiteral("NIVEL")) == Valor(20));
        r.moverProximo();
        QCOMPARE(numeroDoErro([&] { r.campo(0); }), erros::RegistroExcluido);
        QCOMPARE(r.quantidade(), 3);  // the keyset was taken at open
    }

    // Rows read ahead while a transaction held a change must not outlive its rollback.
    void desfazerTransacaoNaoDeixaValoresLidos() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        {
            Transacao transacao(t.banco);
            t.banco.executar(QStringLiteral("UPDATE ACESSO SET NIVEL = 9 WHERE NOME = 'BIA'"));
            QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));  // reads BIA's row ahead, changed
        }
        // After the rollback the second row is read again, with level 2.
        r.moverProximo();
        QVERIFY(r.campo(QStringLiteral("NIVEL")) == Valor(2));
    }

    // Another program's commit reaches us through the file itself, within the check interval.
    void mudancaDeOutroProgramaVistaAoChegar() {
        // File engine only.
        if (BancoTeste::noServidor()) QSKIP("another program's write to the file itself");
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));
        sqlite3* cru = nullptr;
        // A raw SQLite handle outside this library, without the create flag, so it fails if the
        // file is missing.
        QCOMPARE(sqlite3_open_v2(t.caminho.toUtf8().constData(), &cru, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(cru, "UPDATE ACESSO SET NIVEL = 30 WHERE NOME = 'BIA'", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Closed before waiting, so the change is committed and the handle gone.
        sqlite3_close(cru);
        // Waits one check interval plus 5 ms, so the set's next move must check the file again.
        QThread::msleep(std::chrono::milliseconds(Conexao::intervaloVerificacao).count() + 5);
        r.moverProximo();
        QVERIFY(r.campo(QStringLiteral("NIVEL")) == Valor(30));
    }

    void textoVazioRecusadoAtePermitido() {
        BancoTeste t(Operadores);
        Registros r = t.banco.abrirRegistros(QStringLiteral("ACESSO"));
        // Both a TEXT and a LONGTEXT field refuse empty text; cancelling after each lets the next
        // editar start clean.
        for (const QString& campo : {QStringLiteral("NOME"), QStringLiteral("OBS")}) {
            r.editar();
            r.definir(campo, Valor(""));
            QCOMPARE(numeroDoErro([&] { r.atualizar(); }), erros::TextoVazioRecusado);
            r.cancelarAtualizacao();
        }
        // The refused edits left the first row as it was.
        QCOMPARE(r.campo(0).texto(), QStringLiteral("ANA"));

        // Allowed through another database object while the set stays open, as start-up does.
        BancoDados outra = BancoDados::abrir(t.caminho);
        // Lower-case names; the set, still open, follows the new rule.
        outra.permitirVazio(QStringLiteral("acesso"), QStringLiteral("nome"), true);
        r.editar();
        r.definir(QStringLiteral("NOME"), Valor(""));
        r.definir(QStringLiteral("NIVEL"), Valor());  // Null is no empty text
        r.atualizar();
        QCOMPARE(r.campo(0).texto(), QString());
        // Empty text, not null.
        QVERIFY(!r.campo(0).nulo());
    }

    void consultaSobreUmaTabelaEAtualizavel() {
        BancoTeste t(QStringLiteral("CREATE TABLE RENOVACOES (DATA TEXT(10), N LONG);"
                                    "INSERT INTO RENOVACOES VALUES ('29/02/2004', 1), ('01/03/2004', 2),"
                                    " ('29/02/2007', 3)"));
        // A table-qualified column, a function in WHERE and an ORDER BY still leave a one-table
        // query updatable; two of the three rows match.
        Registros r = t.banco.abrirRegistros(
            QStringLiteral("SELECT RENOVACOES.DATA FROM RENOVACOES WHERE substr(DATA, 1, 5) = '29/02' ORDER BY N DESC"));
        QCOMPARE(r.quantidade(), 2);
        QCOMPARE(r.numeroCampos(), 1);
        for (; !r.eof(); r.moverProximo()) {
            r.editar();
            // right(5) keeps the last five characters, so only the first five are rewritten.
            r.definir(QStringLiteral("DATA"), Valor(QStringLiteral("28/02") + r.campo(0).texto().right(5)));
            r.atualizar();
        }
        Registros todas = t.banco.abrirRegistros(QStringLiteral("RENOVACOES"));
        // The middle row, which did not match, is untouched; the table reads in stored order.
        QCOMPARE(nomes(todas, QStringLiteral("DATA")), (QStringList{"28/02/2004", "01/03/2004", "28/02/2007"}));

        // A column alias and a table alias still map back to RENOVACOES.N; the set shows the alias
        // as the field name.
        Registros apelido = t.banco.abrirRegistros(QStringLiteral("SELECT R.N AS NUM FROM RENOVACOES R WHERE N > 1"));
        QCOMPARE(apelido.nomeCampo(0), QStringLiteral("NUM"));
        apelido.editar();
        apelido.definir(0, Valor(9));
        apelido.atualizar();
        // The alias matches without case.
        QVERIFY(apelido.campo(QStringLiteral("num")) == Valor(9));
    }

    void consultaAgregadaSoLeitura() {
        BancoTeste t(Operadores);
        // An aggregate and a DISTINCT query both give sets with no table row to write back to.
        for (const QString& sql : {QStringLiteral("SELECT count(*) AS N FROM ACESSO"),
                                  QStringLiteral("SELECT DISTINCT NIVEL FROM ACESSO WHERE NIVEL < 3")}) {
            Registros r = t.banco.abrirRegistros(sql);
            QVERIFY(!r.eof());
            QVERIFY(r.campo(0).numerico());
            QCOMPARE(numeroDoErro([&] { r.editar(); }), erros::BancoSomenteLeitura);
            QCOMPARE(numeroDoErro([&] { r.adicionarNovo(); }), erros::BancoSomenteLeitura);
        }
        // A missing table, by name or inside a SELECT, raises the same error.
        QCOMPARE(numeroDoErro([&] { t.banco.abrirRegistros(QStringLiteral("NADA")); }), erros::TabelaNaoEncontrada);
        QCOMPARE(numeroDoErro([&] { t.banco.abrirRegistros(QStringLiteral("SELECT * FROM NADA")); }),
                 erros::TabelaNaoEncontrada);
    }

    // A CURRENCY field keeps ten-thousandths as an integer, which every way of reading the table
    // shows as the amount; an amount given as a number or as text is written exactly.
    void moedaGuardadaEmDecimosMilesimos() {
        // Checks SQLite's storage classes directly.
        if (BancoTeste::noServidor()) QSKIP("SQLite's own storage classes; the server's amounts are in the engine table");
        BancoTeste t(QStringLiteral("CREATE TABLE PAGAMENTOS (NOME TEXT(10), VALOR CURRENCY);"
                                    "INSERT INTO PAGAMENTOS VALUES ('OUTRO', 2.5)"));  // another program's REAL
        Registros r = t.banco.abrirRegistros(QStringLiteral("PAGAMENTOS"));
        r.adicionarNovo();
        // The top of the range: 922337203685477.5807 times 10000 is 9223372036854775807, the
        // largest signed 64-bit integer.
        r.definir(QStringLiteral("VALOR"), Valor("922337203685477.5807"));
        r.atualizar();
        r.adicionarNovo();
        // A double: 12.34 times 10000 is stored as the integer 123400.
        r.definir(QStringLiteral("VALOR"), Valor(12.34));
        r.atualizar();
        r.adicionarNovo();
        // Text that is no number raises ConversaoDeTipo; the add must then be cancelled.
        r.definir(QStringLiteral("VALOR"), Valor("doze"));
        QCOMPARE(numeroDoErro([&] { r.atualizar(); }), erros::ConversaoDeTipo);
        r.cancelarAtualizacao();

        // typeof and quote show each row's storage class and exact stored value.
        Registros guardados = t.banco.abrirRegistros(QStringLiteral("SELECT typeof(VALOR) AS T, quote(VALOR) AS Q FROM PAGAMENTOS"));
        QStringList formas;
        for (; !guardados.eof(); guardados.moverProximo()) formas << guardados.campo(0).texto() + ' ' + guardados.campo(1).texto();
        QCOMPARE(formas, (QStringList{"real 2.5", "integer 9223372036854775807", "integer 123400"}));

        // The table, a plain query and an ordered, limited query all read the same amounts.
        for (const QString& origem : {QStringLiteral("PAGAMENTOS"), QStringLiteral("SELECT VALOR FROM PAGAMENTOS"),
                                      QStringLiteral("SELECT VALOR FROM PAGAMENTOS ORDER BY 1 DESC LIMIT 3")}) {
            Registros v = t.banco.abrirRegistros(origem);
            QStringList lidos;
            for (; !v.eof(); v.moverProximo()) lidos << v.campo(QStringLiteral("VALOR")).texto();
            // Sorted as text, since the sources differ in order.
            lidos.sort();
            QCOMPARE(lidos, (QStringList{"12.34", "2.5", "922337203685477.5807"}));
        }
        // Back to the third row, 12.34.
        r.moverPrimeiro();
        r.moverProximo();
        r.moverProximo();
        QCOMPARE(r.campo(QStringLiteral("VALOR")).numero(), 12.34);
        r.editar();  // an edit that leaves the amount alone writes it back unchanged
        r.definir(QStringLiteral("NOME"), Valor("ANA"));
        r.atualizar();
        // Still exactly 12.34 after a write that touched only NOME.
        QVERIFY(r.campo(QStringLiteral("VALOR")) == Valor(12.34));
    }

    void tabelaDoSistemaRecusaMudancas() {
        BancoTeste t(Operadores);
        // Run first: the loop expects each system table to hold a row, and an empty set would
        // raise SemRegistroAtual instead.
        t.banco.permitirVazio(QStringLiteral("ACESSO"), QStringLiteral("NOME"), true);
        // The server engine has no sqlite_schema; both engines have painel_campos.
        const QStringList sistema = BancoTeste::noServidor()
                                        ? QStringList{QStringLiteral("painel_campos")}
                                        : QStringList{QStringLiteral("sqlite_schema"), QStringLiteral("painel_campos")};
        for (const QString& tabela : sistema) {
            Registros r = t.banco.abrirRegistros(tabela);
            QVERIFY(!r.eof());
            // Delete is refused the same way as Edit.
            QCOMPARE(numeroDoErro([&] { r.editar(); }), erros::BancoSomenteLeitura);
            QCOMPARE(numeroDoErro([&] { r.excluir(); }), erros::BancoSomenteLeitura);
        }
    }
};

// Test entry point without a GUI application.
QTEST_GUILESS_MAIN(TesteRegistros)
#include "tst_registros.moc"
