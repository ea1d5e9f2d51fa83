/*
 * Table-driven check of caminhoBaseInicio and caminhoBaseAcesso. Each row gives a program folder
 * and the expected cut for each function: everything up to the first ELOVIA3, matched regardless
 * of case, or an empty string when there is none.
 */
#include "startup/caminho_base.h"

#include <QtTest>

using namespace painel;

class TstCaminhoBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regras_data() {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("acesso");
        // The cut keeps the backslash before ELOVIA3, so F:\ELOVIA3 gives F:\.
        QTest::newRow("drive") << "F:\\ELOVIA3" << "F:\\" << "F:\\";
        QTest::newRow("unc") << "\\\\SERVIDOR\\C\\ELOVIA3" << "\\\\SERVIDOR\\C\\" << "\\\\SERVIDOR\\C\\";
        QTest::newRow("caixa mista") << "D:\\Sistemas\\Elovia3" << "D:\\Sistemas\\" << "D:\\Sistemas\\";
        QTest::newRow("sem ELOVIA3") << "C:\\PROGRAMAS\\MENU" << "" << "";
        // A host path with forward slashes is still cut at the backslash before ELOVIA3.
        QTest::newRow("host") << "/tmp\\x\\ELOVIA3" << "/tmp\\x\\" << "/tmp\\x\\";
        // Only the start-up's rule finds a name that does not follow a backslash.
        QTest::newRow("colado") << "C:\\XELOVIA3" << "C:\\X" << "";
        // Only the first ELOVIA3 counts, so C:\ELOVIA3\ELOVIA3 gives C:\.
        QTest::newRow("primeira ocorrencia") << "C:\\ELOVIA3\\ELOVIA3" << "C:\\" << "C:\\";
        // Letters that change length when upper-cased must not move the cut.
        QTest::newRow("ß antes") << "D:\\Straße\\ELOVIA3" << "D:\\Straße\\" << "D:\\Straße\\";
        QTest::newRow("ligadura antes") << QString::fromUtf16(u"D:\\ﬁscal\\elovia3") << QString::fromUtf16(u"D:\\ﬁscal\\")
                                        << QString::fromUtf16(u"D:\\ﬁscal\\");
    }
    void regras() {
        QFETCH(QString, pasta);
        QFETCH(QString, inicio);
        QFETCH(QString, acesso);
        QCOMPARE(caminhoBaseInicio(pasta), inicio);
        QCOMPARE(caminhoBaseAcesso(pasta), acesso);
    }
};

QTEST_GUILESS_MAIN(TstCaminhoBase)
#include "tst_caminho_base.moc"
