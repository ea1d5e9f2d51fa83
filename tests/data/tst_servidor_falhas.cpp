// A server that goes away in the middle of a save: the save is refused with the server named,
// nothing of it is stored, and the next start works. On a server of this test's own, which it
// stops as a crash would and starts again.
#include "banco_teste.h"
#include "data/servidor.h"
#include "servidor_teste.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace painel;

namespace {

bool servidor(const QString& acao, const QString& pasta) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(PAINEL_SCRIPT_SERVIDOR), acao, pasta});
    return p.waitForFinished(120'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void criarAlunos(BancoDados& banco) {
    banco.criarTabela({QStringLiteral("ALUNOS"), false,
                       {{QStringLiteral("NOME"), TipoCampo::Texto, 30}, {QStringLiteral("NOTA"), TipoCampo::Longo, 4}}});
    banco.executar(QStringLiteral("INSERT INTO ALUNOS (NOME, NOTA) VALUES ('ANA', 5), ('BIA', 6)"));
}

}  // namespace

class TesteServidorFalhas : public QObject {
    Q_OBJECT

    QTemporaryDir pastaServidor_{QStringLiteral("/tmp/pgfXXXXXX")};
    QTemporaryDir instalacao_;
    std::optional<ServidorDaInstalacao> servidor_;
    QString caminho_;

private slots:
    void initTestCase() {
        // As root the server runs as its own user, which must reach the folder.
        QFile::setPermissions(pastaServidor_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther);
        QVERIFY(servidor(QStringLiteral("iniciar"), pastaServidor_.path()));
        QFile uri(pastaServidor_.filePath(QStringLiteral("uri")));
        QVERIFY(uri.open(QIODevice::ReadOnly));
        servidor_ = ServidorDaInstalacao{instalacao_.path() + QLatin1Char('/'), QString::fromUtf8(uri.readAll()).trimmed()};
        caminho_ = instalacao_.filePath(QStringLiteral("ELOVIA3/XMSDOS7.MDB"));
        BancoDados banco = BancoDados::criarNoServidor(*servidor_, caminho_);
        criarAlunos(banco);
        // The throw-away server confirms commits before they reach its log (synchronous_commit =
        // off): what this test stops it under must be on disk first.
        banco.executar(QStringLiteral("CHECKPOINT"));
    }
    void cleanupTestCase() { servidor(QStringLiteral("parar"), pastaServidor_.path()); }

    // Stopped while a transaction holds a save and while a record set writes a row.
    void servidorParadoNoMeioDaGravacao() {
        BancoDados banco = BancoDados::abrirNoServidor(*servidor_, caminho_);
        Registros alunos = banco.abrirRegistros(QStringLiteral("ALUNOS"));
        std::optional<Transacao> transacao(banco);
        banco.executar(QStringLiteral("INSERT INTO ALUNOS (NOME, NOTA) VALUES ('CAU', 7)"));
        banco.executar(QStringLiteral("UPDATE ALUNOS SET NOTA = 0"));
        QVERIFY(servidor(QStringLiteral("derrubar"), pastaServidor_.path()));
        try {
            transacao->confirmar();
            QFAIL("a save on a stopped server was reported done");
        } catch (const Erro& e) {
            QVERIFY2(e.numero() == erros::ServidorInacessivel, qPrintable(e.descricao()));
            QVERIFY2(!e.descricao().contains(QStringLiteral("user=")), qPrintable(e.descricao()));
        }
        transacao.reset();  // its rollback finds no server and says nothing
        QCOMPARE(numeroDoErro([&] {
                     alunos.editar();
                     alunos.definir(QStringLiteral("NOTA"), Valor(9));
                     alunos.atualizar();
                 }),
                 erros::ServidorInacessivel);

        QVERIFY(servidor(QStringLiteral("retomar"), pastaServidor_.path()));
        BancoDados depois = BancoDados::abrirNoServidor(*servidor_, caminho_);
        Registros r = depois.abrirRegistros(QStringLiteral("SELECT NOME, NOTA FROM ALUNOS ORDER BY NOME"));
        QCOMPARE(r.quantidade(), 2);
        QCOMPARE(r.campo(QStringLiteral("NOTA")).texto(), QStringLiteral("5"));
        r.moverProximo();
        QCOMPARE(r.campo(QStringLiteral("NOTA")).texto(), QStringLiteral("6"));
    }

    // The connection cut by the server (an administrator, a restart): the next save is refused
    // as lost, and a new connection works.
    void conexaoCortada() {
        BancoDados banco = BancoDados::abrirNoServidor(*servidor_, caminho_);
        Registros alunos = banco.abrirRegistros(QStringLiteral("ALUNOS"));
        BancoDados outro = BancoDados::abrirNoServidor(*servidor_, caminho_);
        outro.executar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                      "AND datname = current_database() AND backend_type = 'client backend'"));
        QCOMPARE(numeroDoErro([&] {
                     alunos.editar();
                     alunos.definir(QStringLiteral("NOTA"), Valor(1));
                     alunos.atualizar();
                 }),
                 erros::ServidorInacessivel);
        QCOMPARE(numeroDoErro([&] { banco.executar(QStringLiteral("DELETE FROM ALUNOS")); }), erros::ServidorInacessivel);
        Registros r = outro.abrirRegistros(QStringLiteral("ALUNOS"));
        QCOMPARE(r.campo(QStringLiteral("NOTA")).texto(), QStringLiteral("5"));
    }
};

QTEST_GUILESS_MAIN(TesteServidorFalhas)
#include "tst_servidor_falhas.moc"
