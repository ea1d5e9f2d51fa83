// An installation's databases moved onto a PostgreSQL server and back, judged by psql, the start-up
// and a comparison value by value; and the refusals that leave everything as it was.
#include "apoio_mudanca.h"
#include "data/banco_dados.h"
#include "data/servidor.h"
#include "data/transferencia.h"
#include "instalacao_demo.h"
#include "platform/ini.h"

#include <QtTest>
#include <sys/stat.h>

using namespace painel;
using namespace painel::servidor;

namespace {

// Agora, 2026-03-04 08:00:00, names the emergency folder SERVIDOR-20260304-080000.
constexpr int Ano = 2026;
const QString Programa = QStringLiteral("C:\\ELOVIA3");
const QString PainelIni = QStringLiteral("C:\\ELOVIA3\\PAINEL.INI");
// Its ACESSO table lists the operators that serve as sample data.
const QString Operadores = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\MSDOS7.MDB");
const QDateTime Agora(QDate(Ano, 3, 4), QTime(8, 0, 0));

// Without a URI, the request fits the move back to files.
PedidoMudanca pedido(const QString& uri = {}) {
    PedidoMudanca p;
    p.pasta = Programa;
    p.uri = uri;
    p.agora = Agora;
    return p;
}

// The databases of a fresh demo installation, by logical path and schema.
QMap<QString, QString> bancosDaDemo(const QString& unidadeC) {
    QMap<QString, QString> bancos;
    QDirIterator it(unidadeC + QStringLiteral("/ELOVIA3"), {QStringLiteral("*.MDB")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Turns a host path into a logical one. For example, unidadeC +
        // "/ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB" becomes "C:\ELOVIA3\ESCOLA1\E3BASICO\MSDOS7.MDB".
        const QString logico = QStringLiteral("C:") + it.next().mid(unidadeC.size()).replace(u'/', u'\\');
        bancos.insert(logico, *esquemaDoCaminho(QStringLiteral("C:\\"), logico));
    }
    return bancos;
}

// The OPERADOR values of ACESSO, read in record order.
QStringList nomesDosOperadores(BancoDados banco) {
    QStringList nomes;
    Registros r = banco.abrirRegistros(QStringLiteral("ACESSO"));
    for (r.moverPrimeiro(); !r.eof(); r.moverProximo()) nomes << r.campo(QStringLiteral("OPERADOR")).texto();
    return nomes;
}

}  // namespace

// Each test builds its own server database and demo. cleanup clears the server setting after every
// test, so a test that fails does not leave the process on a server.
class TesteMudanca : public QObject {
    Q_OBJECT

    std::optional<QString> uriServidor_;

private slots:
    void initTestCase() {
        uriServidor_ = teste::uriServidorTeste();
        if (!uriServidor_) QSKIP("no test server (run through ctest)");
    }
    void cleanup() { definirServidor(std::nullopt); }

    void demoAoServidorEDeVolta() {
        teste::BancoServidorTeste servidor(*uriServidor_);
        teste::InstalacaoDemo demo(Ano);
        const QMap<QString, QString> bancos = bancosDaDemo(demo.unidadeC);
        QVERIFY(bancos.contains(Operadores));
        const QStringList operadores = nomesDosOperadores(BancoDados::abrirArquivo(Operadores));
        QVERIFY(!operadores.isEmpty());

        QStringList linhas;
        PedidoMudanca ida = pedido(servidor.uri());
        // Collects progress lines, which must name each database.
        ida.informar = [&](const QString& linha) { linhas << linha; };
        const ResultadoMudanca resultado = mudarParaServidor(ida);
        QCOMPARE(resultado.saida, Mudado);
        QVERIFY(linhas.contains(Operadores));  // progress names each database

        // Sorted so it can be compared with the list that psql returns with ORDER BY.
        QStringList esperados = bancos.values();
        esperados.sort();
        QCOMPARE(teste::esquemasNoServidor(servidor.uri()), esperados);
        QCOMPARE(teste::psql(servidor.uri(), QStringLiteral("SELECT operador FROM \"elovia3/escola1/e3basico/msdos7.mdb\".acesso "
                                                            "ORDER BY painel_linha")),
                 operadores);
        QCOMPARE(LerIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), PainelIni), servidor.uri());

