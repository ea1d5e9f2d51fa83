/*
 * Checks the helper that gives each test a database of its own on a shared server. Each
 * BancoServidorTeste object creates a database under a name no other object has and hands out a
 * URI that connects to it. It removes that database when destroyed, even while a connection to it
 * is still open. Counts are taken over a separate libpq connection to the server URI set by
 * initTestCase; without that URI every test is skipped.
 */
#include "servidor_teste.h"

#include <QTest>

using namespace painel::teste;

class TesteServidorTeste : public QObject {
    Q_OBJECT

    QString uriServidor;

    // How many databases of that name the server holds, asked over a connection of its own.
    int bancosChamados(const QString& nome) {
        const ConexaoPq conexao = conectarPq(uriServidor);
        const QByteArray bytes = nome.toUtf8();
        // The parameter array points into bytes, which must stay alive until PQexecParams returns;
        // sending the name as $1 keeps it out of the SQL text.
        const char* parametros[] = {bytes.constData()};
        const ResultadoPq resultado(PQexecParams(conexao.get(), "SELECT count(*) FROM pg_database WHERE datname = $1",
                                                 1, nullptr, parametros, nullptr, nullptr, 0));
        // A failed query gives -1, which matches neither the 1 nor the 0 the tests expect, so it
        // fails them.
        if (PQresultStatus(resultado.get()) != PGRES_TUPLES_OK) return -1;
        return QByteArray(PQgetvalue(resultado.get(), 0, 0)).toInt();
    }

private slots:
    void initTestCase() {
        const std::optional<QString> uri = uriServidorTeste();
        if (!uri)
            QSKIP("no test server: ctest starts one and names its URI file in PAINEL_TESTE_SERVIDOR");
        uriServidor = *uri;
    }

    void bancoProprioRemovidoComConexaoAberta() {
        // Still open when the object goes: the drop must not wait for it.
        ConexaoPq conexao;
        QString nome;
        {
            const BancoServidorTeste banco(uriServidor);
            nome = banco.nome();
            QCOMPARE(bancosChamados(nome), 1);
            // The connection goes into the outer variable so that it outlives banco, which is what
            // the drop at the end of the block has to cope with.
            conexao = conectarPq(banco.uri());
            QCOMPARE(QString::fromUtf8(PQdb(conexao.get())), nome);
            const ResultadoPq resultado = executarPq(
                conexao.get(), QStringLiteral("CREATE TABLE t (a int); INSERT INTO t VALUES (42), (7); "
                                              "SELECT a FROM t ORDER BY a DESC"));
            QCOMPARE(PQntuples(resultado.get()), 2);
            QCOMPARE(QByteArray(PQgetvalue(resultado.get(), 0, 0)), QByteArray("42"));
        }
        QCOMPARE(bancosChamados(nome), 0);
    }

    void cadaObjetoTemSeuBanco() {
        const BancoServidorTeste primeiro(uriServidor);
        const BancoServidorTeste segundo(uriServidor);
        QVERIFY(primeiro.nome() != segundo.nome());
        QVERIFY(primeiro.uri() != segundo.uri());
        QCOMPARE(bancosChamados(primeiro.nome()), 1);
        QCOMPARE(bancosChamados(segundo.nome()), 1);
    }
};

QTEST_GUILESS_MAIN(TesteServidorTeste)
#include "tst_servidor_teste.moc"
