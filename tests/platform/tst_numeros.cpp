#include "platform/numeros.h"

#include <QTest>

using namespace painel;

class TesteNumeros : public QObject {
    Q_OBJECT

private slots:
    void valorNumerico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("inteiro") << "42" << 42.0;
        QTest::newRow("letras depois") << "12abc" << 12.0;
        QTest::newRow("brancos no meio") << " 1 2 " << 12.0;
        QTest::newRow("tab e quebra de linha somem") << "\t1\n5" << 15.0;
        QTest::newRow("retorno de carro não some") << "1\r5" << 1.0;
        QTest::newRow("sem número") << "abc" << 0.0;
        QTest::newRow("vazio") << "" << 0.0;
        QTest::newRow("decimal com zeros") << "7.0" << 7.0;
        QTest::newRow("decimal") << "2.5x" << 2.5;
        QTest::newRow("vírgula não é decimal") << "2,5" << 2.0;
        QTest::newRow("começa no ponto") << ".5" << 0.5;
        QTest::newRow("só ponto") << "." << 0.0;
        QTest::newRow("negativo") << "-3" << -3.0;
        QTest::newRow("sinal de mais") << "+4" << 4.0;
        QTest::newRow("dois sinais") << "+-4" << 0.0;
        QTest::newRow("expoente D") << "1.5D2" << 150.0;
        QTest::newRow("expoente e negativo") << "25e-1" << 2.5;
        QTest::newRow("expoente sem dígitos") << "1e" << 1.0;
        QTest::newRow("expoente só com sinal") << "3E+" << 3.0;
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        QTest::newRow("hexadecimal minúsculo, para no g") << "&hfg" << 15.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("octal para no 8") << "&o78" << 7.0;
        QTest::newRow("código com ponto e zeros") << "123.00" << 123.0;
        QTest::newRow("dígitos de outra escrita não contam") << QString::fromUtf16(u"٣") << 0.0;
    }
    void valorNumerico() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(painel::valorNumerico(texto), valor);
    }
};

QTEST_GUILESS_MAIN(TesteNumeros)
#include "tst_numeros.moc"
