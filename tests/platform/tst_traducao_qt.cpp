/*
 * Checks that carregarTraducoesQt installs Qt's Brazilian Portuguese translation, so a standard
 * message box shows Portuguese button texts.
 */
#include "platform/traducao_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace painel;

class TesteTraducaoQt : public QObject {
    Q_OBJECT

private slots:
    // What a school office reads on the buttons of a standard message box.
    void botoesPadraoEmPortugues() {
        const QString arquivo = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm");
        // The .qm file comes from the system's Qt installation; without it the test is skipped,
        // not failed.
        if (!QFileInfo::exists(arquivo))
            QSKIP(qPrintable(QStringLiteral("%1 is missing (Debian package qt6-translations-l10n)").arg(arquivo)));
        QVERIFY(carregarTraducoesQt(*qApp));

        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Teste"), QStringLiteral("Continuar?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The '&' that marks a button's keyboard shortcut is removed before comparing.
        const auto texto = [&](QMessageBox::StandardButton botao) { return caixa.button(botao)->text().remove(u'&'); };
        QCOMPARE(texto(QMessageBox::Yes), QStringLiteral("Sim"));
        QCOMPARE(texto(QMessageBox::No), QString::fromUtf8("Não"));
        QCOMPARE(texto(QMessageBox::Cancel), QStringLiteral("Cancelar"));
    }
};

// QTEST_MAIN creates a QApplication, which the QMessageBox widget needs.
QTEST_MAIN(TesteTraducaoQt)
#include "tst_traducao_qt.moc"
