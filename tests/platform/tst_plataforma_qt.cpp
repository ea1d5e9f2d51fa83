/*
 * Tests PlataformaQt. It gives the program folder as a logical path and uses a lock file to tell
 * whether another copy is running. It starts programs without a shell, runs forms registered by
 * name, and shows modal message and input dialogs. The dialog tests call quandoModalAbrir before
 * the blocking call, so the queued callback runs inside the dialog's own event loop, then inspects
 * the dialog and closes it.
 */
#include "platform/caminhos.h"
#include "platform/plataforma_qt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace painel;

class TestePlataformaQt : public QObject {
    Q_OBJECT

    // Runs `acao` on the modal dialog once it is shown; a dialog that a failed check left open is
    // closed so that the test ends.
    static void quandoModalAbrir(std::function<void(QWidget*)> acao) {
        // A zero-delay single shot runs once an event loop turns, which here is the modal dialog's
        // own loop, started by the call that follows.
        QTimer::singleShot(0, [acao] {
            // QTRY_VERIFY processes events until a modal widget appears; if none does, it fails
            // and returns from the lambda.
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            acao(QApplication::activeModalWidget());
            // A failed QVERIFY inside acao returns only from acao, so any dialog still open is
            // closed here and the blocking call returns.
            if (QWidget* aberta = QApplication::activeModalWidget())
                aberta->close();
        });
    }

private slots:
    void initTestCase() {
        // A name of its own, so that the test never meets the lock of a real copy.
        QCoreApplication::setApplicationName(QStringLiteral("painel-teste-%1").arg(QCoreApplication::applicationPid()));
    }

    void pastaProgramaEhCaminhoLogico() {
        const QString pasta = QCoreApplication::applicationDirPath();
        PlataformaQt plataforma;

        caminhos::definirUnidades(QStringLiteral("F=") + QFileInfo(pasta).path());
        QCOMPARE(plataforma.pastaPrograma(), QStringLiteral("F:\\") + QFileInfo(pasta).fileName());

        // Now the program folder lies under no drive, so pastaPrograma gives the host form: a
        // leading '/' and only backslashes after it, which converts back to the same folder.
        caminhos::definirUnidades(QStringLiteral("F=/nenhuma/pasta"));
        const QString logica = plataforma.pastaPrograma();
        QVERIFY(logica.startsWith(u'/'));
        QVERIFY(!logica.mid(1).contains(u'/'));
        QCOMPARE(caminhos::paraHost(logica), pasta);
    }

    void segundaCopiaEncontraATrava() {
        {
            PlataformaQt primeira;
            // Asking twice must still give false: a copy does not count its own lock.
            QVERIFY(!primeira.outraCopiaEmExecucao());
            QVERIFY(!primeira.outraCopiaEmExecucao());
            QVERIFY(QFile::exists(PlataformaQt::arquivoTrava()));
            PlataformaQt segunda;
            // The second instance sees the lock held by the first.
            QVERIFY(segunda.outraCopiaEmExecucao());
        }
        // Leaving the block destroys both instances, which releases the lock, so a new instance
        // finds no other copy.
        PlataformaQt depoisDaPrimeira;
        QVERIFY(!depoisDaPrimeira.outraCopiaEmExecucao());
    }

    void travaNaPastaDoUsuario() {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        // The folder gets owner-only permissions, as a runtime folder is expected to have.
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", pasta.path().toLocal8Bit());
        const QString arquivo = PlataformaQt::arquivoTrava();
        {
            PlataformaQt primeira;
            QVERIFY(!primeira.outraCopiaEmExecucao());
            QVERIFY(QFile::exists(pasta.filePath(QFileInfo(arquivo).fileName())));
        }
        // The variable is restored before the last check, so a failure there does not leave other
        // tests using the temporary folder.
        qputenv("XDG_RUNTIME_DIR", antes);
        QCOMPARE(QFileInfo(arquivo).path(), pasta.path());
    }

    void iniciarProcessoSemShellComUmArgumento() {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        caminhos::definirUnidades(QStringLiteral("F=") + pasta.path());
        PlataformaQt plataforma;
        // One argument with blanks and shell characters reaches the program as it is, in the working folder.
        const QString argumento = QStringLiteral("a b;touch c$(x)");
        QVERIFY(plataforma.iniciarProcesso(QStringLiteral("/usr/bin/touch"), argumento, QStringLiteral("F:\\")));
        QTRY_VERIFY(QFile::exists(pasta.filePath(argumento)));
        // One file, and only that one, shows that no second command ran and the argument was not
        // split.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{argumento});
        // An unmapped drive makes iniciarProcesso return false instead of starting anything.
        QVERIFY(!plataforma.iniciarProcesso(QStringLiteral("Q:\\PROGRAMA.EXE"), QString(), QString()));
    }

    void mostrarModalRodaOFormularioRegistrado() {
        PlataformaQt plataforma;
        QStringList mostrados;
        plataforma.registrarFormulario(QStringLiteral("ACESSO"), [&] { mostrados << QStringLiteral("ACESSO"); });
        plataforma.registrarFormulario(QStringLiteral("CONFIG"), [&] { mostrados << QStringLiteral("CONFIG"); });
        // With two forms registered, only the one named is run.
        plataforma.mostrarModal(QStringLiteral("CONFIG"));
        QCOMPARE(mostrados, QStringList{QStringLiteral("CONFIG")});
    }

    void mensagemSimNaoComBotaoPadrao() {
        PlataformaQt plataforma;
        QStringList textos;
        quandoModalAbrir([&](QWidget* janela) {
            auto* caixa = qobject_cast<QMessageBox*>(janela);
            QVERIFY(caixa);
            for (QAbstractButton* b : caixa->buttons())
                textos << b->text();
            QCOMPARE(caixa->windowTitle(), QStringLiteral("Corvana Sistemas"));
            // Return presses the default button, so getting Nao back shows that the default passed
            // in was applied.
            QTest::keyClick(caixa, Qt::Key_Return);
        });
        const Resposta r = plataforma.mensagem(QStringLiteral("Fazer backup?"), QStringLiteral("Corvana Sistemas"),
                                               Icone::Exclamacao, Botoes::SimNao, Resposta::Nao);
        QCOMPARE(r, Resposta::Nao);
        textos.sort();
        // The texts are sorted first, so the check ignores the order of the buttons.
        QCOMPARE(textos, (QStringList{QString::fromUtf16(u"Não"), QStringLiteral("Sim")}));
    }

    void entradaCanceladaDaTextoVazio() {
        PlataformaQt plataforma;
        quandoModalAbrir([](QWidget* janela) {
            auto* caixa = qobject_cast<QInputDialog*>(janela);
            QVERIFY(caixa);
            // The default text is already in the field when the dialog opens.
            QCOMPARE(caixa->textValue(), QStringLiteral("padrão"));
            caixa->reject();
        });
        // Cancelling returns an empty string, not the default text.
        QCOMPARE(plataforma.entrada(QStringLiteral("Digite"), QStringLiteral("T"), QStringLiteral("padrão")), QString());
    }
};

QTEST_MAIN(TestePlataformaQt)
#include "tst_plataforma_qt.moc"
