// The manager's window driven through its real widgets, offscreen.
#include "access/acesso.h"
#include "access/resumo.h"
#include "instalacao_gerente.h"
#include "operators/abas_em_linhas.h"
#include "operators/janela_gerente.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

// Bundles one installation, the manager logic built on its state and platform, and the window
// built on that logic. Members are destroyed in reverse order of declaration, so the window goes
// first, then the logic, then the installation that both draw on.
struct JanelaAberta {
    InstalacaoGerente inst;
    std::unique_ptr<Gerente> logica;
    std::unique_ptr<JanelaGerente> janela;

    // The entity names go straight to the installation, and most tests use the empty default. With
    // {"CENTRO", "NORTE"}, the second entry is the one that later appears as ALTERAR20 once item 1
    // of List2 is ticked.
    explicit JanelaAberta(const QStringList& entidades = {}) : inst(entidades) {}

    // The ACESSO records are opened into the state before the Gerente is built, so any operator a
    // test adds with inst.operador beforehand is listed. The result tells whether the window
    // became active, which the focus checks in every test depend on.
    bool abrir() {
        inst.estado.TabelaOperadores = inst.banco().abrirRegistros(QStringLiteral("ACESSO"));
        logica = std::make_unique<Gerente>(inst.estado, inst.plataforma);
        janela = std::make_unique<JanelaGerente>(*logica);
        janela->show();
        return QTest::qWaitForWindowActive(janela.get());
    }

    // Looks a control up by its object name among the window's descendants; a misspelt name gives
    // a null pointer, not a failure.
    template <class T>
    T* controle(const char* nome) const {
        return janela->findChild<T*>(QString::fromLatin1(nome));
    }

    // A mouse click on a list must land on its viewport, at the centre of the item's visual
    // rectangle. The row is not range-checked, so it must exist and be on screen.
    void clicarOperador(int linha) const {
        auto* lista = controle<QListWidget>("List1");
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(linha)).center());
    }
};

// The whole text of the message shown when the code and its confirmation differ. It is compared
// exactly, not by prefix.
const QString SenhaErrada =
    QStringLiteral("ATENÇÃO, A SUA SENHA ESTÁ DIGITADA INCORRETAMENTE, REDIGITE-A NOVAMENTE");

}  // namespace

