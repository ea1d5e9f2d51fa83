#include "install/configuracao_estacao.h"
#include "install/falha_instalacao.h"
#include "platform/estacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace painel;
using instalacao::ConfiguracaoEstacao;

class TesteConfiguracaoEstacao : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;

    QByteArray ler(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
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
        const mode_t antes = ::umask(077);
        instalacao::configurarEstacao(
            {QStringLiteral("c=/srv/elovia/c; D:=/mnt/backup 100%/;\\\\servidor\\dados=/mnt/dados"), QStringLiteral("C:\\ELOVIA3")});
        ::umask(antes);
        QCOMPARE(estacao::unidadesDoArquivo(), QStringLiteral("C=/srv/elovia/c;D=/mnt/backup 100%;\\\\SERVIDOR\\DADOS=/mnt/dados"));
        QCOMPARE(estacao::programaDaInstalacao(), QStringLiteral("C:\\ELOVIA3"));
        const QByteArray dropIn = ler(instalacao::arquivoPastasDoBackup());
        QVERIFY(dropIn.contains("[Service]\n"));
        QVERIFY(dropIn.contains("ReadWritePaths=\"-/srv/elovia/c\"\n"));
        QVERIFY(dropIn.contains("ReadWritePaths=\"-/mnt/backup 100%%\"\n"));
        QVERIFY(dropIn.contains("ReadWritePaths=\"-/mnt/dados\"\n"));
        for (const QString& arquivo : {estacao::arquivoConfiguracao(), instalacao::arquivoPastasDoBackup()})
            QVERIFY2(QFile::permissions(arquivo) & QFile::ReadOther, qPrintable(arquivo));
    }

    void substituiAConfiguracaoInteira() {
        instalacao::configurarEstacao({QStringLiteral("C=/a;D=/b"), QStringLiteral("D:\\ELOVIA3")});
        instalacao::configurarEstacao({QStringLiteral("C=/c"), QStringLiteral("C:\\ELOVIA3")});
        QCOMPARE(estacao::unidadesDoArquivo(), QStringLiteral("C=/c"));
        QVERIFY(!ler(instalacao::arquivoPastasDoBackup()).contains("/b"));
    }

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
    }
    void recusaSemGravarNada() {
        QFETCH(QString, unidades);
        QFETCH(QString, programa);
        QVERIFY_THROWS_EXCEPTION(instalacao::FalhaInstalacao, instalacao::configurarEstacao({unidades, programa}));
        QVERIFY(!QFile::exists(estacao::arquivoConfiguracao()));
        QVERIFY(!QFile::exists(instalacao::arquivoPastasDoBackup()));
    }
};

QTEST_GUILESS_MAIN(TesteConfiguracaoEstacao)
#include "tst_configuracao_estacao.moc"
