#include "access/senha_master.h"
#include "baixador_teste.h"
#include "escola_teste.h"
#include "menu/janela_painel.h"
#include "menu/janela_progresso_tarefas.h"
#include "menu/logica_painel.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "tabela_acesso.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace painel;
using teste::PlataformaTeste;

// The real widgets, offscreen.
class TstJanelaPainel : public QObject {
    Q_OBJECT

    struct Menu {
        teste::UnidadeTeste unidade;  // the activation's files
        teste::BaixadorTeste baixador;
        Estado estado;
        PlataformaTeste plataforma;
        LogicaPainel logica{estado, plataforma, baixador};
        JanelaPainel janela{logica};
        QStringList escolhas;  // "programa/posicao" at each showing of the login

        Menu() {
            plataforma.formularios["ACESSO"] = [this] {
                escolhas << estado.ProgramaEscolhido + "/" + estado.NumeroPrograma;
            };
            janela.show();
        }
        // The login becomes a real modal window that closes itself once the event loop runs;
        // then the menu is activated again, as the window manager does.
        void loginReal() {
            plataforma.formularios["ACESSO"] = [this] {
                escolhas << estado.ProgramaEscolhido + "/" + estado.NumeroPrograma;
                QDialog login;
                QTimer::singleShot(10, &login, &QDialog::accept);
                login.exec();
                janela.activateWindow();
            };
        }
        template <typename T>
        T* controle(const char* nome) {
            T* c = janela.findChild<T*>(QLatin1String(nome));
            if (!c)
                qFatal("no control %s", nome);
            return c;
        }
    };

    // What the mouse sends for a double click.
    static void duploClique(QWidget* alvo) {
        QTest::mouseClick(alvo, Qt::LeftButton);
        QTest::mouseDClick(alvo, Qt::LeftButton);
        QTest::mouseRelease(alvo, Qt::LeftButton);
    }

private slots:
    void codigoDeServicoMostraEEscondeAFaixaDeManutencao() {
        Menu menu;
        QLabel* faixa = menu.controle<QLabel>("Label6");
        QVERIFY(menu.estado.MostrarManutencao);
        menu.estado.MostrarManutencao(true);
        QVERIFY(faixa->isVisible());
        menu.estado.MostrarManutencao(false);
        QVERIFY(!faixa->isVisible());
    }

