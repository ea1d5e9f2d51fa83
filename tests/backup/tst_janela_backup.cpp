/*
 * Drives the two backup forms through the scripted platform on a test drive. Micro seeds a school
 * folder and registers the "Compac" form, so FRMBACKP can open it by name. compacNosDoisModos
 * builds a JanelaCompac directly, in backup mode and in transport mode, and waits for it to
 * finish. The keyboard test and the exit test work on a form that blocks until it closes, so they
 * act on it from a zero-delay timer that fires inside its modal loop. Every check reads the form's
 * controls by object name through controle.
 */
#include "archive/status_zip.h"
#include "backup/compac.h"
#include "backup/janela_compac.h"
#include "backup/janela_frmbackp.h"
#include "micro_backup.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace painel;
using namespace painel::backup;
using teste::PlataformaTeste;

class TesteJanelaBackup : public QObject {
    Q_OBJECT

    // The backup computer of the backup form's tests, with a few files to archive.
    struct Micro : teste::MicroBackup {
        // Records what the forms do (messages, questions asked, modals opened). The tests read
        // these after the forms close.
        PlataformaTeste plataforma;

        Micro() {
            // 3 << 20 is 3 MiB of 'a', next to a short second file in the E3BASICO subfolder.
            unidade.gravarBytes("ELOVIA3/ESCOLA1/ARQUIVO.MDB", QByteArray(3 << 20, 'a'));
            unidade.gravarBytes("ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB", "operacoes");
            // When FRMBACKP asks for the form named "Compac", this lambda runs mostrarCompac on
            // this computer's state and platform. It captures this, so it is valid only while the
            // Micro lives.
            plataforma.formularios["Compac"] = [this] { mostrarCompac(estado, plataforma); };
        }
    };

    // Looks a child widget up by object name. A missing one ends the whole run with qFatal instead
    // of returning null, so callers dereference the result directly.
    template <class Controle>
    static Controle* controle(QWidget* janela, const char* nome) {
        auto* c = janela->findChild<Controle*>(QString::fromLatin1(nome));
        if (!c)
            qFatal("no control %s", nome);
        return c;
    }

private slots:
    // Each row gives the mode and the window title and single message expected once the work is
    // done.
    void compacNosDoisModos_data() {
        QTest::addColumn<int>("modoTransporte");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("backup") << 0 << "BACKUP" << "Backup Concluído.";
        QTest::newRow("transporte") << 1 << "TRANSPORTE EM C:\\BACKUP\\PACOTE.ZIP"
                                    << "Transporte C:\\BACKUP\\PACOTE.ZIP concluído.";
    }
    void compacNosDoisModos() {
        QFETCH(int, modoTransporte);
        QFETCH(QString, titulo);
        QFETCH(QString, mensagem);
        Micro m;
        m.estado.ModoTransporte = modoTransporte;
        // Two entries, the pattern and an empty one. The list widget is expected to show both.
        m.estado.Compac.List1 = {"C:\\ELOVIA3\\ESCOLA1\\*.*", ""};
        // Given without extension; the archive checked at the end is PACOTE.ZIP.
        m.estado.Compac.txtArqCompactado = "C:\\BACKUP\\PACOTE";
        Compac logica(m.estado, m.plataforma);
        JanelaCompac janela(logica);
        // Before showing, the title is "BACKUP" in both modes; it changes only once the work has
        // run.
        QCOMPARE(janela.windowTitle(), "BACKUP");
        QCOMPARE(controle<QLabel>(&janela, "Label7")->text(), "BACKUP");
        QCOMPARE(controle<QListWidget>(&janela, "List1")->count(), 2);
        QCOMPARE(controle<QLineEdit>(&janela, "txtArqCompactado")->text(), "C:\\BACKUP\\PACOTE");
        QLabel* progresso = controle<QLabel>(&janela, "lblProgresso");
        QVERIFY(progresso->isHidden());

        // Showing the window starts the work. QTRY keeps processing events for up to 30 s until
        // the platform has received a message.
        janela.show();
        QTRY_VERIFY_WITH_TIMEOUT(!m.plataforma.mensagens.empty(), 30000);

        QCOMPARE(janela.windowTitle(), titulo);
        // Label7, Label8 and Line2 stay visible only outside transport mode (mode 1).
        const bool rotulos = modoTransporte != 1;
        QCOMPARE(!controle<QLabel>(&janela, "Label7")->isHidden(), rotulos);
        QCOMPARE(!controle<QLabel>(&janela, "Label8")->isHidden(), rotulos);
        QCOMPARE(!controle<QWidget>(&janela, "Line2")->isHidden(), rotulos);
        // The progress label is shown by the end but left with empty text.
        QVERIFY(!progresso->isHidden());
        QCOMPARE(progresso->text(), "");
        // The status texts reached the window: the last one says the archive was tested.
        QCOMPARE(AcaoZip(controle<QLineEdit>(&janela, "txtZip")->text()), acoes::Testado);
        // Exactly one message, the mode's completion text.
        QCOMPARE(m.plataforma.textosMostrados(), QStringList{mensagem});
        // The window hides itself once the message is shown.
        QVERIFY(!janela.isVisible());
        QVERIFY(QFileInfo(m.unidade.caminho("BACKUP/PACOTE.ZIP")).size() > 0);
    }

