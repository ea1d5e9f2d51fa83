// The advanced configuration's window driven through its real widgets, offscreen.
#include "config/janela_config2.h"
#include "parametros_teste.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

template <class T>
T* controle(QWidget* janela, const char* nome) {
    return janela->findChild<T*>(QString::fromLatin1(nome));
}

// Types into a grid cell the way an operator does: the cell is entered and the text typed.
void digitarNaCelula(QTableView* grade, int linha, int coluna, const QString& texto) {
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(linha - 1, coluna - 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), texto);
}

// Picks a tab with the mouse, as the operator does.
void clicarAba(QTabWidget* abas, int aba) {
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(aba).center());
}

// Types over a maintainers' cell and confirms it, leaving the cursor there: the first key opens
// the cell's editor over the old text, the rest go to the editor.
void digitarMantenedora(QTableView* grade, int linha, int coluna, const QString& texto) {
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(linha - 1, coluna - 1));
    QTest::keyClicks(grade, texto.left(1));
    QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), grade);
    QCOMPARE(grade->model()->index(linha - 1, coluna - 1).data().toString(), texto);
}

// The window over a school with one maintainer, "Primeira"; `mostrar` shows it.
struct JanelaMantenedora {
    struct Escola : ParametrosTeste {
        Escola() { banco().executar(QStringLiteral("INSERT INTO MANTENEDORAS (NOME) VALUES ('Primeira')")); }
    } t;
    Config2 logica{t.estado, t.plataforma};
    JanelaConfig2 janela{logica};
    QTabWidget* abas = controle<QTabWidget>(&janela, "SSTab1");
    QTableView* grade = controle<QTableView>(&janela, "GRID_MANTENEDORAS");

    bool mostrar() {
        janela.show();
        return QTest::qWaitForWindowActive(&janela);
    }
};

}  // namespace

