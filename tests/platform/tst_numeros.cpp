/*
 * Tests two number helpers. valorNumerico reads the number at the start of a text: it skips
 * blanks, tabs and line feeds anywhere, takes one optional sign, a '.' decimal point, an E or D
 * exponent, and &H or &O for hexadecimal or octal, and stops at the first other character. Values
 * too large become ±infinity and values too small become 0. inteiroLimitado cuts a double toward
 * zero, clamps it to int's range, and turns NaN into 0.
 */
#include "platform/numeros.h"

#include <QTest>
#include <limits>

using namespace painel;

class TesteNumeros : public QObject {
    Q_OBJECT

private slots:
    void valorNumerico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("inteiro") << "42" << 42.0;
        QTest::newRow("letras depois") << "12abc" << 12.0;
        // Blanks between digits are skipped, so " 1 2 " reads as 12.
        QTest::newRow("brancos no meio") << " 1 2 " << 12.0;
        QTest::newRow("tab e quebra de linha somem") << "\t1\n5" << 15.0;
        // A carriage return is not skipped, so reading stops after the 1.
        QTest::newRow("retorno de carro não some") << "1\r5" << 1.0;
        QTest::newRow("sem número") << "abc" << 0.0;
        QTest::newRow("vazio") << "" << 0.0;
        QTest::newRow("decimal com zeros") << "7.0" << 7.0;
        QTest::newRow("decimal") << "2.5x" << 2.5;
        // The comma ends the number, so "2,5" gives 2.
        QTest::newRow("vírgula não é decimal") << "2,5" << 2.0;
        QTest::newRow("começa no ponto") << ".5" << 0.5;
        QTest::newRow("só ponto") << "." << 0.0;
        QTest::newRow("negativo") << "-3" << -3.0;
        QTest::newRow("sinal de mais") << "+4" << 4.0;
        // Only one sign is taken; after "+", the "-" ends the number before any digit, giving 0.
        QTest::newRow("dois sinais") << "+-4" << 0.0;
        // D works as an exponent letter: 1.5 × 10² = 150.
        QTest::newRow("expoente D") << "1.5D2" << 150.0;
        QTest::newRow("expoente e negativo") << "25e-1" << 2.5;
        QTest::newRow("expoente sem dígitos") << "1e" << 1.0;
        // An exponent letter with no digits after it, even with a sign, is ignored: 3.
        QTest::newRow("expoente só com sinal") << "3E+" << 3.0;
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        // f gives 15, and g is no hex digit, so reading stops there.
        QTest::newRow("hexadecimal minúsculo, para no g") << "&hfg" << 15.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // 8 is no octal digit, so only the 7 counts.
        QTest::newRow("octal para no 8") << "&o78" << 7.0;
        QTest::newRow("código com ponto e zeros") << "123.00" << 123.0;
        // This is an Arabic-Indic three; only ASCII digits count, so the result is 0.
        QTest::newRow("dígitos de outra escrita não contam") << QString::fromUtf16(u"٣") << 0.0;
        // Too large for a double: decimal and hexadecimal alike are infinite; too small is 0.
        const double infinito = std::numeric_limits<double>::infinity();
        QTest::newRow("decimal grande demais") << "9e999" << infinito;
        QTest::newRow("negativo grande demais") << "-9e999" << -infinito;
        QTest::newRow("grande demais pelos dígitos") << QString(400, u'9') << infinito;
        // 1 followed by 400 zeros is 1e400; e-50 brings it only to 1e350, still beyond double's
        // range.
        QTest::newRow("grande apesar do expoente negativo") << "1" + QString(400, u'0') + "e-50" << infinito;
        // An exponent of thirty nines must give infinity rather than wrap around.
        QTest::newRow("expoente de muitos dígitos") << "1e" + QString(30, u'9') << infinito;
        // 300 hex digits make about 1200 bits, far past double's largest value, near 2^1024.
        QTest::newRow("hexadecimal grande demais") << "&H" + QString(300, u'F') << infinito;
        QTest::newRow("pequeno demais") << "1e-999" << 0.0;
        // Four hundred zeros then a 1 is 1e-401; e50 lifts it only to 1e-351, which is still below
        // the smallest double, so the result is 0.
        QTest::newRow("pequeno apesar dos dígitos") << "0." + QString(400, u'0') + "1e50" << 0.0;
        // A zero mantissa stays 0 even with an exponent that would overflow.
        QTest::newRow("zero com expoente enorme") << "0e999" << 0.0;
    }
    void valorNumerico() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(painel::valorNumerico(texto), valor);
    }

    void inteiroLimitado_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("inteiro");
        constexpr int maior = std::numeric_limits<int>::max();
        constexpr int menor = std::numeric_limits<int>::min();
        QTest::newRow("fração cai") << 0.6 << 0;
        // The cut goes toward zero, so -2.9 becomes -2, not -3.
        QTest::newRow("negativo com fração vai para o zero") << -2.9 << -2;
        QTest::newRow("maior int") << double(maior) << maior;
        // 9e99 clamps to INT_MAX and -3e9 to INT_MIN instead of wrapping.
        QTest::newRow("passa do maior") << 9e99 << maior;
        QTest::newRow("passa do menor") << -3e9 << menor;
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << maior;
        QTest::newRow("menos infinito") << -std::numeric_limits<double>::infinity() << menor;
        // NaN has no side to clamp toward, so it gives 0.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void inteiroLimitado() {
        QFETCH(double, valor);
        QFETCH(int, inteiro);
        QCOMPARE(painel::inteiroLimitado(valor), inteiro);
    }
};

QTEST_GUILESS_MAIN(TesteNumeros)
#include "tst_numeros.moc"
