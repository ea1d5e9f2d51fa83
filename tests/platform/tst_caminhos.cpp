/*
 * Tests how caminhos turns drive-letter and UNC paths into host paths and back. A temporary root
 * holds one folder each for C, D and a server share, a folder E nested inside C's folder, and a
 * folder `fora` outside every drive. initTestCase builds these once, and init registers the drive
 * map again before every test, because some tests replace it. The tests cover paraHost, the
 * CaminhoNaoEncontrado error for unmapped drives, round trips through paraLogico, drives mapped
 * through a symbolic link, and splitting with nomeDe and pastaDe.
 */
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace painel;

class TesteCaminhos : public QObject {
    Q_OBJECT

    QTemporaryDir raiz;
    // c, d and srv stand for the drives; interna lies inside c so that two drives can cover the
    // same host path; fora lies under no drive at all.
    QString c, d, srv, interna, fora;

    static void criarArquivo(const QString& caminho) {
        // Parent folders are made first, because opening a QFile for writing does not create
        // missing folders.
        QDir().mkpath(QFileInfo(caminho).path());
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase() {
        // Test mode sends writableLocation to a test location, so the default C folder never lands
        // in the user's real application data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(raiz.isValid());
        c = raiz.filePath(QStringLiteral("c"));
        d = raiz.filePath(QStringLiteral("d"));
        srv = raiz.filePath(QStringLiteral("srv"));
        interna = c + QStringLiteral("/Interna");
        fora = raiz.filePath(QStringLiteral("fora"));
        // The file is stored in mixed case so that paraHost must find it through a logical path
        // written in another case.
        criarArquivo(c + QStringLiteral("/ELOVIA/Erros.TXT"));
        QDir().mkpath(c + QStringLiteral("/ELOVIA3/E3BASICO"));
        QDir().mkpath(srv + QStringLiteral("/Elovia3"));
        QDir().mkpath(interna);
        QDir().mkpath(fora + QStringLiteral("/ELOVIA3"));
        QDir().mkpath(d);
    }

    void init() {
        // Keys are accepted as a bare letter, a letter with a colon, or a UNC share with blanks
        // around it; E points inside C's folder, which makes the longest-prefix rows possible.
        caminhos::definirUnidades(QStringLiteral("C=%1;d:=%2; \\\\servidor\\c = %3;E=%4")
                                      .arg(c, d, srv, interna));
    }

    void paraHost_data() {
        QTest::addColumn<QString>("logico");
        QTest::addColumn<QString>("host");
        QTest::newRow("componentes existentes em outra caixa")
            << "c:\\elovia\\ERROS.txt" << c + "/ELOVIA/Erros.TXT";
        QTest::newRow("faltante mantido como escrito")
            << "C:\\elovia3\\e3basico\\Novo\\INICIO.DAD" << c + "/ELOVIA3/E3BASICO/Novo/INICIO.DAD";
        QTest::newRow("raiz da unidade") << "C:\\" << c;
        QTest::newRow("barras normais e duplas") << "D:/x//y\\" << d + "/x/y";
        // Each .. beyond the drive root stays at the root: ELOVIA is dropped, the extra ups do
        // nothing, and the result is c/etc/passwd.
        QTest::newRow("ponto e ponto-ponto não saem da unidade")
            << "C:\\ELOVIA\\.\\..\\..\\..\\etc\\passwd" << c + "/etc/passwd";
        QTest::newRow("UNC") << "\\\\SERVIDOR\\C\\ELOVIA3\\A.EXE" << srv + "/Elovia3/A.EXE";
        QTest::newRow("UNC em minúsculas") << "\\\\Servidor\\c\\elovia3" << srv + "/Elovia3";
        // A leading backslash with no drive resolves under C, as the expected value shows.
        QTest::newRow("raiz da unidade atual") << "\\ELOVIA\\erros.txt" << c + "/ELOVIA/Erros.TXT";
        // The logical path is fora with its slashes turned into backslashes and the first
        // character put back to '/'; for example /tmp/r/fora becomes /tmp\r\fora\ELOVIA3\x, which
        // is still taken as a host path.
        QTest::newRow("caminho do host") << QString(fora).replace(u'/', u'\\').replace(0, 1, u'/') + "\\ELOVIA3\\x"
                                         << fora + "/ELOVIA3/x";
        QTest::newRow("caminho do host em outra caixa") << fora + "\\elovia3\\x" << fora + "/ELOVIA3/x";
        // A bare "." resolves against the process's current folder.
        QTest::newRow("relativo à pasta atual") << "." << QDir::currentPath();
    }
    void paraHost() {
        QFETCH(QString, logico);
        QFETCH(QString, host);
        QCOMPARE(caminhos::paraHost(logico), host);
    }

    void unidadeNaoMapeadaEhCaminhoNaoEncontrado_data() {
        QTest::addColumn<QString>("logico");
        QTest::newRow("letra") << "Q:\\ELOVIA\\x.txt";
        QTest::newRow("UNC de outro servidor") << "\\\\OUTRO\\C\\ELOVIA3";
        // A server name with no share cannot match any map entry, even though SERVIDOR is mapped.
        QTest::newRow("UNC sem compartilhamento") << "\\\\SERVIDOR";
    }
    void unidadeNaoMapeadaEhCaminhoNaoEncontrado() {
        QFETCH(QString, logico);
        try {
            caminhos::paraHost(logico);
            // This line is reached only when paraHost returns instead of throwing.
            QFAIL("não lançou");
        } catch (const Erro& e) {
            QCOMPARE(e.numero(), erros::CaminhoNaoEncontrado);
        }
    }

    void cPadraoFicaNaPastaDoUsuarioECriada() {
        // With C left out of the map, C falls back to unidade-c under the application data
        // location.
        caminhos::definirUnidades(QStringLiteral("D=%1").arg(d));
        const QString esperado =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/unidade-c");
        // The folder is removed first, so its existence afterwards proves that paraHost created
        // it.
        QDir(esperado).removeRecursively();
        QCOMPARE(caminhos::paraHost(QStringLiteral("C:\\ELOVIA")), esperado + QStringLiteral("/ELOVIA"));
        QVERIFY(QFileInfo(esperado).isDir());
        QVERIFY(QDir(esperado).removeRecursively());
    }

    void paraLogicoEIdaEVolta_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("logico");
        QTest::newRow("sob C") << c + "/ELOVIA3/E3BASICO" << "C:\\ELOVIA3\\E3BASICO";
        QTest::newRow("a própria pasta da unidade") << c << "C:\\";
        // interna/x lies under both C and E; the longer prefix wins, giving E:\x rather than
        // C:\Interna\x.
        QTest::newRow("prefixo mais longo vence") << interna + "/x" << "E:\\x";
        // The map wrote the share as \\servidor\c, yet paraLogico answers in capitals while
        // keeping the host's spelling below the share.
        QTest::newRow("UNC") << srv + "/Elovia3" << "\\\\SERVIDOR\\C\\Elovia3";
        QTest::newRow("fora de toda unidade")
            << fora + "/ELOVIA3" << u'/' + (fora + "/ELOVIA3").mid(1).replace(u'/', u'\\');
    }
    void paraLogicoEIdaEVolta() {
        QFETCH(QString, host);
        QFETCH(QString, logico);
        QCOMPARE(caminhos::paraLogico(host), logico);
        // The reverse direction must give back the exact host path, so both mappings are checked
        // on each row.
        QCOMPARE(caminhos::paraHost(logico), host);
    }

