// The advanced configuration's window driven through its real widgets, offscreen.
#include "config/janela_config2.h"
#include "parametros_teste.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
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
        ParametrosTeste t;
        t.banco().executar(QStringLiteral("INSERT INTO MANTENEDORAS (NOME) VALUES ('Primeira')"));
        Config2 logica(t.estado, t.plataforma);
        JanelaConfig2 janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        controle<QTabWidget>(&janela, "SSTab1")->setCurrentIndex(1);
        auto* grade = controle<QTableView>(&janela, "GRID_MANTENEDORAS");
        QCOMPARE(grade->model()->rowCount(), 2);
        QCOMPARE(controle<QLabel>(&janela, "Data1")->text(), QStringLiteral("Mantenedoras diversas"));

        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(1, 1));
        QTest::keyClicks(grade, QStringLiteral("I"));  // a key opens the cell's editor
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nstituto Tres"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(grade, Qt::Key_Up);
        QTRY_COMPARE(grade->model()->rowCount(), 3);
        BancoDados b = BancoDados::abrir(t.estado.caminhoOperacoes());
        Registros r = b.abrirRegistros(QStringLiteral("SELECT ID, NOME FROM MANTENEDORAS ORDER BY ID"));
        r.moverProximo();
        QCOMPARE(r.campo(1).texto(), QStringLiteral("Instituto Tres"));
        QCOMPARE(grade->model()->index(1, 0).data().toString(), QStringLiteral("2"));
        QTRY_COMPARE(grade->currentIndex().row(), 0);
    }
};

QTEST_MAIN(TstJanelaConfig2)
#include "tst_janela_config2.moc"
