/*
 * Checks instalacao::configurarEstacao, which takes a drives string and a program path and writes
 * two files. One is the settings file named by ELOVIA_CONF, which is read back through
 * estacao::unidadesDoArquivo and estacao::programaDaInstalacao. The other is a systemd drop-in for
 * the backup service under ELOVIA_SYSTEMD, with each drive folder on a ReadWritePaths line. Every
 * test works inside one temporary folder, which init empties and points both variables at. The
 * tests show that accepted input is normalized, that a second call replaces the first, that a
 * failed drop-in leaves the settings file as it was, and that rejected input writes neither file.
 */
#include "install/configuracao_estacao.h"
#include "install/falha_instalacao.h"
#include "platform/estacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace painel;
using instalacao::ConfiguracaoEstacao;

class TesteConfiguracaoEstacao : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;

    // Reads the whole file, or gives an empty array when it cannot be opened, so a missing file
    // compares equal to an empty expected content.
    QByteArray ler(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The drop-in's path under the test's ELOVIA_SYSTEMD.
    QString dropIn() { return instalacao::arquivoPastasDoBackup().value_or(QString()); }

private slots:
    // The temporary folder lives as long as the class, so the settings and drop-in trees of the
    // previous test are removed first; ELOVIA_UNIDADES is cleared so no value from the environment
    // reaches the call under test.
    void init() {
        for (const char* nome : {"etc", "systemd"})
            QDir(pasta.filePath(QLatin1String(nome))).removeRecursively();
        qputenv("ELOVIA_CONF", QFile::encodeName(pasta.filePath(QStringLiteral("etc/elovia/painel.conf"))));
        qputenv("ELOVIA_SYSTEMD", QFile::encodeName(pasta.filePath(QStringLiteral("systemd"))));
        qunsetenv("ELOVIA_UNIDADES");
    }

    // What is written is read back as the program reads it, and the backup service may write
    // every drive folder; both files are readable by the service's user whatever root's umask.
    void gravaConfiguracaoEPastasDoBackup() {
        // With umask 077 new files lose their group and other bits, so the ReadOther check at the
        // end holds only if configurarEstacao sets the permissions itself; the old mask is
        // restored before any QCOMPARE can return early.
        const mode_t antes = ::umask(077);
        instalacao::configurarEstacao(
            {QStringLiteral("c=/srv/elovia/c; D:=/mnt/backup 100%/;\\\\servidor\\dados=/mnt/dados;E=/run/media/escola/usb"),
             QStringLiteral("C:\\ELOVIA3")});
        ::umask(antes);
        // The input shows the normalizations: lowercase c becomes C, the colon after D is dropped,
        // the trailing slash of /mnt/backup 100%/ goes, and the share name is upper-cased, while
        // the folder paths keep their case.
        QCOMPARE(estacao::unidadesDoArquivo(),
                 QStringLiteral("C=/srv/elovia/c;D=/mnt/backup 100%;\\\\SERVIDOR\\DADOS=/mnt/dados;E=/run/media/escola/usb"));
        QCOMPARE(estacao::programaDaInstalacao(), QStringLiteral("C:\\ELOVIA3"));
        const QByteArray pastas = ler(dropIn());
        QVERIFY(pastas.contains("[Service]\n"));
        QVERIFY(pastas.contains("ReadWritePaths=\"-/srv/elovia/c\"\n"));
        // systemd reads % as the start of a specifier, so a literal percent is written as %%; the
        // leading - makes systemd ignore a folder that does not exist.
        QVERIFY(pastas.contains("ReadWritePaths=\"-/mnt/backup 100%%\"\n"));
        QVERIFY(pastas.contains("ReadWritePaths=\"-/mnt/dados\"\n"));
        for (const QString& arquivo : {estacao::arquivoConfiguracao(), dropIn()})
            QVERIFY2(QFile::permissions(arquivo) & QFile::ReadOther, qPrintable(arquivo));
    }

    // The second call has fewer drives, so the D entry of the first call must leave both files
    // rather than be merged in.
    void substituiAConfiguracaoInteira() {
        instalacao::configurarEstacao({QStringLiteral("C=/a;D=/b"), QStringLiteral("D:\\ELOVIA3")});
        instalacao::configurarEstacao({QStringLiteral("C=/c"), QStringLiteral("C:\\ELOVIA3")});
        QCOMPARE(estacao::unidadesDoArquivo(), QStringLiteral("C=/c"));
        QVERIFY(!ler(dropIn()).contains("/b"));
    }

    // The drop-in is root's and systemd reads every line of it: the settings file's path, which
    // the environment chooses, must not bring a line of its own.
    void caminhoDaConfiguracaoNaoEntraNasPastasDoBackup() {
        // The path holds newlines followed by a [Service] section and an ExecStartPre line; the
        // settings file is still written there, yet nothing of that path may reach the drop-in.
        const QString arquivo = pasta.filePath(QStringLiteral("etc/x\n[Service]\nExecStartPre=/bin/false\n#.conf"));
        qputenv("ELOVIA_CONF", QFile::encodeName(arquivo));
        instalacao::configurarEstacao({QStringLiteral("C=/c"), QStringLiteral("C:\\ELOVIA3")});
        QCOMPARE(estacao::unidadesDoArquivo(), QStringLiteral("C=/c"));
        QVERIFY(!ler(dropIn()).contains("ExecStartPre"));
    }

    // Another settings file than the unit's, and no drop-in folder for it: the drop-in would give the
    // unit folders of a file it never reads.
    void outraConfiguracaoSemPastasDoBackup() {
        // With ELOVIA_SYSTEMD unset and ELOVIA_CONF pointing elsewhere, no drop-in path is given,
        // but the settings file is still written; with ELOVIA_CONF unset too, the default path
        // under /etc/systemd/system comes back.
        qunsetenv("ELOVIA_SYSTEMD");
        QVERIFY(!instalacao::arquivoPastasDoBackup());
        instalacao::configurarEstacao({QStringLiteral("C=/c"), QStringLiteral("C:\\ELOVIA3")});
        QCOMPARE(estacao::unidadesDoArquivo(), QStringLiteral("C=/c"));
        qunsetenv("ELOVIA_CONF");
        QCOMPARE(instalacao::arquivoPastasDoBackup(), QStringLiteral("/etc/systemd/system/elovia-backup.service.d/caminhos.conf"));
    }

    // The drop-in cannot be written (its folder is a file): the settings file is left as it was, so
    // that "not changed" is true.
    void falhaNasPastasDoBackupDeixaAConfiguracaoComoEstava_data() {
        QTest::addColumn<QByteArray>("anterior");  // empty: no settings file before
        QTest::newRow("sem configuração") << QByteArray();
        QTest::newRow("com configuração") << QByteArray("[UNIDADES]\r\nC=/antes\r\n; editado\r\n");
    }
    void falhaNasPastasDoBackupDeixaAConfiguracaoComoEstava() {
        QFETCH(QByteArray, anterior);
        if (!anterior.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(estacao::arquivoConfiguracao()).path()));
            QFile f(estacao::arquivoConfiguracao());
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(anterior) == anterior.size());
        }
        // A plain file named systemd stands where the drop-in's folder has to be made, so writing
        // the drop-in fails.
        QFile naoPasta(pasta.filePath(QStringLiteral("systemd")));
        QVERIFY(naoPasta.open(QIODevice::WriteOnly));
        naoPasta.close();
        try {
            instalacao::configurarEstacao({QStringLiteral("C=/c"), QStringLiteral("C:\\ELOVIA3")});
            QFAIL("the drop-in was written below a file");
        } catch (const instalacao::FalhaInstalacao& falha) {
            // The two checks below hold the message to its word: no settings file when there was
            // none, and the same bytes, CRLF lines and comment included, when there was one.
            QVERIFY2(falha.mensagem().endsWith(QStringLiteral("não foi alterada.")), qPrintable(falha.mensagem()));
        }
        QCOMPARE(QFile::exists(estacao::arquivoConfiguracao()), !anterior.isEmpty());
        QCOMPARE(ler(estacao::arquivoConfiguracao()), anterior);
    }

    // Each row breaks one rule: a missing, repeated or two-letter drive; a folder that is
    // relative, or holds a quote, backslash, newline or a letter outside cp1252; a share name with
    // a newline, section, comment mark or such a letter; a program outside the drives or at a
    // root; no drive C; a system folder, or one inside or containing one; and paths that the
    // written file would cut or strip of a space.
    void recusaSemGravarNada_data() {
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("programa");
        QTest::newRow("sem unidades") << "" << "C:\\ELOVIA3";
        QTest::newRow("unidade de duas letras") << "CD=/srv" << "C:\\ELOVIA3";
        QTest::newRow("sem pasta") << "C" << "C:\\ELOVIA3";
        QTest::newRow("pasta relativa") << "C=srv/elovia" << "C:\\ELOVIA3";
        QTest::newRow("aspas na pasta") << "C=/srv/\"x" << "C:\\ELOVIA3";
        QTest::newRow("barra invertida na pasta") << "C=/srv/a\\b" << "C:\\ELOVIA3";
        QTest::newRow("quebra de linha na pasta") << "C=/srv\n[Service]" << "C:\\ELOVIA3";
        QTest::newRow("letra fora do cp1252") << QString::fromUtf8("C=/srv/\u0141odz") << "C:\\ELOVIA3";
        QTest::newRow("unidade repetida") << "C=/a;c:=/b" << "C:\\ELOVIA3";
        QTest::newRow("programa noutra unidade") << "C=/a" << "F:\\ELOVIA3";
        QTest::newRow("programa na raiz") << "C=/a" << "C:\\";
        QTest::newRow("quebra de linha no programa") << "C=/a" << "C:\\ELOVIA3\n[UNIDADES]";
        QTest::newRow("quebra de linha no compartilhamento") << "C=/a;\\\\srv\n[INSTALACAO]\\x=/b" << "C:\\ELOVIA3";
        QTest::newRow("seção no compartilhamento") << "C=/a;\\\\srv\\[x]=/b" << "C:\\ELOVIA3";
        QTest::newRow("comentário no compartilhamento") << "C=/a;\\\\#srv\\x=/b" << "C:\\ELOVIA3";
        QTest::newRow("compartilhamento fora do cp1252") << QString::fromUtf8("C=/a;\\\\srv\\\u0141odz=/b") << "C:\\ELOVIA3";
        QTest::newRow("sem a unidade C") << "D=/b" << "D:\\ELOVIA3";
        QTest::newRow("raiz do sistema") << "C=/" << "C:\\ELOVIA3";
        QTest::newRow("raiz escrita de outro modo") << "C=/srv/.." << "C:\\ELOVIA3";
        QTest::newRow("pasta do sistema") << "C=/etc" << "C:\\ELOVIA3";
        QTest::newRow("dentro de uma pasta do sistema") << "C=/a;D=/usr/local/backup" << "C:\\ELOVIA3";
        QTest::newRow("pasta que contém a do dpkg") << "C=/var" << "C:\\ELOVIA3";
        QTest::newRow("a própria /run") << "C=/run" << "C:\\ELOVIA3";
        QTest::newRow("pasta que o arquivo cortaria") << "C=/" + QString(254, u'a') << "C:\\ELOVIA3";
        QTest::newRow("espaço que o arquivo perderia") << "C=/srv/a /" << "C:\\ELOVIA3";
        QTest::newRow("programa que o arquivo cortaria") << "C=/a" << "C:\\" + QString(252, u'E');
    }
    void recusaSemGravarNada() {
        QFETCH(QString, unidades);
        QFETCH(QString, programa);
        QVERIFY_THROWS_EXCEPTION(instalacao::FalhaInstalacao, instalacao::configurarEstacao({unidades, programa}));
        // Neither file may exist afterwards, so every check has to be done before either file is
        // written.
        QVERIFY(!QFile::exists(estacao::arquivoConfiguracao()));
        QVERIFY(!QFile::exists(dropIn()));
    }
};

QTEST_GUILESS_MAIN(TesteConfiguracaoEstacao)
#include "tst_configuracao_estacao.moc"
