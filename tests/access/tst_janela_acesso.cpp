/*
 * Tests the login window, JanelaAcesso, driven by the Acesso logic over a test installation whose
 * fake platform records messages and supplies the clock. The tests check the fixed layout of the
 * form. They check that mostrarAcesso parents the modal login to the active window and centres it
 * on that window's screen. They also check how Return and Escape act on the code field, and that
 * an attempt made to wait counts down while the window keeps running its event loop. Tests that
 * submit a code open the installation's table first, then build Acesso and the window over the
 * same state and platform.
 */
#include "access/acesso.h"
#include "access/janela_acesso.h"
#include "instalacao_acesso.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace painel;

class TesteJanelaAcesso : public QObject {
    Q_OBJECT

private slots:
    void formaDoFormulario() {
        teste::InstalacaoAcesso inst;
        Acesso logica(inst.estado, inst.plataforma);
        JanelaAcesso janela(logica);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Corvana Sistemas de Computadores Ltda."));
        // The title bar offers no close button, so the form is left through its buttons.
        QVERIFY(!(janela.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(janela.size(), QSize(260, 113));
        QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Código de Acesso"));
        QCOMPARE(janela.findChild<QLineEdit*>(QStringLiteral("Text2"))->geometry(), QRect(24, 52, 215, 19));
        QCOMPARE(janela.findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("&Ok"));
        QCOMPARE(janela.findChild<QPushButton*>(QStringLiteral("Command2"))->geometry(), QRect(131, 84, 123, 28));
        // The list exists on the form but starts hidden.
        QVERIFY(janela.findChild<QListWidget*>(QStringLiteral("List1"))->isHidden());
    }

    // The login belongs to the window it was opened from (the menu), so that the window manager
    // gives the keyboard back to it, and stands centred on the screen wherever that window is.
    void donoEhAJanelaAtiva() {
        teste::InstalacaoAcesso inst;
        inst.abrirTabela();
        QWidget menu;
        menu.setGeometry(10, 10, 300, 200);
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QWidget* dono = nullptr;
        QPoint centro;
        // mostrarAcesso runs the login modally and blocks, so this zero-delay timer fires inside
        // the modal loop. It records the owner and the centre, then presses Return on the empty
        // code field, which accepts and closes the login so that mostrarAcesso returns.
        QTimer::singleShot(0, [&] {
            QWidget* login = QApplication::activeModalWidget();
            if (!login)
                return;
            dono = login->parentWidget();
            centro = login->geometry().center();
            QTest::keyClick(login->findChild<QLineEdit*>(QStringLiteral("Text2")), Qt::Key_Return);
        });
        mostrarAcesso(inst.estado, inst.plataforma);

        QCOMPARE(dono, &menu);
        // The expected centre is that of the screen area holding the menu, not the centre of the
        // menu itself.
        const QPoint meio = menu.screen()->availableGeometry().center();
        QCOMPARE(centro, meio);
    }

    void tecladoDoCodigo() {
        teste::InstalacaoAcesso inst;
        inst.abrirTabela();
        Acesso logica(inst.estado, inst.plataforma);
        JanelaAcesso janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto* codigo = janela.findChild<QLineEdit*>(QStringLiteral("Text2"));
        QCOMPARE(QApplication::focusWidget(), codigo);
        // A pixel four points in from the left at mid-height shows the field's yellow background.
        QCOMPARE(codigo->grab().toImage().pixelColor(4, codigo->height() / 2), QColor(255, 255, 0));

        QTest::keyClicks(codigo, QStringLiteral("9999"));
        QTest::keyClick(codigo, Qt::Key_Return);
        // A wrong code gives one message and leaves both the window and the typed text in place
        // for correction.
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
        QVERIFY(janela.isVisible());
        QCOMPARE(codigo->text(), QStringLiteral("9999"));

        // Escape neither rejects nor closes the login.
        QTest::keyClick(codigo, Qt::Key_Escape);
        QVERIFY(janela.isVisible());

        codigo->clear();
        // An empty code is accepted, and the dialog closes with Accepted.
        QTest::keyClick(codigo, Qt::Key_Return);
        QVERIFY(!janela.isVisible());
        QCOMPARE(janela.result(), int(QDialog::Accepted));
    }

    // An attempt that must wait leaves the window answering: the caption counts down on the
    // platform's clock, the code can be neither changed nor sent again, Sair still works, and the
    // code is checked once its time has come.
    void esperaSemCongelarAJanela() {
        teste::InstalacaoAcesso inst;
        inst.abrirTabela();
        // Six failures already in the audit make the next attempt wait, which starts here at two
        // seconds.
        for (int i = 0; i < 6; ++i)
            inst.auditar(QStringLiteral("CODIGO INCORRETO"));
        Acesso logica(inst.estado, inst.plataforma);
        JanelaAcesso janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto* titulo = janela.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* codigo = janela.findChild<QLineEdit*>(QStringLiteral("Text2"));
        auto* botaoOk = janela.findChild<QPushButton*>(QStringLiteral("Command1"));

        QTest::keyClicks(codigo, QStringLiteral("9999"));
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(titulo->text(), QStringLiteral("Aguarde 2 segundos"));
        QVERIFY(!codigo->isEnabled());
        QVERIFY(!botaoOk->isEnabled());
        QVERIFY(janela.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());

        // The fake clock moves only when set here; QTRY_COMPARE spins the event loop so the
        // window's timer reads the new time.
        inst.plataforma.relogio = inst.plataforma.relogio.addSecs(1);
        QTRY_COMPARE(titulo->text(), QStringLiteral("Aguarde 1 segundos"));
        // The code is not yet checked while time remains, so no message has been shown.
        QVERIFY(inst.plataforma.mensagens.empty());

        inst.plataforma.relogio = inst.plataforma.relogio.addSecs(1);
        QTRY_COMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
        QCOMPARE(titulo->text(), QStringLiteral("Código de Acesso"));
        QVERIFY(codigo->isEnabled());
        QVERIFY(botaoOk->isEnabled());
        QCOMPARE(QApplication::focusWidget(), codigo);
        QVERIFY(janela.isVisible());
    }
};

// QTEST_MAIN builds a full QApplication, which these window tests need.
QTEST_MAIN(TesteJanelaAcesso)
#include "tst_janela_acesso.moc"
