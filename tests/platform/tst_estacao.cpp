/*
 * Tests how estacao reads the workstation settings file. The file's path comes from ELOVIA_CONF,
 * with a fixed default. The [unidades] section becomes a drive-map string, and INSTALACAO's
 * Programa key gives the program folder. ELOVIA_UNIDADES overrides the file's map, and
 * falhaDeLeitura reports a path that is not a regular file. init points ELOVIA_CONF at a path in a
 * temporary folder, removes any file there and clears ELOVIA_UNIDADES, so each test starts with no
 * file and no override.
 */
#include "platform/estacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace painel;

// The workstation's settings file as the drive map and the tools read it.
class TesteEstacao : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    QString arquivo;

    void gravar(const QByteArray& conteudo) {
        QFile f(arquivo);
        // Truncate is needed because init does not clear the file between calls within one test.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

private slots:
    void init() {
        arquivo = pasta.filePath(QStringLiteral("painel.conf"));
        QFile::remove(arquivo);
        // encodeName gives the path in the file system's encoding, the form an environment
        // variable carries.
        qputenv("ELOVIA_CONF", QFile::encodeName(arquivo));
        qunsetenv("ELOVIA_UNIDADES");
    }

    void arquivoPadraoSemVariavel() {
        qunsetenv("ELOVIA_CONF");
        QCOMPARE(estacao::arquivoConfiguracao(), QStringLiteral("/etc/elovia/painel.conf"));
    }

    void unidadesEProgramaDoArquivo() {
        // The file mixes a lowercase section name, # and ; comments, blanks around a key, a quoted
        // value, a repeated C key and CRLF line ends.
        gravar("# exemplo\r\n[unidades]\r\nC=/srv/elovia/c\r\n d: = \"/mnt/backup\"\r\n\\\\SERVIDOR\\C=/mnt/servidor\r\n"
               "C=/repetida\r\n#E=/comentada\r\n;F=/comentada\r\n[INSTALACAO]\r\nPrograma=C:\\ELOVIA3\r\n");
        // Keys are trimmed, quotes are stripped and entries are joined with ';'; the second C is
        // dropped, so the first one wins.
        QCOMPARE(estacao::unidadesDoArquivo(), QStringLiteral("C=/srv/elovia/c;d:=/mnt/backup;\\\\SERVIDOR\\C=/mnt/servidor"));
        // With no environment override, mapaDeUnidades gives the file's map unchanged.
        QCOMPARE(estacao::mapaDeUnidades(), estacao::unidadesDoArquivo());
        QCOMPARE(estacao::programaDaInstalacao(), QStringLiteral("C:\\ELOVIA3"));
    }

    void ambienteGanhaDoArquivo() {
        gravar("[UNIDADES]\nC=/srv/elovia/c\n");
        qputenv("ELOVIA_UNIDADES", "C=/tmp/teste");
        QCOMPARE(estacao::mapaDeUnidades(), QStringLiteral("C=/tmp/teste"));
        // A blank variable maps nothing: the file's map is used.
        qputenv("ELOVIA_UNIDADES", "  ");
        // A variable holding only blanks counts as unset.
        QCOMPARE(estacao::mapaDeUnidades(), QStringLiteral("C=/srv/elovia/c"));
    }

    void semArquivoNadaConfigurado() {
        // A missing file gives empty answers and, as soon-arquivo checks, no failure text.
        QCOMPARE(estacao::mapaDeUnidades(), QString());
        QCOMPARE(estacao::programaDaInstalacao(), QString());
    }

    // Something else in the file's place is not read (a FIFO would hold every program for ever) and
    // is told apart from a missing file; a missing one is no failure.
    void soArquivoComumELido_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("pasta") << "pasta";
    }
    void soArquivoComumELido() {
        QFETCH(QString, tipo);
        // Before the odd file exists, nothing has failed: a missing file is not a failure.
        QCOMPARE(estacao::falhaDeLeitura(), QString());
        if (tipo == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(arquivo).constData(), 0644), 0);
        else
            QVERIFY(QDir().mkdir(arquivo));
        // Both reads must return empty at once; they are not allowed to open the FIFO and wait for
        // a writer.
        QCOMPARE(estacao::mapaDeUnidades(), QString());
        QCOMPARE(estacao::programaDaInstalacao(), QString());
        QCOMPARE(estacao::falhaDeLeitura(), QStringLiteral("Não foi possível ler %1: não é um arquivo comum.").arg(arquivo));
        // Only one of the two exists; removing it both ways covers either row.
        QFile::remove(arquivo);
        QDir().rmdir(arquivo);
    }

    void secaoVaziaNaoDaUnidades() {
        gravar("[UNIDADES]\n[INSTALACAO]\nPrograma=C:\\ELOVIA3\n");
        // An empty [UNIDADES] gives an empty map, even though the next section has a key=value
        // line.
        QCOMPARE(estacao::unidadesDoArquivo(), QString());
    }
};

QTEST_GUILESS_MAIN(TesteEstacao)
#include "tst_estacao.moc"
