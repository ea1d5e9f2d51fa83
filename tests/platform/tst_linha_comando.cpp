/*
 * Tests linhaDeComando: the program and the argument are joined by one blank, with no quoting or
 * escaping, and an empty argument adds no blank.
 */
#include "platform/linha_comando.h"

#include <QtTest>

// The line a module receives on Windows: never quoted, whatever blanks the path or the argument hold.
class TesteLinhaComando : public QObject {
    Q_OBJECT

private slots:
    void linha_data() {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<QString>("linha");
        // Blanks and < > in the argument pass through as they are.
        QTest::newRow("entidade com branco")
            << "C:\\ELOVIA3\\FINANCEIRO.EXE" << "12<MARIA>1>>UNIDADE CENTRO"
            << "C:\\ELOVIA3\\FINANCEIRO.EXE 12<MARIA>1>>UNIDADE CENTRO";
        QTest::newRow("caminho com brancos")
            << "\\\\SERVIDOR\\Escola Nova\\ELOVIA3\\BIBLIOTECA.EXE" << "2<BRUNO>0"
            << "\\\\SERVIDOR\\Escola Nova\\ELOVIA3\\BIBLIOTECA.EXE 2<BRUNO>0";
        // A double quote and a trailing backslash are not escaped.
        QTest::newRow("aspas e barra invertida ficam como estão")
            << "C:\\ELOVIA3\\ESTOQUE.EXE" << "5<D\"AVI\\>1" << "C:\\ELOVIA3\\ESTOQUE.EXE 5<D\"AVI\\>1";
        // An empty argument leaves no trailing blank.
        QTest::newRow("sem argumento") << "C:\\ELOVIA3\\FLUXO.EXE" << "" << "C:\\ELOVIA3\\FLUXO.EXE";
    }
    void linha() {
        QFETCH(QString, programa);
        QFETCH(QString, argumento);
        QFETCH(QString, linha);
        QCOMPARE(painel::linhaDeComando(programa, argumento), linha);
    }
};

QTEST_GUILESS_MAIN(TesteLinhaComando)
#include "tst_linha_comando.moc"