// Each slot builds its own JanelaAberta, so no installation, database or window is shared between
// slots.
class TesteJanelaGerente : public QObject {
    Q_OBJECT

private slots:
    void controlesNosSeusLugares() {
        JanelaAberta j;
        QVERIFY(j.abrir());
        QCOMPARE(j.janela->windowTitle(), QStringLiteral("Gerente de Acessos"));
        // The size and the control geometries are fixed pixel values, so any change to the
        // window's layout must update them.
        QCOMPARE(j.janela->size(), QSize(640, 396));
        QVERIFY(!(j.janela->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(j.controle<QLineEdit>("Text2")->geometry(), QRect(225, 107, 207, 19));
        QCOMPARE(j.controle<QListWidget>("List2")->geometry(), QRect(437, 73, 191, 84));
        QCOMPARE(j.controle<QLabel>("Label1_4")->text(), QStringLiteral("Operadores"));
        QCOMPARE(j.controle<QPushButton>("Command1_1")->text(), QStringLiteral("&Sair"));
        // Command1_2, the delete button, starts disabled because no operator is loaded yet.
        QVERIFY(!j.controle<QPushButton>("Command1_2")->isEnabled());
        QVERIFY(j.controle<QPushButton>("Command3_2")->isEnabled());
        QVERIFY(j.controle<QLabel>("Label2")->isHidden());
        QVERIFY(!j.controle<QLabel>("Image5")->pixmap().isNull());

        auto* painel = j.controle<AbasEmLinhas>("TabDireitos");
        QCOMPARE(painel->geometry(), QRect(227, 194, 404, 170));
        // Fourteen tabs with zero-based captions, so index 3 is the fourth tab and 13 the last.
        QCOMPARE(painel->quantidade(), 14);
        QCOMPARE(painel->legenda(3), QStringLiteral("Financeiro"));
        QCOMPARE(painel->legenda(13), QStringLiteral("Vago"));
        // 29 is the count of check boxes across all tabs, hidden ones included, as with Check11_1.
        QCOMPARE(j.janela->findChildren<QCheckBox*>().size(), 29);
        QCOMPARE(j.controle<QCheckBox>("Check4_3")->text(), QStringLiteral("Só Boletos "));
        QVERIFY(j.controle<QCheckBox>("Check11_1")->isHidden());
        const QPoint acessar = j.controle<QCheckBox>("Check4_0")->mapTo(painel, QPoint(0, 0));
        // The expected x of Check4_0 inside the tab panel is 2460 / 15, which integer division
        // makes 164. A drift of up to 2 pixels either way passes, and the actual x is printed on
        // failure.
        QVERIFY2(qAbs(acessar.x() - 2460 / 15) <= 2, qPrintable(QString::number(acessar.x())));
        // Check4_3 sits on a row below Check4_2, not beside it.
        QVERIFY(j.controle<QCheckBox>("Check4_3")->y() > j.controle<QCheckBox>("Check4_2")->y());

        // Escape does not close the window; it opens with the focus in the name box.
        QTest::keyClick(j.janela.get(), Qt::Key_Escape);
        // Escape reaches the window but leaves it visible.
        QVERIFY(j.janela->isVisible());
        QCOMPARE(QApplication::focusWidget(), j.controle<QLineEdit>("Text1"));
    }

    // Name, Tab, code, Tab, confirmation, Alt+M, an entity ticked, Alt+G.
    void criarOperadorPeloTeclado() {
        // Two entities fill List2; ticking the second one, at index 1, is what stores NORTE in
        // ALTERAR20.
        JanelaAberta j({QStringLiteral("CENTRO"), QStringLiteral("NORTE")});
        QVERIFY(j.abrir());
        auto* nome = j.controle<QLineEdit>("Text1");
        // QTRY waits through the event loop, since the focus can reach the name box only after the
        // window has shown.
        QTRY_COMPARE(QApplication::focusWidget(), nome);
        // At start the logic reports the name box as highlighted.
        QVERIFY(j.logica->caixa(Gerente::Caixa::Nome).amarela);

        QTest::keyClicks(nome, QStringLiteral("JOANA"));
        QTest::keyClick(nome, Qt::Key_Tab);
        auto* codigo = j.controle<QLineEdit>("Text2");
        QCOMPARE(QApplication::focusWidget(), codigo);
        QTest::keyClicks(codigo, QStringLiteral("c0d1g0"));
        QTest::keyClick(codigo, Qt::Key_Tab);
        auto* confirmacao = j.controle<QLineEdit>("Text3");
        QCOMPARE(QApplication::focusWidget(), confirmacao);
        QTest::keyClicks(confirmacao, QStringLiteral("c0d1g0"));

        // Alt+M ticks boxes across the tabs, Check4_3 among them, and must show no message. That
        // is why PROGRAMA13 and ALTERAR4 are set below, without clicking them.
        QTest::keyClick(confirmacao, Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(j.controle<QCheckBox>("Check4_3")->isChecked());
        QVERIFY(j.inst.plataforma.mensagens.empty());
        j.controle<QListWidget>("List2")->item(1)->setCheckState(Qt::Checked);

        // Alt+G goes to whatever holds the focus. A successful save hides the window, which QTRY
        // waits for.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!j.janela->isVisible());

        // The save records exactly one modal, named "Gerente".
        QCOMPARE(j.inst.plataforma.modais, QStringList{"Gerente"});
        const Campos joana = j.inst.linha(QStringLiteral("JOANA"));
        // ACESSO is not compared with the typed code directly; resumo::confere checks it against
        // "c0d1g0".
        QVERIFY(resumo::confere(joana.at(QStringLiteral("ACESSO")).texto(), QStringLiteral("c0d1g0")));
        QCOMPARE(joana.at(QStringLiteral("PROGRAMA13")), Valor(1));
        QCOMPARE(joana.at(QStringLiteral("ALTERAR4")), Valor(3));
        QCOMPARE(joana.at(QStringLiteral("ALTERAR20")).texto(), QStringLiteral("NORTE"));
    }

    // A click in the list loads the operator; the name box then refuses the focus.
    void cliqueNaListaCarrega() {
        JanelaAberta j;
        // ALTERAR2 at 2 is what shows as Check2_2 ticked once ANA is loaded.
        j.inst.operador(QStringLiteral("ANA"), QStringLiteral("a"),
                        {{QStringLiteral("PROGRAMA2"), Valor(1)}, {QStringLiteral("ALTERAR2"), Valor(2)}});
        QVERIFY(j.abrir());
        auto* lista = j.controle<QListWidget>("List1");
        QCOMPARE(lista->count(), 1);

        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(0)).center());

        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("ANA"));
        // A loaded code is shown as eight asterisks, whatever its length; "a" here is one
        // character.
        QCOMPARE(j.controle<QLineEdit>("Text2")->text(), QStringLiteral("********"));
        QVERIFY(j.controle<QCheckBox>("Check2_2")->isChecked());
        QVERIFY(j.controle<QPushButton>("Command1_2")->isEnabled());

        // The name box hands the focus on; the code box keeps the code, and typing replaces it.
        QTest::mouseClick(j.controle<QLineEdit>("Text1"), Qt::LeftButton);
        // The click makes the name box disable itself, which happens after the event, hence QTRY.
        QTRY_VERIFY(!j.controle<QLineEdit>("Text1")->isEnabled());
        auto* codigo = j.controle<QLineEdit>("Text2");
        QCOMPARE(QApplication::focusWidget(), codigo);
        QCOMPARE(codigo->text(), QStringLiteral("********"));
        // The asterisks are replaced, not appended to: typing "novo" leaves exactly "novo". The
        // logic's own box follows the widget.
        QTest::keyClicks(codigo, QStringLiteral("novo"));
        QCOMPARE(codigo->text(), QStringLiteral("novo"));
        QCOMPARE(j.logica->caixa(Gerente::Caixa::Codigo).texto, QStringLiteral("novo"));
    }