        // The emergency folder must be mode 0700. lstat checks the entry itself, and each moved
        // file must now sit there and nowhere else.
        const QString emergencia = demo.unidadeC + QStringLiteral("/ELOVIA/EMERGENCIA/SERVIDOR-20260304-080000");
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(emergencia).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        for (const QString& logico : bancos.keys()) {
            // mid(2) drops "C:", leaving the path below the drive.
            const QString relativo = logico.mid(2).replace(u'\\', u'/');
            QVERIFY2(!QFileInfo::exists(demo.unidadeC + relativo), qPrintable(logico));
            QVERIFY2(QFileInfo(emergencia + relativo).isFile(), qPrintable(logico));
        }

        // The start-up finds every database on the server: none is made anew as a file.
        teste::PartidaDemo partida(Ano);
        // The start-up reaches the menu with the server set. The setting is then cleared, and no
        // database has come back as a file.
        partida.executar();
        QVERIFY(partida.menuMostrado());
        QVERIFY(servidorAtual().has_value());
        definirServidor(std::nullopt);
        QCOMPARE(bancosDaDemo(demo.unidadeC).size(), 0);

        // The way back refuses while a file stands where a database would go.
        const QString hostOperadores = demo.unidadeC + QStringLiteral("/ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB");
        // An empty file stands where MSDOS7.MDB would return. The refusal must name that database
        // and leave the drive, pictured before and after, unchanged.
        QFile ocupante(hostOperadores);
        QVERIFY(ocupante.open(QIODevice::WriteOnly));
        ocupante.close();
        const QMap<QString, QString> antes = teste::retrato(demo.unidadeC);
        const ResultadoMudanca ocupado = mudarParaArquivos(pedido());
        QCOMPARE(ocupado.saida, Recusado);
        QVERIFY2(ocupado.motivo.contains(Operadores), qPrintable(ocupado.motivo));
        QCOMPARE(teste::retrato(demo.unidadeC), antes);
        QVERIFY(QFile::remove(hostOperadores));

        // A restore's kept copy on the server is no database of the installation: it stays there.
        const ServidorDaInstalacao instalacao{QStringLiteral("C:\\"), servidor.uri()};
        // A kept copy with a restore mark is not brought back as a file; it is dropped by hand
        // afterwards.
        const QString guardado = Operadores + QStringLiteral(".RESTAURACAO-20261213-101010");
        BancoDados::criarNoServidor(instalacao, guardado).fechar();