    // The operator's way: Alt+B on the backup form, the proposed date, the archive, the end.
    void formularioDeBackupPeloTeclado() {
        Micro m;
        QString titulo;
        Qt::WindowFlags bandeiras;
        // Queued with a zero delay, the lambda runs only after mostrarFrmBackp has entered the
        // form's modal loop. Capturing the locals by reference holds because that call returns
        // only once the form has closed.
        QTimer::singleShot(0, this, [&] {
            QWidget* janela = QApplication::activeModalWidget();
            QVERIFY(janela);
            titulo = janela->windowTitle();
            bandeiras = janela->windowFlags();
            QCOMPARE(controle<QPushButton>(janela, "Command1")->text(), "Iniciar o &Backup e sair");
            QCOMPARE(controle<QPushButton>(janela, "Command2")->text(), "&Sair sem fazer Backup");
            QCOMPARE(controle<QLabel>(janela, "Label1")->text(), "BACKUP");
            // The form must be the active window before Alt+B can reach the button whose text
            // holds "&Backup".
            QApplication::setActiveWindow(janela);
            QTest::keyClick(janela, Qt::Key_B, Qt::AltModifier);
        });

        // Returns only when FRMBACKP closes, after the lambda's key press has started the backup.
        mostrarFrmBackp(m.estado, m.plataforma);

        QCOMPARE(titulo, "FRMBACKP");
        QVERIFY(bandeiras.testFlag(Qt::FramelessWindowHint));
        // Exactly one question, the date prompt, and exactly one modal, the Compac form.
        QCOMPARE(m.plataforma.perguntas, QStringList{"Digite a data de hoje completa. Ex. DD/MM/AAAA"});
        QCOMPARE(m.plataforma.modais, QStringList{"Compac"});
        QCOMPARE(m.plataforma.textosMostrados(), QStringList{"Backup Concluído."});
        // The archive is written to BACKUP/QUARTA.ZIP on the test drive.
        QVERIFY(QFileInfo(m.unidade.caminho("BACKUP/QUARTA.ZIP")).size() > 0);
    }

    void sairSemFazerBackup() {
        Micro m;
        // Command2 ("&Sair sem fazer Backup") closes the form before any question or modal.
        QTimer::singleShot(0, this, [] {
            QWidget* janela = QApplication::activeModalWidget();
            QVERIFY(janela);
            controle<QPushButton>(janela, "Command2")->click();
        });
        mostrarFrmBackp(m.estado, m.plataforma);
        QVERIFY(m.plataforma.modais.isEmpty());
        QVERIFY(m.plataforma.perguntas.isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc include is required because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TesteJanelaBackup)
#include "tst_janela_backup.moc"