class TstJanelaConfig2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlesEGravar() {
        ParametrosTeste t;
        Config2 logica(t.estado, t.plataforma);
        JanelaConfig2 janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));

        QCOMPARE(janela.windowTitle(), QStringLiteral("Configuração avançada do ELOVIA"));
        QCOMPARE(janela.minimumSize(), janela.maximumSize());
        QCOMPARE(controle<QLabel>(&janela, "Label1")->text(), QStringLiteral("Configurador"));
        auto* abas = controle<QTabWidget>(&janela, "SSTab1");
        QCOMPARE(abas->count(), 3);
        QCOMPARE(abas->tabText(0), QStringLiteral("Configuração básica"));
        QCOMPARE(abas->tabText(1), QStringLiteral("Mantenedoras"));
        QCOMPARE(abas->tabText(2), QStringLiteral("Vago"));
        QCOMPARE(controle<QTableView>(&janela, "vaSpread1")->model()->index(0, 2).data().toString(), QStringLiteral("Calc."));
        auto* grade = controle<QTableView>(&janela, "GRID1");
        QCOMPARE(grade->model()->rowCount(), 135);
        QCOMPARE(grade->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        // A click on a column's header keeps the rows in number order: row headers and the print
        // go by row.
        QHeaderView* cabecalho = grade->horizontalHeader();
        QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                          QPoint(cabecalho->sectionViewportPosition(1) + 10, cabecalho->height() / 2));
        QCOMPARE(grade->model()->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(grade->model()->index(134, 0).data().toString(), QStringLiteral("135"));
        QCOMPARE(controle<QPushButton>(&janela, "Command2")->text(), QStringLiteral("&Imprimir"));

        // Escape keeps the window and its edits; Alt+G saves them with the text still being typed.
        digitarNaCelula(grade, 84, 3, QStringLiteral("S"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(grade->model()->index(83, 2).data().toString(), QStringLiteral("S"));
        // The first Escape leaves the cell entered next; the second reaches the window.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), grade);
        QVERIFY(janela.isVisible());
        QCOMPARE(grade->model()->index(83, 2).data().toString(), QStringLiteral("S"));
        digitarNaCelula(grade, 2, 3, QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!janela.isVisible());
        QCOMPARE(t.guardados().value(1), QStringLiteral("1"));
        QCOMPARE(t.guardados().value(83), QStringLiteral("S"));
        QCOMPARE(t.estado.ParametrosAvancados[2].texto(), QStringLiteral("1"));
    }

    // The maintainers' tab opens the table; a row typed and left by the keyboard is stored.
    void mantenedorasPeloTeclado() {
        JanelaMantenedora j;
        QVERIFY(j.mostrar());
        j.abas->setCurrentIndex(1);
        QCOMPARE(j.grade->model()->rowCount(), 2);
        QCOMPARE(controle<QLabel>(&j.janela, "Data1")->text(), QStringLiteral("Mantenedoras diversas"));

        j.grade->setFocus();
        j.grade->setCurrentIndex(j.grade->model()->index(1, 1));
        QTest::keyClicks(j.grade, QStringLiteral("I"));  // a key opens the cell's editor
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nstituto Tres"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(j.grade, Qt::Key_Up);
        QTRY_COMPARE(j.grade->model()->rowCount(), 3);
        BancoDados b = BancoDados::abrir(j.t.estado.caminhoOperacoes());
        Registros r = b.abrirRegistros(QStringLiteral("SELECT ID, NOME FROM MANTENEDORAS ORDER BY ID"));
        r.moverProximo();
        QCOMPARE(r.campo(1).texto(), QStringLiteral("Instituto Tres"));
        QCOMPARE(j.grade->model()->index(1, 0).data().toString(), QStringLiteral("2"));
        QTRY_COMPARE(j.grade->currentIndex().row(), 0);
    }

    // However often the tab was shown and the grid reloaded, leaving a refused row asks the
    // database once, shows its message once and puts the cursor back on the row.
    void mantenedoraRecusadaUmaVez() {
        JanelaMantenedora j;
        QVERIFY(j.mostrar());
        for (int aba : {1, 0, 1})
            clicarAba(j.abas, aba);
        digitarMantenedora(j.grade, 2, 2, QStringLiteral("Segunda"));
        QTest::keyClick(j.grade, Qt::Key_Up);
        QTRY_COMPARE(j.grade->model()->rowCount(), 3);
        QTRY_COMPARE(j.grade->currentIndex().row(), 0);

        j.t.recusar(QStringLiteral("MANTENEDORAS"), QStringLiteral("NOME"), QStringLiteral("RECUSADO"));
        digitarMantenedora(j.grade, 1, 2, QStringLiteral("RECUSADO"));
        QTest::keyClick(j.grade, Qt::Key_Down);
        QTRY_COMPARE(j.grade->currentIndex().row(), 0);
        QTest::qWait(50);  // anything queued behind the first answer
        QCOMPARE(j.t.plataforma.mensagens.size(), size_t(1));
        QVERIFY(j.t.plataforma.mensagens[0].texto.contains(QStringLiteral("valor recusado pelo banco")));
        QCOMPARE(j.grade->currentIndex().row(), 0);
        QCOMPARE(j.grade->model()->index(0, 1).data().toString(), QStringLiteral("RECUSADO"));
    }

    // A refused row keeps the operator on the maintainers' tab, on the row, with what was typed;
    // put right, the row is stored and the tab changes.
    void mantenedoraRecusadaSegueNaAba() {
        JanelaMantenedora j;
        j.t.recusar(QStringLiteral("MANTENEDORAS"), QStringLiteral("NOME"), QStringLiteral("RECUSADO"));
        QVERIFY(j.mostrar());
        clicarAba(j.abas, 1);
        digitarMantenedora(j.grade, 1, 2, QStringLiteral("RECUSADO"));

        for (int aba : {0, 2}) {
            clicarAba(j.abas, aba);
            QCOMPARE(j.abas->currentIndex(), 1);
            QCOMPARE(j.logica.aba(), Config2::AbaMantenedoras);
        }
        QCOMPARE(j.t.plataforma.mensagens.size(), size_t(2));  // one for each try
        QCOMPARE(j.grade->currentIndex(), j.grade->model()->index(0, 1));
        QCOMPARE(j.grade->model()->index(0, 1).data().toString(), QStringLiteral("RECUSADO"));

        digitarMantenedora(j.grade, 1, 2, QStringLiteral("Corrigida"));
        clicarAba(j.abas, 2);
        QCOMPARE(j.abas->currentIndex(), 2);
        QCOMPARE(j.t.plataforma.mensagens.size(), size_t(2));
        BancoDados b = BancoDados::abrir(j.t.estado.caminhoOperacoes());
        QCOMPARE(b.abrirRegistros(QStringLiteral("SELECT NOME FROM MANTENEDORAS")).campo(0).texto(),
                 QStringLiteral("Corrigida"));
        clicarAba(j.abas, 1);
        QCOMPARE(j.grade->model()->index(0, 1).data().toString(), QStringLiteral("Corrigida"));
    }
};

QTEST_MAIN(TstJanelaConfig2)
#include "tst_janela_config2.moc"