    // The program folder comes resolved (the system resolves the executable's links); a drive
    // mapped through a symbolic link is still that drive.
    void unidadePorLinkSimbolico_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("logico");
        QTest::newRow("pasta resolvida") << srv + "/Elovia3" << "\\\\SERVIDOR\\C\\Elovia3";
        QTest::newRow("pelo próprio link") << raiz.filePath(QStringLiteral("link-srv")) + "/Elovia3"
                                           << "\\\\SERVIDOR\\C\\Elovia3";
        QTest::newRow("faltante abaixo da pasta resolvida") << srv + "/Elovia3/Novo/x.txt"
                                                            << "\\\\SERVIDOR\\C\\Elovia3\\Novo\\x.txt";
    }
    void unidadePorLinkSimbolico() {
        QFETCH(QString, host);
        QFETCH(QString, logico);
        const QString link = raiz.filePath(QStringLiteral("link-srv"));
        // The link is made only on the first row; later rows reuse it.
        if (!QFileInfo(link).isSymLink() && !QFile::link(srv, link))
            QSKIP("no symbolic links here");
        // The share is mapped through the link, not the resolved folder, so paraLogico has to
        // match a host path given in resolved form too.
        caminhos::definirUnidades(QStringLiteral("C=%1;\\\\SERVIDOR\\C=%2").arg(c, link));
        QCOMPARE(caminhos::paraLogico(host), logico);
    }

    void nomeEPasta_data() {
        QTest::addColumn<QString>("logico");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("pasta");
        QTest::newRow("arquivo") << "C:\\ELOVIA\\erros.txt" << "erros.txt" << "C:\\ELOVIA";
        QTest::newRow("na raiz") << "C:\\SERVICO.DAD" << "SERVICO.DAD" << "C:\\";
        QTest::newRow("barra final") << "C:\\ELOVIA\\" << "ELOVIA" << "C:\\";
        // A host path with a backslash separator is split at that backslash.
        QTest::newRow("host") << "/tmp\\x" << "x" << "/tmp";
        QTest::newRow("padrão") << "\\\\S\\C\\ELOVIA3\\*.LOG" << "*.LOG" << "\\\\S\\C\\ELOVIA3";
        // With no separator at all, the folder part is empty.
        QTest::newRow("só nome") << "x.txt" << "x.txt" << "";
    }
    void nomeEPasta() {
        QFETCH(QString, logico);
        QFETCH(QString, nome);
        QFETCH(QString, pasta);
        QCOMPARE(caminhos::nomeDe(logico), nome);
        QCOMPARE(caminhos::pastaDe(logico), pasta);
    }
};

QTEST_GUILESS_MAIN(TesteCaminhos)
#include "tst_caminhos.moc"
