#include "startup/trava_elovia3.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <sys/stat.h>

using namespace painel;
using namespace std::chrono_literals;

class TesteTravaElovia3 : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    QString arquivo() const { return pasta_.filePath(NomeTravaElovia3); }

    // A lock file left by someone else, its time `idade` seconds before now (negative: ahead).
    void plantar(const QByteArray& registro, int idade) {
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(registro);
        f.close();
        struct timespec tempos[2] {};
        ::clock_gettime(CLOCK_REALTIME, &tempos[0]);
        tempos[0].tv_sec -= idade;
        tempos[1] = tempos[0];
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(arquivo()).constData(), tempos, 0), 0);
    }
    // A process id that no longer runs.
    static qint64 processoMorto() {
        QProcess p;
        p.start(QStringLiteral("true"), {});
        p.waitForFinished();
        return p.processId() ? p.processId() : 999999;
    }
    static QByteArray registro(const QByteArray& maquina, qint64 processo) {
        return "computador=" + QSysInfo::machineHostName().toUtf8() + "\nmaquina=" + maquina +
               "\nprocesso=" + QByteArray::number(processo) + "\nficha=de-outro\n";
    }

private slots:
    void init() {
        QVERIFY(pasta_.isValid());
        QFile::remove(arquivo());
    }

    // One holder at a time; the lock goes with its holder.
    void umDeCadaVez() {
        {
            auto primeira = TravaElovia3::obter(pasta_.path());
            QVERIFY2(primeira.trava, qPrintable(primeira.erro));
            const auto segunda = TravaElovia3::obter(pasta_.path());
            QVERIFY(!segunda.trava);
            QVERIFY(segunda.ocupada);
            QVERIFY(primeira.trava->aindaNossa());
        }
        QVERIFY(!QFile::exists(arquivo()));
        QVERIFY(TravaElovia3::obter(pasta_.path()).trava);
        QCOMPARE(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());  // nothing left behind
    }

    // Who may take a lock someone else left: judged by the share's time and, on this machine only,
    // by whether its process still runs.
    void travaDeixadaPorOutro_data() {
        QTest::addColumn<QByteArray>("maquina");
        QTest::addColumn<bool>("processoVivo");
        QTest::addColumn<int>("idade");
        QTest::addColumn<bool>("tomada");
        const QByteArray esta = QSysInfo::machineUniqueId() + '/' + QSysInfo::bootUniqueId();
        QTest::newRow("processo desta máquina que morreu: na hora") << esta << false << 0 << true;
        QTest::newRow("processo desta máquina vivo") << esta << true << 0 << false;
        QTest::newRow("mesmo nome de computador, outra máquina, processo morto aqui") << QByteArray("outra") << false << 0 << false;
        QTest::newRow("estação clonada: mesma máquina, outro boot")
            << QSysInfo::machineUniqueId() + "/outro-boot" << false << 0 << false;
        QTest::newRow("relógio de quem a fez uma hora adiantado") << QByteArray("outra") << true << -3600 << false;
        QTest::newRow("sem renovar além da validade") << QByteArray("outra") << true << 6 * 60 << true;
        QTest::newRow("trava de outro formato, recente") << QByteArray() << false << 0 << false;
    }
    void travaDeixadaPorOutro() {
        QFETCH(QByteArray, maquina);
        QFETCH(bool, processoVivo);
        QFETCH(int, idade);
        QFETCH(bool, tomada);
        plantar(maquina.isEmpty() ? QByteArray("4242\npainel\nESTACAO\n")
                                  : registro(maquina, processoVivo ? QCoreApplication::applicationPid() : processoMorto()),
                idade);
        const auto tentativa = TravaElovia3::obter(pasta_.path());
        QCOMPARE(bool(tentativa.trava), tomada);
        QCOMPARE(tentativa.ocupada, !tomada);
    }

    // A long run refreshes its lock, so that it never looks forgotten; one taken over meanwhile is
    // known as lost, and its former holder leaves the new holder's lock alone.
    void longaERenovada() {
        auto nossa = TravaElovia3::obter(pasta_.path(), 1s);
        QVERIFY(nossa.trava);
        struct timespec passado[2] {};
        ::clock_gettime(CLOCK_REALTIME, &passado[0]);
        passado[0].tv_sec -= 60;
        passado[1] = passado[0];
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(arquivo()).constData(), passado, 0), 0);
        QThread::msleep(300);
        QVERIFY(nossa.trava->renovar());
        QVERIFY(TravaElovia3::obter(pasta_.path(), 1s).ocupada);

        plantar(registro("outra", 1), 0);
        QVERIFY(!nossa.trava->aindaNossa());
        QVERIFY(!nossa.trava->renovar());
        nossa.trava.reset();
        QVERIFY(QFile::exists(arquivo()));
    }

    // A lock that cannot be made is no lock: the caller is told why and must not go on.
    void semComoCriar() {
        const auto tentativa = TravaElovia3::obter(pasta_.filePath(QStringLiteral("NAO-EXISTE")));
        QVERIFY(!tentativa.trava);
        QVERIFY(!tentativa.ocupada);
        QVERIFY2(tentativa.erro.contains(QStringLiteral("não foi possível criar a trava")), qPrintable(tentativa.erro));
    }
};

QTEST_GUILESS_MAIN(TesteTravaElovia3)
#include "tst_trava_elovia3.moc"