    // Loaded by a click, every box passed with Tab, saved with Alt+G: the operator still logs in
    // with the code it had.
    void tabularPorTodasAsCaixasMantemOCodigo() {
        JanelaAberta j;
        // Rights for program 5 only, so the login below, run as program 5, has something to grant.
        j.inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"),
                        {{QStringLiteral("PROGRAMA5"), Valor(1)}, {QStringLiteral("ALTERAR5"), Valor(0)}});
        QVERIFY(j.abrir());
        // The stored ACESSO value before any editing; the save must leave it unchanged.
        const QString antes = j.inst.linha(QStringLiteral("ANA")).at(QStringLiteral("ACESSO")).texto();
        j.clicarOperador(0);
        auto* lista = j.controle<QListWidget>("List1");
        // The click leaves the focus on the list, which is where the Tab loop starts and stops.
        QCOMPARE(QApplication::focusWidget(), lista);

        QStringList visitados;
        // At most 40 Tab presses, so a focus chain that never returns to List1 fails the
        // comparison instead of looping. Each visit to Text2 must still show the mask.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* foco = QApplication::focusWidget();
            visitados << foco->objectName();
            if (foco == j.controle<QLineEdit>("Text2"))
                QCOMPARE(j.controle<QLineEdit>("Text2")->text(), QStringLiteral("********"));
            if (foco == lista)
                break;
        }
        // The name box, refused in change mode, hands the focus to the code box.
        QCOMPARE(visitados, (QStringList{"List2", "Fileira", "Check1_0", "Check1_1", "Text2", "Text3", "Command1_0",
                                         "Command1_2", "Command2", "Command3_0", "Command3_1", "Command1_1", "Command3_2", "List1"}));
        // Passing through every box raises no message. On failure, the texts shown are joined by
        // '|'.
        QVERIFY2(j.inst.plataforma.mensagens.empty(), qPrintable(j.inst.plataforma.textosMostrados().join('|')));

        QTest::keyClick(lista, Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!j.janela->isVisible());

        // The unchanged ACESSO proves the asterisks passed by Tab were not saved as the new code.
        QCOMPARE(j.inst.linha(QStringLiteral("ANA")).at(QStringLiteral("ACESSO")).texto(), antes);
        // The login reads the program name and number from the shared state, so both are set
        // before Acesso is built.
        j.inst.estado.ProgramaEscolhido = QStringLiteral("BIBLIOTECA.EXE");
        j.inst.estado.NumeroPrograma = QStringLiteral("5");
        Acesso login(j.inst.estado, j.inst.plataforma);
        // With the right code, ok() starts one process and ends by throwing ProgramaEncerrado. The
        // process argument carries the operator between angle brackets followed by 0.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, login.ok(QStringLiteral("1111")));
        QCOMPARE(j.inst.plataforma.processos.size(), size_t(1));
        QVERIFY(j.inst.plataforma.processos[0].argumento.contains(QStringLiteral("<ANA>0")));
    }

    // An access key or a click moves the focus to its button first: the confirmation box's rule
    // runs and stops the save.
    void botaoRodaARegraDaConfirmacao_data() {
        // Each row runs the same refused save, once by access key and once by clicking Command2.
        QTest::addColumn<bool>("clique");
        QTest::newRow("Alt+G") << false;
        QTest::newRow("clique") << true;
    }
    void botaoRodaARegraDaConfirmacao() {
        QFETCH(bool, clique);
        JanelaAberta j;
        QVERIFY(j.abrir());
        auto* nome = j.controle<QLineEdit>("Text1");
        QTest::keyClicks(nome, QStringLiteral("JOANA"));
        QTest::keyClick(nome, Qt::Key_Tab);
        QTest::keyClicks(j.controle<QLineEdit>("Text2"), QStringLiteral("abc"));
        QTest::keyClick(j.controle<QLineEdit>("Text2"), Qt::Key_Tab);
        auto* confirmacao = j.controle<QLineEdit>("Text3");
        QTest::keyClicks(confirmacao, QStringLiteral("abd"));

        if (clique)
            QTest::mouseClick(j.controle<QPushButton>("Command2"), Qt::LeftButton);
        else
            QTest::keyClick(confirmacao, Qt::Key_G, Qt::AltModifier);
        // A fixed 300 ms wait, because a refusal leaves no state change to poll for with QTRY.
        QTest::qWait(300);

        // Exactly one text is shown, nothing is written, no modal opens, and the window stays. The
        // focus returns to the code box with the confirmation cleared.
        QCOMPARE(j.inst.plataforma.textosMostrados(), QStringList{SenhaErrada});
        QVERIFY(j.inst.linhas().empty());
        QVERIFY(j.inst.plataforma.modais.isEmpty());
        QVERIFY(j.janela->isVisible());
        QCOMPARE(QApplication::focusWidget(), j.controle<QLineEdit>("Text2"));
        QCOMPARE(confirmacao->text(), QString());
    }

    // Passing through the operator list with Tab loads nobody: the operator being created is saved
    // as a new one and the first listed keeps its record.
    void tabularPelaListaNaoCarregaOperador() {
        JanelaAberta j;
        j.inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"),
                        {{QStringLiteral("PROGRAMA5"), Valor(1)}, {QStringLiteral("ALTERAR5"), Valor(0)}});
        j.inst.operador(QStringLiteral("BIA"), QStringLiteral("2222"), InstalacaoGerente::semDireitos());
        QVERIFY(j.abrir());
        const Campos ana = j.inst.linha(QStringLiteral("ANA"));
        auto* lista = j.controle<QListWidget>("List1");

        // Alt+N, sent to the window, starts a new operator and puts the focus in the name box.
        QTest::keyClick(j.janela.get(), Qt::Key_N, Qt::AltModifier);
        auto* nome = j.controle<QLineEdit>("Text1");
        QTRY_COMPARE(QApplication::focusWidget(), nome);
        QTest::keyClicks(nome, QStringLiteral("JOANA"));
        QTest::keyClick(nome, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c0d1g0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c0d1g0"));
        QStringList visitados;
        // Tab until Check1_0, with at most 20 presses, recording each widget that took the focus.
        for (int i = 0; i < 20 && QApplication::focusWidget()->objectName() != QLatin1String("Check1_0"); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visitados << QApplication::focusWidget()->objectName();
        }
        // The list must have been passed; on failure the path is printed with spaces.
        QVERIFY2(visitados.contains(QStringLiteral("List1")), qPrintable(visitados.join(u' ')));
        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("JOANA"));
        // Passing through left no selection and the name still JOANA, so nobody was loaded.
        QVERIFY(lista->selectedItems().isEmpty());
        // Space ticks Check1_0, which is what stores PROGRAMA1 as 1 for JOANA.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(j.controle<QCheckBox>("Check1_0")->isChecked());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!j.janela->isVisible());

        QVERIFY2(j.inst.plataforma.mensagens.empty(), qPrintable(j.inst.plataforma.textosMostrados().join('|')));
        // Three rows: ANA and BIA untouched, JOANA added as a new record.
        QCOMPARE(j.inst.linhas().size(), size_t(3));
        QCOMPARE(j.inst.linha(QStringLiteral("ANA")), ana);
        const Campos joana = j.inst.linha(QStringLiteral("JOANA"));
        QVERIFY(resumo::confere(joana.at(QStringLiteral("ACESSO")).texto(), QStringLiteral("c0d1g0")));
        QCOMPARE(joana.at(QStringLiteral("PROGRAMA1")), Valor(1));
    }

    // The arrow keys load the operator they move to, as a click does.
    void setasCarregamOperador() {
        JanelaAberta j;
        j.inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        j.inst.operador(QStringLiteral("BIA"), QStringLiteral("b"), InstalacaoGerente::semDireitos());
        QVERIFY(j.abrir());
        j.clicarOperador(0);
        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("ANA"));
        auto* lista = j.controle<QListWidget>("List1");
        QTest::keyClick(lista, Qt::Key_Down);
        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("BIA"));
        // Down from ANA selects index 1, BIA, in the logic as well as in the boxes.
        QCOMPARE(j.logica->operadorSelecionado(), 1);
        QTest::keyClick(lista, Qt::Key_Up);
        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("ANA"));
    }

    // A click on the operator already selected loads it again.
    void cliqueNoOperadorJaSelecionado() {
        JanelaAberta j;
        j.inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        j.inst.operador(QStringLiteral("BIA"), QStringLiteral("b"), InstalacaoGerente::semDireitos());
        QVERIFY(j.abrir());
        auto* excluir = j.controle<QPushButton>("Command1_2");
        j.clicarOperador(1);
        QVERIFY(excluir->isEnabled());

        // The queued Nao answers the confirmation that Alt+E asks. The delete is declined, both
        // rows remain, and one message is recorded.
        j.inst.plataforma.respostas.push_back(Resposta::Nao);
        QTest::keyClick(j.janela.get(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(j.inst.plataforma.mensagens.size(), size_t(1));
        // After the declined delete, the button is disabled until the operator is clicked again.
        QVERIFY(!excluir->isEnabled());
        j.clicarOperador(1);
        QVERIFY(excluir->isEnabled());

        // Alt+M ticks Check1_0. Clicking BIA again reloads her empty rights and clears it, while
        // the table still holds two rows.
        QTest::keyClick(j.janela.get(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(j.controle<QCheckBox>("Check1_0")->isChecked());
        j.clicarOperador(1);
        QVERIFY(!j.controle<QCheckBox>("Check1_0")->isChecked());
        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("BIA"));
        QCOMPARE(j.inst.linhas().size(), size_t(2));
    }

    // Fourteen tabs in three rows of five, all on screen at once; "Alterar      tudo" on two lines.
    void abasEmLinhasDeCinco() {
        JanelaAberta j;
        QVERIFY(j.abrir());
        auto* painel = j.controle<AbasEmLinhas>("TabDireitos");
        // Rows are told apart by the top edge of their tabs.
        std::map<int, int> porLinha;  // top of a row -> tabs in it
        QRegion ocupado;
        // Each tab must lie inside the panel, overlap no earlier tab and stay clear of the page
        // area. The caption is printed when a tab falls outside.
        for (int i = 0; i < painel->quantidade(); ++i) {
            const QRect aba = painel->retanguloAba(i);
            QVERIFY2(painel->rect().contains(aba), qPrintable(painel->legenda(i)));
            QVERIFY(!ocupado.intersects(aba));
            QVERIFY(!aba.intersects(painel->areaDasPaginas()));
            ocupado += aba;
            ++porLinha[aba.top()];
        }
        // Three rows of at most five fit fourteen tabs, for example as 5, 5 and 4.
        QCOMPARE(porLinha.size(), size_t(3));
        for (const auto& [topo, abas] : porLinha)
            QVERIFY(abas <= 5);

        // A click on a tab shows its boxes and leaves the focus where it was; Ctrl+Tab goes on.
        auto* nome = j.controle<QLineEdit>("Text1");
        QCOMPARE(QApplication::focusWidget(), nome);
        auto* fileira = painel->findChild<QWidget*>(QStringLiteral("Fileira"));
        // retanguloAba gives panel coordinates, so the point is mapped into Fileira, the widget
        // that receives the click.
        QTest::mouseClick(fileira, Qt::LeftButton, {}, fileira->mapFrom(painel, painel->retanguloAba(12).center()));
        QCOMPARE(painel->atual(), 12);
        QVERIFY(j.controle<QCheckBox>("Check13_1")->isVisible());
        QVERIFY(!j.controle<QCheckBox>("Check1_0")->isVisible());
        QCOMPARE(QApplication::focusWidget(), nome);
        // Ctrl+Tab from a box on tab 12 moves to 13, and from the last tab wraps to 0.
        QTest::keyClick(j.controle<QCheckBox>("Check13_0"), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(painel->atual(), 13);
        QTest::keyClick(j.controle<QCheckBox>("Check13_0"), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(painel->atual(), 0);
        // Setting PAINEL_CAPTURA to a file path saves a picture of the window there.
        if (!qEnvironmentVariableIsEmpty("PAINEL_CAPTURA"))
            j.janela->grab().save(qEnvironmentVariable("PAINEL_CAPTURA"));

        auto* tudo = j.controle<QCheckBox>("Check2_2");
        QCOMPARE(tudo->text(), QStringLiteral("Alterar      tudo"));
        // The text is wider than the box and the box is at least two lines high, so the caption
        // wraps onto two lines.
        QVERIFY(tudo->height() >= 2 * tudo->fontMetrics().lineSpacing());
        QVERIFY(tudo->width() < tudo->fontMetrics().horizontalAdvance(tudo->text()));
    }
};

// QTEST_MAIN, not the GUI-less variant, because real widgets need a QApplication.
QTEST_MAIN(TesteJanelaGerente)
#include "tst_janela_gerente.moc"
