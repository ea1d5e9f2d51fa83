/*
 * Covers how a database file is opened, created and closed. Opening a missing path or a file in
 * another format raises an error and leaves the disk as it was. A created database reopens and
 * cannot be created again. Closing invalidates its record sets. A write waits for another
 * connection's lock, or fails once a LimiteEsperaBloqueios bound is spent. A file in WAL mode is
 * put back on a rollback journal. The program has no engine table, so every BancoTeste here is a
 * file.
 */
#include "banco_teste.h"

#include <QFile>
#include <QThread>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace painel;

class TesteAbertura : public QObject {
    Q_OBJECT
private slots:
    // Besides raising ArquivoBancoNaoEncontrado, abrir must not leave an empty file behind, as a
    // plain SQLite open of a missing path would create one.
    void arquivoAusenteNaoECriado() {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("MSDOS7.MDB"));
        QCOMPARE(numeroDoErro([&] { BancoDados::abrir(caminho); }), erros::ArquivoBancoNaoEncontrado);
        QVERIFY(!QFile::exists(caminho));
    }

    void arquivosQueNaoSaoBancos_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("access");
        // Two rows carry a 15-byte signature at offset 4 of a zero-filled 2048-byte page; the
        // third is 4096 bytes of 'x'. The column access says whether the error must use the
        // conversion message.
        QByteArray jet(2048, '\0');
        jet.replace(4, 15, "Standard Jet DB");
        QByteArray ace(2048, '\0');
        ace.replace(4, 15, "Standard ACE DB");
        QTest::newRow("Jet") << jet << true;
        QTest::newRow("ACE") << ace << true;
        QTest::newRow("garbage") << QByteArray(4096, 'x') << false;
    }
    void arquivosQueNaoSaoBancos() {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, access);
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("ARQUIVO.MDB"));
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
        arquivo.close();
        try {
            BancoDados::abrir(caminho);
            QFAIL("opened a file that is no database");
        } catch (const Erro& e) {
            QCOMPARE(e.numero(), erros::FormatoNaoReconhecido);
            // Every refusal names the path. Only the two signature rows get the conversion
            // message, so the equality is true for them and false for the garbage row.
            QVERIFY2(e.descricao().contains(caminho), qPrintable(e.descricao()));
            QCOMPARE(e.descricao() == QStringLiteral("O banco %1 ainda está no formato do Access. Converta a "
                                                     "instalação com painel-importar.").arg(caminho),
                     access);
        }
        QCOMPARE(arquivo.size(), qint64(conteudo.size()));  // left untouched
    }

    void criadoAbreDeNovo() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (A LONG)"));
        t.banco.fechar();
        QVERIFY(!t.banco.aberto());
        BancoDados outro = BancoDados::abrir(t.caminho);
        // The lower-case name still finds T, so existeTabela ignores case.
        QVERIFY(outro.existeTabela(QStringLiteral("t")));
        // criar on a path that already holds a database raises ArquivoJaExiste instead of
        // replacing it.
        QCOMPARE(numeroDoErro([&] { BancoDados::criar(t.caminho); }), erros::ArquivoJaExiste);
    }

    // A record set outlives a closed database only as an invalid object.
    void fechadoInvalidaRegistros() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (A LONG); INSERT INTO T VALUES (1)"));
        Registros r = t.banco.abrirRegistros(QStringLiteral("T"));
        t.banco.fechar();
        QVERIFY(!r.aberto());
        QCOMPARE(numeroDoErro([&] { r.campo(0); }), erros::ObjetoInvalido);
        // A default-built Registros raises the same error as one whose database was closed.
        QCOMPARE(numeroDoErro([&] { Registros().eof(); }), erros::ObjetoInvalido);
        QCOMPARE(numeroDoErro([&] { t.banco.executar(QStringLiteral("SELECT 1")); }), erros::ObjetoInvalido);
    }

    // Another workstation in the middle of a write: ours waits for its commit, then goes in after it.
    void esperaOBloqueioDeOutro() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (A LONG)"));
        BancoDados outro = BancoDados::abrir(t.caminho);
        outro.executar(QStringLiteral("BEGIN EXCLUSIVE"));
        outro.executar(QStringLiteral("INSERT INTO T VALUES (1)"));
        // The thread sets liberado before it commits, so liberado can only be true after the
        // insert returns if the insert was still blocked when the release began.
        std::atomic<bool> liberado{false};
        std::thread liberar([&] {
            QThread::msleep(300);
            liberado = true;
            outro.confirmarTransacao();
        });
        const int erro = numeroDoErro([&] { t.banco.executar(QStringLiteral("INSERT INTO T VALUES (2)")); });
        const bool esperou = liberado;
        liberar.join();
        QCOMPARE(erro, 0);
        QVERIFY(esperou);
        Registros r = t.banco.abrirRegistros(QStringLiteral("T"));
        // Rows come back in insertion order: the other connection's 1 first, then our 2.
        QVERIFY(r.campo(0) == Valor(1));
        r.moverProximo();
        QVERIFY(r.campo(0) == Valor(2));
    }

    // A bound on a thread's waiting covers every connection, and once spent a lock fails at once,
    // even one that is about to be released; the usual wait comes back with the bound's end.
    void bloqueioAlemDoLimite() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (A LONG)"));
        BancoDados outro = BancoDados::abrir(t.caminho);
        outro.executar(QStringLiteral("BEGIN EXCLUSIVE"));
        std::thread liberar;
        {
            // The first insert uses up the whole 200 ms against outro's exclusive lock and fails
            // with BancoBloqueado.
            LimiteEsperaBloqueios limite(std::chrono::milliseconds(200));
            QCOMPARE(numeroDoErro([&] { t.banco.executar(QStringLiteral("INSERT INTO T VALUES (1)")); }),
                     erros::BancoBloqueado);
            liberar = std::thread([&] {
                QThread::msleep(100);
                outro.desfazerTransacao();
            });
            // The lock is released 100 ms in, within the bound's time, yet a fresh connection
            // fails immediately because the bound is already used up.
            QCOMPARE(numeroDoErro([&] { BancoDados::abrir(t.caminho).abrirRegistros(QStringLiteral("T")); }),
                     erros::BancoBloqueado);
        }
        // The join ensures the first rollback is done before outro begins a second exclusive
        // transaction.
        liberar.join();
        outro.executar(QStringLiteral("BEGIN EXCLUSIVE"));
        liberar = std::thread([&] {
            QThread::msleep(100);
            outro.desfazerTransacao();
        });
        // With the bound's scope closed, the insert outlasts the 100 ms hold and succeeds.
        QCOMPARE(numeroDoErro([&] { t.banco.executar(QStringLiteral("INSERT INTO T VALUES (1)")); }), 0);
        liberar.join();
    }

    // A file left in WAL mode by another program goes back to a rollback journal: WAL needs shared
    // memory, which a network share cannot give.
    void walVoltaAoDiario() {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("WAL.MDB"));
        sqlite3* cru = nullptr;
        // The file is built with the raw SQLite API, bypassing BancoDados, so WAL mode is stored
        // in the file as another program would leave it.
        QCOMPARE(sqlite3_open(caminho.toUtf8().constData(), &cru), SQLITE_OK);
        QCOMPARE(sqlite3_exec(cru, "PRAGMA journal_mode = WAL; CREATE TABLE T (A LONG)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(cru);
        {
            BancoDados banco = BancoDados::abrir(caminho);
            banco.executar(QStringLiteral("INSERT INTO T VALUES (1)"));
        }
        QVERIFY(!QFile::exists(caminho + QStringLiteral("-wal")));
        // WAL mode, once set, persists in the file across connections, so a fresh raw connection
        // reporting "delete" shows that BancoDados switched the file back to a rollback journal.
        QCOMPARE(sqlite3_open(caminho.toUtf8().constData(), &cru), SQLITE_OK);
        sqlite3_stmt* modo = nullptr;
        sqlite3_prepare_v2(cru, "PRAGMA journal_mode", -1, &modo, nullptr);
        QCOMPARE(sqlite3_step(modo), SQLITE_ROW);
        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(modo, 0)));
        sqlite3_finalize(modo);
        sqlite3_close(cru);
        QCOMPARE(texto, QStringLiteral("delete"));
    }
};

QTEST_GUILESS_MAIN(TesteAbertura)
#include "tst_abertura.moc"
