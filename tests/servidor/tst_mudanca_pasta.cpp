// What the move finds in ELOVIA3 besides its databases: a FIFO and links are never opened nor
// followed; a database the server cannot take stops the move with nothing changed.
#include "apoio_mudanca.h"
#include "data/banco_dados.h"
#include "instalacao_demo.h"
#include "platform/ini.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace painel;
using namespace painel::servidor;

namespace {

// One year drives both the demo installation and the request's date, so the two agree.
constexpr int Ano = 2026;
// Read back by the second test to confirm that a failed move wrote no server entry under BANCO.
const QString PainelIni = QStringLiteral("C:\\ELOVIA3\\PAINEL.INI");

// Builds a move request for the logical folder C:\ELOVIA3 at a fixed moment, so each test differs
// only in the server URI it passes.
PedidoMudanca pedido(const QString& uri) {
    PedidoMudanca p;
    p.pasta = QStringLiteral("C:\\ELOVIA3");
    p.uri = uri;
    p.agora = QDateTime(QDate(Ano, 3, 4), QTime(8, 0, 0));
    return p;
}

// A database of ours with one table of one row, at a host path.
void criarBancoComUmaLinha(const QString& host) {
    BancoDados banco = BancoDados::criarArquivo(host);
    banco.criarTabela(DefinicaoTabela{QStringLiteral("FORA"), false, {DefinicaoCampo{QStringLiteral("NOME"), TipoCampo::Texto, 20}}});
    banco.executar(QStringLiteral("INSERT INTO FORA (NOME) VALUES (?)"), {Valor(QStringLiteral("de fora"))});
}

}  // namespace

// Each test builds its own test server and a fresh demo installation, so the schemas it reads back
// can come only from its own move.
class TesteMudancaPasta : public QObject {
    Q_OBJECT

    std::optional<QString> uriServidor_;

private slots:
    void initTestCase() {
        uriServidor_ = teste::uriServidorTeste();
        // Skipping in initTestCase skips every test in the class, so none of them dereferences the
        // empty optional.
        if (!uriServidor_) QSKIP("no test server (run through ctest)");
    }

    // A database is made outside ELOVIA3; then ELOVIA3 gets a FIFO named like a database, a link
    // to that database and a link to the whole outside folder. The move must still succeed and
    // leave all three alone.
    void fifoELinksNaoSaoSeguidos() {
        teste::BancoServidorTeste servidor(*uriServidor_);
        teste::InstalacaoDemo demo(Ano);
        const QString fora = demo.raiz.filePath(QStringLiteral("fora"));
        QVERIFY(QDir().mkpath(fora));
        criarBancoComUmaLinha(fora + QStringLiteral("/FORA.MDB"));
        // A snapshot of the outside folder before the move, compared afterwards to show the move
        // left it as it was.
        const QMap<QString, QString> foraAntes = teste::retrato(fora);
        const QString elovia3 = demo.unidadeC + QStringLiteral("/ELOVIA3");
        // Opening a FIFO for reading blocks until a writer appears, so a move that opened it would
        // hang rather than fail.
        QCOMPARE(::mkfifo(QFile::encodeName(elovia3 + QStringLiteral("/CANAL.MDB")).constData(), 0644), 0);
        QVERIFY(QFile::link(fora + QStringLiteral("/FORA.MDB"), elovia3 + QStringLiteral("/LIGADO.MDB")));
        QVERIFY(QFile::link(fora, elovia3 + QStringLiteral("/PASTA")));

        QCOMPARE(mudarParaServidor(pedido(servidor.uri())).saida, Mudado);
        const QStringList esquemas = teste::esquemasNoServidor(servidor.uri());
        // The demo template does reach the server, named in lower case with its folder, which
        // shows the move really ran.
        QVERIFY(esquemas.contains(QStringLiteral("elovia3/xmsdos7.mdb")));
        // Schema names appear in lower case, so the three planted names are checked in that form,
        // anywhere in the name.
        for (const QString& esquema : esquemas)
            QVERIFY2(!esquema.contains(QStringLiteral("fora")) && !esquema.contains(QStringLiteral("ligado")) &&
                         !esquema.contains(QStringLiteral("canal")),
                     qPrintable(esquema));
        QCOMPARE(teste::retrato(fora), foraAntes);
        // Both entries must still be links, neither replaced by a copy nor resolved to their
        // targets.
        QVERIFY(QFileInfo(elovia3 + QStringLiteral("/LIGADO.MDB")).isSymLink());
        QVERIFY(QFileInfo(elovia3 + QStringLiteral("/PASTA")).isSymLink());
        // lstat looks at the entry itself without following it, so this checks that the FIFO is
        // still a FIFO.
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(elovia3 + QStringLiteral("/CANAL.MDB")).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // SQLite keeps a text in a LONG field; the server's integer column refuses it, after the
    // databases sorted before it were copied.
    void copiaQueFalhaNoMeioNaoDeixaNada() {
        teste::BancoServidorTeste servidor(*uriServidor_);
        teste::InstalacaoDemo demo(Ano);
        {
            // The block ends the database's lifetime before the snapshot is taken and before the
            // move reads the file.
            BancoDados ruim = BancoDados::criarArquivo(QStringLiteral("C:\\ELOVIA3\\ZZRUIM.MDB"));
            ruim.criarTabela(DefinicaoTabela{QStringLiteral("NUMEROS"), false,
                                             {DefinicaoCampo{QStringLiteral("N"), TipoCampo::Longo, 4}}});
            ruim.executar(QStringLiteral("INSERT INTO NUMEROS (N) VALUES (1)"));
            ruim.executar(QStringLiteral("INSERT INTO NUMEROS (N) VALUES ('não é número')"));
        }
        // A snapshot of the whole demo tree, so any file the failed move created or altered shows
        // up in the comparison.
        const QMap<QString, QString> antes = teste::retrato(demo.raiz.path());

        const ResultadoMudanca resultado = mudarParaServidor(pedido(servidor.uri()));
        QCOMPARE(resultado.saida, Falhou);
        QVERIFY2(resultado.motivo.contains(QStringLiteral("ZZRUIM.MDB")), qPrintable(resultado.motivo));
        // An empty schema list means the copies that succeeded before the failing database were
        // removed too.
        QCOMPARE(teste::esquemasNoServidor(servidor.uri()), QStringList());
        QCOMPARE(teste::retrato(demo.raiz.path()), antes);
        // An empty BANCO/Servidor entry shows the installation was not switched over to the
        // server.
        QCOMPARE(LerIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), PainelIni), QString());
    }
};

QTEST_GUILESS_MAIN(TesteMudancaPasta)
#include "tst_mudanca_pasta.moc"
