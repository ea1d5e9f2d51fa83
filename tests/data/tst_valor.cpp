/*
 * Table-driven checks of Valor: equality across integers, doubles, text and Null, the text it
 * renders, its numeric reading, conversion from QVariant, and CURRENCY amounts held as
 * ten-thousandths. Each *_data slot fills rows that QTest feeds one by one to the slot of the same
 * name without the suffix.
 */
#include "data/valor.h"

#include <QTest>
#include <limits>

using painel::Valor;

class TesteValor : public QObject {
    Q_OBJECT
private slots:
    void comparacao_data() {
        QTest::addColumn<Valor>("a");
        QTest::addColumn<Valor>("b");
        QTest::addColumn<bool>("iguais");
        QTest::newRow("1 = 1") << Valor(1) << Valor(qint64(1)) << true;
        QTest::newRow("1 = 1.0") << Valor(1) << Valor(1.0) << true;
        QTest::newRow("1 = \"1\"") << Valor(1) << Valor("1") << true;
        QTest::newRow("\"1\" = 1") << Valor("1") << Valor(1) << true;
        QTest::newRow("1.0 = \"1\"") << Valor(1.0) << Valor("1") << true;
        QTest::newRow("2.5 = \"2.5\"") << Valor(2.5) << Valor("2.5") << true;
        // The rows require a number to match only text spelled as it renders: "1" matches 1, "01"
        // does not.
        QTest::newRow("1 <> \"01\"") << Valor(1) << Valor("01") << false;
        QTest::newRow("1 <> 2") << Valor(1) << Valor(2) << false;
        QTest::newRow("Null = Null") << Valor() << Valor() << true;
        QTest::newRow("Null <> 0") << Valor() << Valor(0) << false;
        QTest::newRow("Null <> \"\"") << Valor() << Valor("") << false;
        QTest::newRow("texts by case") << Valor("a") << Valor("A") << false;
        // 9007199254740993 is 2^53 + 1 and 9007199254740992 is 2^53; both become the same double,
        // so this row passes only if two integers are compared as integers.
        QTest::newRow("large integers exactly") << Valor(qint64(9007199254740993)) << Valor(qint64(9007199254740992))
                                                << false;
    }
    void comparacao() {
        QFETCH(Valor, a);
        QFETCH(Valor, b);
        QFETCH(bool, iguais);
        QCOMPARE(a == b, iguais);
        // Both orders are checked, so equality must hold the same with either operand on the left.
        QCOMPARE(b == a, iguais);
    }

    void texto_data() {
        QTest::addColumn<Valor>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Null") << Valor() << QString();
        QTest::newRow("integer") << Valor(-42) << QStringLiteral("-42");
        QTest::newRow("whole double") << Valor(1.0) << QStringLiteral("1");
        QTest::newRow("fraction") << Valor(2.5) << QStringLiteral("2.5");
        // 0.1 + 0.2 is 0.30000000000000004 as a double; the text must drop that binary noise and
        // read 0.3.
        QTest::newRow("binary noise") << Valor(0.1 + 0.2) << QStringLiteral("0.3");
        QTest::newRow("large ordinary") << Valor(123456789012.0) << QStringLiteral("123456789012");
        // Twelve whole digits print in full, while 1e20 switches to exponent form with a capital E
        // and a signed exponent.
        QTest::newRow("huge") << Valor(1e20) << QStringLiteral("1E+20");
        QTest::newRow("text") << Valor("abc") << QStringLiteral("abc");
    }
    void texto() {
        QFETCH(Valor, valor);
        QFETCH(QString, texto);
        QCOMPARE(valor.texto(), texto);
    }

    void numero() {
        QCOMPARE(Valor().numero(), 0.0);
        QCOMPARE(Valor(7).numero(), 7.0);
        // Text reads as the number at its start: "12abc" gives 12, and text with no leading number
        // gives 0, as Null does.
        QCOMPARE(Valor("12abc").numero(), 12.0);
        QCOMPARE(Valor("abc").numero(), 0.0);
        QVERIFY(Valor(1).numerico() && Valor(1.5).numerico() && !Valor("1").numerico() && !Valor().numerico());
    }

    void deVariante() {
        QVERIFY(Valor::deVariante(QVariant()).nulo());
        QVERIFY(Valor::deVariante(QVariant(5)) == Valor(5));
        QVERIFY(Valor::deVariante(QVariant(true)) == Valor(-1));
        QCOMPARE(Valor::deVariante(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9))).texto(),
                 QStringLiteral("2024-02-29 13:05:09"));
    }

    // Amounts of a CURRENCY field in ten-thousandths: every digit over the whole range.
    void moeda_data() {
        QTest::addColumn<Valor>("valor");
        QTest::addColumn<qint64>("decimosMilesimos");  // -1 where none
        QTest::addColumn<QString>("texto");
        // qint64 max, 9223372036854775807 ten-thousandths, is 922337203685477.5807; one more in
        // the last place, as in the row after, has no amount.
        const qint64 maximo = std::numeric_limits<qint64>::max(), minimo = std::numeric_limits<qint64>::min();
        QTest::newRow("maior") << Valor("922337203685477.5807") << maximo << "922337203685477.5807";
        QTest::newRow("menor") << Valor("-922337203685477.5808") << minimo << "-922337203685477.5808";
        QTest::newRow("além") << Valor("922337203685477.5808") << qint64(-1) << "";
        // A comma is taken as the decimal point, so 12,5 gives 125000; a fifth decimal place is
        // rounded into the fourth, so 0.00005 gives 1.
        QTest::newRow("vírgula") << Valor("12,5") << qint64(125000) << "12.5";
        QTest::newRow("quinta casa") << Valor("0.00005") << qint64(1) << "0.0001";
        QTest::newRow("real") << Valor(0.1) << qint64(1000) << "0.1";
        QTest::newRow("inteiro") << Valor(-3) << qint64(-30000) << "-3";
        // 2^60 times 10000 is past the qint64 range, so this whole number has no amount.
        QTest::newRow("inteiro além") << Valor(qint64(1) << 60) << qint64(-1) << "";
        QTest::newRow("texto") << Valor("doze") << qint64(-1) << "";
    }
    void moeda() {
        QFETCH(Valor, valor);
        QFETCH(qint64, decimosMilesimos);
        QFETCH(QString, texto);
        const auto d = valor.emDecimosMilesimos();
        // The -1 in the table means no amount; the text column is read only when there is one.
        QCOMPARE(d.has_value(), decimosMilesimos != -1);
        if (!d) return;
        QCOMPARE(*d, decimosMilesimos);
        // The amount made back into a currency Valor must render the expected text, read as the
        // amount divided by 10000, and compare equal to the original.
        const Valor m = Valor::moeda(*d);
        QCOMPARE(m.texto(), texto);
        QVERIFY(m.numerico());
        QCOMPARE(m.numero(), double(*d) / 10000);
        QVERIFY(m == valor);
        QCOMPARE(m.variante().toLongLong(), *d);  // what a statement binds
    }
};

QTEST_GUILESS_MAIN(TesteValor)
#include "tst_valor.moc"