    void janelaSemBordaComControlesNoLugar() {
        Menu menu;
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));
        QCOMPARE(menu.janela.windowTitle(), "PAINEL");
        QVERIFY(menu.janela.windowFlags().testFlag(Qt::FramelessWindowHint));
        // A tool window has no button in the task bar.
        QCOMPARE(menu.janela.windowType(), Qt::Tool);
        QCOMPARE(menu.janela.size(), QSize(638, 478));

        QCOMPARE(menu.controle<QLabel>("Image6")->geometry(), QRect(4, 12, 634, 463));
        QCOMPARE(menu.controle<QLabel>("Label1_9")->geometry(), QRect(79, 230, 112, 20));
        QCOMPARE(menu.controle<QLabel>("Label1_10")->pos(), QPoint(593, 452));
        QCOMPARE(menu.controle<QLabel>("Label3")->geometry(), QRect(348, 107, 235, 115));
        QCOMPARE(menu.controle<QPushButton>("Command1_2")->geometry(), QRect(-100, 48, 101, 22));
        QCOMPARE(menu.controle<QPushButton>("Command1_9")->text(), "co&ntas a pagar e a receber");
        QCOMPARE(menu.controle<QWidget>("Image2")->geometry(), QRect(244, 6, 24, 16));
        QVERIFY(!menu.janela.findChild<QWidget*>("Command1_12"));
        for (const char* oculto : {"Label6", "Text1", "lstRemote"})
            QVERIFY2(!menu.controle<QWidget>(oculto)->isVisible(), oculto);

        // The artwork is embedded in the library.
        QCOMPARE(menu.controle<QLabel>("Image6")->pixmap().size(), QSize(634, 463));
        QCOMPARE(menu.controle<QLabel>("Image1")->pixmap().size(), QSize(394, 68));
        QVERIFY(!menu.janela.windowIcon().isNull());

        if (const QString captura = qEnvironmentVariable("PAINEL_CAPTURA"); !captura.isEmpty()) {
            menu.logica.tique();
            menu.janela.atualizar();
            QVERIFY(menu.janela.grab().save(captura));
        }
    }

    void ordemDeTabulacao() {
        Menu menu;
        QStringList ordem;
        QWidget* w = menu.controle<QWidget>("Command2");
        do {
            if (qobject_cast<QPushButton*>(w))
                ordem << w->objectName();
            w = w->nextInFocusChain();
        } while (w != menu.controle<QWidget>("Command2"));
        QCOMPARE(ordem, QStringList({"Command2", "Command1_2", "Command1_0", "Command1_1", "Command1_3",
                                     "Command1_4", "Command1_11", "Command1_5", "Command1_6", "Command1_7",
                                     "Command1_8", "Command1_10", "Command1_9"}));
    }

    void tabAPartirDoFocoInicialEscolheAdministrativo() {
        Menu menu;
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));
        QCOMPARE(QApplication::focusWidget(), menu.controle<QWidget>("Command2"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

        QTRY_COMPARE(menu.escolhas, QStringList{"ADMINISTRATIVO.EXE/1"});
        QCOMPARE(QApplication::focusWidget(), menu.controle<QWidget>("Command1_2"));

        // When the menu is active again after another window, the button gets its focus back
        // without choosing again (else a closed login would open once more at once).
        QWidget outra;
        outra.show();
        QVERIFY(QTest::qWaitForWindowActive(&outra));
        menu.janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));
        QCOMPARE(QApplication::focusWidget(), menu.controle<QWidget>("Command1_2"));
        QTest::qWait(20);
        QCOMPARE(menu.escolhas.size(), 1);
    }

    void teclasDeAcesso() {
        Menu menu;
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));

        QTest::keyClick(&menu.janela, Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(menu.escolhas, QStringList{"FINANCEIRO.EXE/4"});
        QCOMPARE(QApplication::focusWidget(), menu.controle<QWidget>("Command1_3"));

        // On a button the plain letter does as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QTRY_COMPARE(menu.escolhas, QStringList({"FINANCEIRO.EXE/4", "BIBLIOTECA.EXE/5"}));

        // The key of the button that has the focus already chooses its module again.
        QTest::keyClick(&menu.janela, Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(menu.escolhas.size(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QTRY_COMPARE(menu.escolhas.size(), 4);
        QCOMPARE(menu.escolhas.last(), "BIBLIOTECA.EXE/5");
    }

    // The login as a real modal window over the menu, closed once it is shown, as Sair does.
    void mesmoModuloDeNovoDepoisDoLogin() {
        Menu menu;
        menu.loginReal();
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));

        QTest::keyClick(&menu.janela, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(menu.escolhas.size(), 1);
        QTRY_VERIFY(menu.janela.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), menu.controle<QWidget>("Command1_0"));
        // The focus coming back opens no login by itself.
        QTest::qWait(50);
        QCOMPARE(menu.escolhas.size(), 1);

        QTest::keyClick(&menu.janela, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(menu.escolhas.size(), 2);
        QTRY_VERIFY(menu.janela.isActiveWindow());
        QLabel* academico = menu.controle<QLabel>("Label1_0");
        QTest::mouseClick(academico, Qt::LeftButton, {}, academico->rect().center());
        QTRY_COMPARE(menu.escolhas.size(), 3);
        QCOMPARE(menu.escolhas, QStringList(3, "ACADEMICO.EXE/2"));
    }

    // Two access keys typed before the first login shows open that login only.
    void teclasAdiantadasAbremUmLogin() {
        Menu menu;
        menu.loginReal();
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));

        QTest::keyClick(&menu.janela, Qt::Key_C, Qt::AltModifier);
        QTest::keyClick(&menu.janela, Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(menu.escolhas.size(), 1);
        QTRY_VERIFY(menu.janela.isActiveWindow());
        QTest::qWait(50);
        QCOMPARE(menu.escolhas, QStringList{"ACADEMICO.EXE/2"});
    }

    // The first showing runs the activation: the maintenance banner appears, the exit caption
    // goes without NORMAL.TXT. The hot spots: Image5 opens the masked master password box, whose
    // text is stored as Tab leaves it for the first button without choosing a module; Image3 shows
    // whether a password is set while held; Image4 opens the school configuration.
    void ativacaoEPontosSensiveis() {
        teste::EscolaTeste escola(teste::tabelaAcesso());
        escola.estado.PastaPrograma = "C:\\ELOVIA3";
        escola.estado.Instalacao.bannerFixo = "Texto fixo";
        escola.unidade.gravarBytes("ELOVIA/SERVICO.DAD", "48 ");
        teste::BaixadorTeste baixador;
        LogicaPainel logica(escola.estado, escola.plataforma, baixador);
        JanelaPainel janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QTRY_VERIFY(janela.findChild<QLabel*>("Label6")->isVisible());
        QVERIFY(!janela.findChild<QLabel*>("Label1_10")->isVisible());
        QVERIFY(janela.findChild<QLabel*>("Label1_9")->isVisible());

        auto* caixa = janela.findChild<QLineEdit*>("Text1");
        duploClique(janela.findChild<QWidget*>("Image5"));
        QTRY_VERIFY(caixa->hasFocus());
        QCOMPARE(caixa->echoMode(), QLineEdit::Password);
        QCOMPARE(caixa->placeholderText(), "Digite a senha master");
        escola.plataforma.senhas = {"nova"};
        QTest::keyClicks(caixa, "nova");
        QTest::keyClick(caixa, Qt::Key_Tab);
        QTRY_VERIFY(!caixa->isVisible());
        QVERIFY(caixa->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), janela.findChild<QWidget*>("Command2"));
        QVERIFY(senha_master::confere(escola.estado.caminhoSenhaMaster(), "nova", nullptr));

        QWidget* banner = janela.findChild<QWidget*>("Image3");
        QTest::mousePress(banner, Qt::LeftButton);
        QCOMPARE(janela.findChild<QLabel*>("Label2")->text(), "Senha master cadastrada");
        QTest::mouseRelease(banner, Qt::LeftButton);
        QCOMPARE(janela.findChild<QLabel*>("Label2")->text(), "Texto fixo");

        QVERIFY(escola.plataforma.modais.isEmpty());
        duploClique(janela.findChild<QWidget*>("Image4"));
        QTRY_COMPARE(escola.plataforma.modais, QStringList{"CONFIG"});
        QVERIFY(escola.plataforma.mensagens.empty());
    }

    void cancelarTarefas_data() {
        QTest::addColumn<QString>("via");
        QTest::newRow("clique") << "clique";
        QTest::newRow("Alt+C") << "Alt+C";
        QTest::newRow("Escape") << "Escape";
    }
    // The progress window keeps the input from the menu while the list runs; its cancel reaches the
    // downloader and leaves the window up until the list is done, then it is ready for the next.
    void cancelarTarefas() {
        QFETCH(QString, via);
        Menu menu;
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));
        auto* progresso = menu.controle<JanelaProgressoTarefas>("ProgressoTarefas");
        auto* cancelar = progresso->findChild<QPushButton*>("Cancelar");
        progresso->arquivo(1, 2, "MODULO.EXE");
        QTRY_COMPARE(QApplication::activeWindow(), progresso);
        QCOMPARE(QApplication::activeModalWidget(), progresso);

        if (via == "clique")
            QTest::mouseClick(cancelar, Qt::LeftButton);
        else if (via == "Alt+C")
            QTest::keyClick(progresso, Qt::Key_C, Qt::AltModifier);
        else
            QTest::keyClick(progresso, Qt::Key_Escape);

        QTRY_VERIFY(menu.baixador.cancelado);  // the access key clicks a moment later
        QVERIFY(progresso->isVisible());
        QVERIFY(!cancelar->isEnabled());
        progresso->fim();
        QVERIFY(!progresso->isVisible());
        QVERIFY(cancelar->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), &menu.janela);
    }

    // Keys typed for the menu while the window appears do not cancel the update.
    void teclasDoMenuNaoCancelam() {
        Menu menu;
        QVERIFY(QTest::qWaitForWindowActive(&menu.janela));
        auto* progresso = menu.controle<JanelaProgressoTarefas>("ProgressoTarefas");
        progresso->arquivo(1, 1, "MODULO.EXE");
        QTRY_COMPARE(QApplication::activeWindow(), progresso);
        for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_C})
            QTest::keyClick(progresso, tecla);
        QTest::qWait(300);  // longer than the click an access key makes
        QVERIFY(!menu.baixador.cancelado);
        QVERIFY(progresso->isVisible());
    }

    void mouseSobreEClique() {
        Menu menu;
        QVERIFY(QTest::qWaitForWindowExposed(&menu.janela));
        QLabel* financeiro = menu.controle<QLabel>("Label1_3");

        QTest::mouseMove(financeiro, financeiro->rect().center());
        QTRY_COMPARE(financeiro->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(menu.controle<QLabel>("Label1_0")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(menu.controle<QLabel>("Label4")->text(), menu.logica.textoAjuda());
        QVERIFY(menu.controle<QLabel>("Label3")->text().startsWith("Permite o recebimento"));

        QLabel* vendas = menu.controle<QLabel>("Label1_6");
        QTest::mouseClick(vendas, Qt::LeftButton, {}, vendas->rect().center());
        QTRY_COMPARE(menu.escolhas, QStringList{"BALCAO.EXE/8"});
    }
};

QTEST_MAIN(TstJanelaPainel)
#include "tst_janela_painel.moc"
