#include "startup/caminho_base.h"
#include "startup/registro_escola.h"

#include <QtTest>

using namespace painel;

class TstCaminhoBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regras_data() {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("acesso");
        QTest::newRow("drive") << "F:\\ELOVIA3" << "F:\\" << "F:\\";
        QTest::newRow("unc") << "\\\\SERVIDOR\\C\\ELOVIA3" << "\\\\SERVIDOR\\C\\" << "\\\\SERVIDOR\\C\\";
        QTest::newRow("caixa mista") << "D:\\Sistemas\\Elovia3" << "D:\\Sistemas\\" << "D:\\Sistemas\\";
        QTest::newRow("sem ELOVIA3") << "C:\\PROGRAMAS\\MENU" << "" << "";
        QTest::newRow("host") << "/tmp\\x\\ELOVIA3" << "/tmp\\x\\" << "/tmp\\x\\";
        // Only the start-up's rule finds a name that does not follow a backslash.
        QTest::newRow("colado") << "C:\\XELOVIA3" << "C:\\X" << "";
        QTest::newRow("primeira ocorrencia") << "C:\\ELOVIA3\\ELOVIA3" << "C:\\" << "C:\\";
    }
    void regras() {
        QFETCH(QString, pasta);
        QFETCH(QString, inicio);
        QFETCH(QString, acesso);
        QCOMPARE(caminhoBaseInicio(pasta), inicio);
        QCOMPARE(caminhoBaseAcesso(pasta), acesso);
    }

    void registroEscolaIdaEVolta() {
        const QString texto = QStringLiteral("Escola Ação & Cia. 1º");
        const QString guardado = codificarEmpresa(texto);
        QVERIFY(guardado != texto);
        QCOMPARE(guardado.size(), texto.size());
        QCOMPARE(guardado.at(0).unicode(), ushort('E' + DeslocamentoEmpresa));
        QCOMPARE(decodificarEmpresa(guardado), texto);
        QCOMPARE(codificarEmpresa(QStringLiteral("   ")), QString());
        QCOMPARE(decodificarEmpresa(QString()), QString());
    }

    void codigoForaDaFaixaFicaComoEsta() {
        // ÿ is code 255: raising it would leave the code page, so it is kept.
        const QString texto = QStringLiteral("aÿ");
        const QString guardado = codificarEmpresa(texto);
        QCOMPARE(guardado.at(1), QChar(0x00FF));
        // Lowering a code below 0 keeps it too.
        QCOMPARE(decodificarEmpresa(QString(QChar(2))), QString(QChar(2)));
    }
};

QTEST_GUILESS_MAIN(TstCaminhoBase)
#include "tst_caminho_base.moc"
