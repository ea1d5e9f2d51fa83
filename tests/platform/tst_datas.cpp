/*
 * Tests the date texts from datas: dataGeral writes dd/MM/yyyy and adds HH:mm:ss unless the time
 * is exactly midnight, dataCurta writes only the date, and nomeDiaSemana gives Portuguese weekday
 * names.
 */
#include "platform/datas.h"

#include <QLocale>
#include <QTest>

using namespace painel;

class TesteDatas : public QObject {
    Q_OBJECT

private slots:
    // English is set as the default locale, so the Portuguese names and day-first dates are shown
    // to come from datas and not from the system locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dataGeral_data() {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("texto");
        QTest::newRow("tarde") << QDateTime(QDate(2024, 12, 11), QTime(19, 15, 2)) << "11/12/2024 19:15:02";
        QTest::newRow("meia-noite só a data") << QDateTime(QDate(2024, 1, 5), QTime(0, 0)) << "05/01/2024";
        // Only exactly 00:00:00 drops the time; one second later, the time is written even though
        // it is all zeros.
        QTest::newRow("um segundo depois") << QDateTime(QDate(2024, 1, 5), QTime(0, 0, 1)) << "05/01/2024 00:00:01";
    }
    void dataGeral() {
        QFETCH(QDateTime, momento);
        QFETCH(QString, texto);
        QCOMPARE(datas::dataGeral(momento), texto);
    }

    void dataCurta() { QCOMPARE(datas::dataCurta(QDate(2024, 3, 9)), QStringLiteral("09/03/2024")); }

    void nomesDosDias() {
        const QStringList esperados{"domingo",      "segunda-feira", QString::fromUtf16(u"terça-feira"),
                                    "quarta-feira", "quinta-feira",  "sexta-feira",
                                    QString::fromUtf16(u"sábado")};
        // 8 December 2024 is a Sunday, so i from 0 to 6 walks from domingo to sábado.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(datas::nomeDiaSemana(QDate(2024, 12, 8).addDays(i)), esperados[i]);
    }
};

QTEST_GUILESS_MAIN(TesteDatas)
#include "tst_datas.moc"