        QCOMPARE(mudarParaArquivos(pedido()).saida, Mudado);
        QVERIFY(!QFileInfo::exists(caminhos::paraHost(guardado)));
        excluirDoServidor(instalacao, guardado);
        QCOMPARE(LerIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), PainelIni), QString());
        QCOMPARE(bancosDaDemo(demo.unidadeC).keys(), bancos.keys());
        const ServidorDaInstalacao noServidor{QStringLiteral("C:\\"), servidor.uri()};
        // conferirBanco compares each server copy with its returned file, value by value.
        for (const QString& logico : bancos.keys()) {
            BancoDados arquivo = BancoDados::abrirArquivo(logico);
            BancoDados copia = BancoDados::abrirNoServidor(noServidor, logico);
            conferirBanco(copia, arquivo);
        }
        QCOMPARE(nomesDosOperadores(BancoDados::abrirArquivo(Operadores)), operadores);
        // The server's copies stay, and a new move onto it refuses while they do.
        QCOMPARE(teste::esquemasNoServidor(servidor.uri()), esperados);
        // The earlier copies still on the server make a second move onto it refuse.
        QCOMPARE(mudarParaServidor(pedido(servidor.uri())).saida, Recusado);
    }

    // A workstation left running while the installation moves: its save in progress keeps the move
    // from starting (nothing changes), and the move, once it runs, holds every source's lock.
    void estacaoGravandoDuranteAMudanca() {
        teste::BancoServidorTeste servidor(*uriServidor_);
        teste::InstalacaoDemo demo(Ano);
        {
            BancoDados estacao = BancoDados::abrirArquivo(Operadores);
            // An open transaction with a pending UPDATE stands for a workstation in the middle of
            // a save.
            Transacao gravando(estacao);
            estacao.executar(QStringLiteral("UPDATE ACESSO SET ALTERAR20 = 'X'"));
            LimiteEsperaBloqueios limite(std::chrono::milliseconds(300));
            // With 300 ms given to LimiteEsperaBloqueios, the move ends as Falhou rather than
            // Recusado. The reason must say "bloqueado", and no schema or INI change may remain.
            const ResultadoMudanca recusada = mudarParaServidor(pedido(servidor.uri()));
            QCOMPARE(recusada.saida, Falhou);
            QVERIFY2(recusada.motivo.contains(QStringLiteral("bloqueado")), qPrintable(recusada.motivo));
            QCOMPARE(teste::esquemasNoServidor(servidor.uri()), QStringList());
            QCOMPARE(LerIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), PainelIni), QString());
        }
        // Once the block has ended the transaction and closed the database, the same move
        // succeeds.
        QCOMPARE(mudarParaServidor(pedido(servidor.uri())).saida, Mudado);
    }

    // Each row gives a setup case and the text its refusal must cite.
    void recusas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("citado");  // in the message
        QTest::newRow("senha na URI") << "senha" << "senha";
        QTest::newRow("servidor já indicado") << "indicado" << "PAINEL.INI";
        QTest::newRow("banco já no servidor") << "existente" << "C:\\ELOVIA3\\XMSDOS7.MDB";
        QTest::newRow("esquema alheio") << "alheio" << "elovia3/xmsdos7.mdb";
        QTest::newRow("servidor inacessível") << "inacessivel" << "servidor";
        QTest::newRow("caminho longo demais") << "longo" << "longo demais";
    }
    void recusas() {
        QFETCH(QString, caso);
        QFETCH(QString, citado);
        teste::BancoServidorTeste servidor(*uriServidor_);
        teste::InstalacaoDemo demo(Ano);
        QString uri = servidor.uri();
        if (caso == QLatin1String("senha")) {
            // A URI that carries a user name and password is to be refused.
            QUrl comSenha(uri);
            comSenha.setUserName(QStringLiteral("painel"));
            comSenha.setPassword(QStringLiteral("segredo"));
            uri = comSenha.toString();
        } else if (caso == QLatin1String("indicado")) {
            QVERIFY(GravarIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), uri, PainelIni));
        } else if (caso == QLatin1String("existente")) {
            // A database already on the server at a path the installation does not use.
            BancoDados::criarNoServidor({QStringLiteral("C:\\"), uri}, QStringLiteral("C:\\ELOVIA3\\XMSDOS7.MDB"));
        } else if (caso == QLatin1String("alheio")) {
            // A schema by the same name, made by psql rather than by the code under test.
            teste::psql(uri, QStringLiteral("CREATE SCHEMA \"elovia3/xmsdos7.mdb\"; "
                                            "CREATE TABLE \"elovia3/xmsdos7.mdb\".alheia (n integer)"));
        } else if (caso == QLatin1String("inacessivel")) {
            // A socket folder that does not exist under the demo's root, so no server can be
            // reached.
            uri = QStringLiteral("postgresql:///nenhum?host=") + demo.raiz.filePath(QStringLiteral("sem-servidor"));
        } else if (caso == QLatin1String("longo")) {
            // The schema "elovia3/" + 60 P's + "/x.mdb" comes to 74 bytes.
            const QString pasta = QStringLiteral("ELOVIA3/") + QString(60, u'P');
            QVERIFY(QDir(demo.unidadeC).mkpath(pasta));
            BancoDados::criarArquivo(QStringLiteral("C:\\") + pasta + QStringLiteral("\\X.MDB"));
        }
        // Snapshots of the files and schemas, which the refusal must leave equal.
        const QMap<QString, QString> arquivosAntes = teste::retrato(demo.unidadeC);
        const QStringList esquemasAntes = teste::esquemasNoServidor(servidor.uri());

        const ResultadoMudanca resultado = mudarParaServidor(pedido(uri));
        QCOMPARE(resultado.saida, Recusado);
        QVERIFY2(resultado.motivo.contains(citado), qPrintable(resultado.motivo));
        QCOMPARE(teste::retrato(demo.unidadeC), arquivosAntes);
        QCOMPARE(teste::esquemasNoServidor(servidor.uri()), esquemasAntes);
    }
};

QTEST_GUILESS_MAIN(TesteMudanca)
#include "tst_mudanca.moc"
