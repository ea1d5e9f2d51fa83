/*
 * Tests the computer name: nomeComputadorDe keeps the part before the first dot, in capitals, and
 * falls back to DEFAULT when that part is empty, while the system's name must already come in that
 * form.
 */
#include "platform/computador.h"

#include <QTest>

using namespace painel;

class TesteComputador : public QObject {
    Q_OBJECT

private slots:
    // Parameter 1 names the backup computer the way the old call gave it: the short name in capitals.
    void nomeCurtoEmMaiusculas_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("nome");
        QTest::newRow("com domínio") << "servidor.escola" << "SERVIDOR";
        QTest::newRow("domínio longo") << "micro01.sala2.escola.local" << "MICRO01";
        QTest::newRow("sem domínio") << "Secretaria" << "SECRETARIA";
        QTest::newRow("vazio") << "" << "DEFAULT";
        // The part before the first dot is empty here, so this row gives DEFAULT, just as the
        // empty name does.
        QTest::newRow("só domínio") << ".escola" << "DEFAULT";
    }
    void nomeCurtoEmMaiusculas() {
        QFETCH(QString, host);
        QFETCH(QString, nome);
        QCOMPARE(nomeComputadorDe(host), nome);
    }

    void nomeDoSistemaNaoTemPonto() {
        // The real machine name is unknown, so only its shape is checked: not empty, no dot, all
        // capitals.
        const QString nome = nomeComputadorDoSistema();
        QVERIFY(!nome.isEmpty());
        QVERIFY(!nome.contains(u'.'));
        QCOMPARE(nome, nome.toUpper());
    }
};

QTEST_GUILESS_MAIN(TesteComputador)
#include "tst_computador.moc"
