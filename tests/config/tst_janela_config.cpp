// The school configuration's window driven through its real widgets, offscreen.
#include "config/janela_config.h"
#include "escola_config.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

// Fourteen texts registered as ESCOLA1's record, one per grid row in order: the test reads row 1
// as "Escola Um" and row 14 as "ESCOLA1", and field 3 ("Rua A") is the one the edits replace.
const QStringList Textos = {QStringLiteral("Escola Um"), QStringLiteral("Um"), QStringLiteral("Rua A"),
                            QStringLiteral("Centro"), QStringLiteral("Cidade"), QStringLiteral("SP"),
                            QStringLiteral("01001-000"), QStringLiteral("1234"), QStringLiteral("CNPJ"),
                            QStringLiteral("IE"), QStringLiteral("D1"), QStringLiteral("D2"),
                            QStringLiteral("LOGO.BMP"), QStringLiteral("ESCOLA1")};

// Two schools: ESCOLA1 with the texts above and its logo, ESCOLA2 with neither; both appear in the
// school list with a name, a picture and a folder.
struct Escolas : EscolaConfig {
    Escolas() {
        registroDeTextos(QStringLiteral("ESCOLA1"), Textos);
        figura(QStringLiteral("ESCOLA1"), QStringLiteral("LOGO.BMP"));
        escola(QStringLiteral("ESCOLA2"));
        escolaListada(QStringLiteral("ESCOLA UM"), QStringLiteral("LOGO.BMP"), QStringLiteral("ESCOLA1"));
        escolaListada(QStringLiteral("ESCOLA DOIS"), QStringLiteral("D.BMP"), QStringLiteral("ESCOLA2"));
    }
    // Reads one field of the EMPRESA table in a school's database and decodes it. This is what the
    // tests use to see what a save wrote to disk, not what the grid shows.
    QString campo(const QString& pasta, int indice) const {
        return decodificarEmpresa(
            BancoDados::abrir(banco(pasta)).abrirRegistros(QStringLiteral("EMPRESA")).campo(indice).texto());
    }
};

template <class T>
T* controle(QWidget* janela, const char* nome) {
    // Finds a child widget by object name and type. The tests use the result at once, so the names
    // must match the window's widgets exactly.
    return janela->findChild<T*>(QString::fromLatin1(nome));
}

// Types into a grid cell the way an operator does: the cell is entered and the text typed.
void digitarNaCelula(QTableView* grade, int linha, int coluna, const QString& texto) {
    // Rows and columns are given from 1, as the grid's row headers show, and the model counts from
    // 0. Row 3, column 2 is index(2, 1).
    const QModelIndex celula = grade->model()->index(linha - 1, coluna - 1);
    grade->setFocus();
    grade->setCurrentIndex(celula);  // entering a cell opens its editor
    // Ctrl+A selects the text already in the editor, so the keys typed next replace it instead of
    // being added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), texto);
}

}  // namespace

class TstJanelaConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the window's layout and starting values, then that Escape neither closes the window
    // nor undoes an edit already confirmed.
    void controlesEValores() {
        Escolas e;
        Config logica(e.estado, e.plataforma, Config::Abertura::Menu);
        JanelaConfig janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        QCOMPARE(janela.windowTitle(), QStringLiteral("CONFIG CORVANA SISTEMAS"));
        QVERIFY(!(janela.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The window's minimum and maximum sizes are equal, so it cannot be resized.
        QCOMPARE(janela.minimumSize(), janela.maximumSize());
        auto* abas = controle<QTabWidget>(&janela, "SSTab1");
        QCOMPARE(abas->count(), 3);
        QCOMPARE(abas->tabText(0), QStringLiteral("Configuração da Escola"));
        QCOMPARE(abas->tabText(1), QStringLiteral("Uso do Programador"));
        QCOMPARE(abas->tabText(2), QStringLiteral("Vago"));

        auto* grade = controle<QTableView>(&janela, "GRID1");
        // At 15 twips per pixel: 120/15 = 8, 9720/15 = 648 and 4080/15 = 272.
        QCOMPARE(grade->geometry(), QRect(8, 8, 648, 272));  // 120, 120, 9720, 4080 twips
        QCOMPARE(grade->model()->rowCount(), 14);
        // Row 13's label, "Logotipo.bmp ", keeps its trailing blank.
        QCOMPARE(grade->model()->index(12, 0).data().toString(), QStringLiteral("Logotipo.bmp "));
        QCOMPARE(grade->model()->index(0, 1).data().toString(), QStringLiteral("Escola Um"));
        QCOMPARE(grade->model()->index(13, 1).data().toString(), QStringLiteral("ESCOLA1"));
        QVERIFY(!(grade->model()->flags(grade->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(controle<QLabel>(&janela, "Picture1")->pixmap().size(), QSize(40, 20));
        QVERIFY(controle<QLabel>(&janela, "Image1")->hasScaledContents());
        QCOMPARE(controle<QLabel>(&janela, "Label1")->text(), QStringLiteral("<----- Logotipo ajustado"));
        QCOMPARE(controle<QLabel>(&janela, "Label2")->text(), QStringLiteral("Verifique o tamanho ---->"));
        QCOMPARE(controle<QPushButton>(&janela, "Command1")->text(), QStringLiteral("&Gravar e sair"));
        QCOMPARE(controle<QPushButton>(&janela, "Command2")->text(), QStringLiteral("&Imprimir"));
        QCOMPARE(controle<QPushButton>(&janela, "Command3")->text(), QStringLiteral("Usar"));

        auto* lista = controle<QTableView>(&janela, "grid2");
        QCOMPARE(lista->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Caminho"));
        QCOMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("ESCOLA DOIS"));
        // The first listed school is current when the window opens.
        QCOMPARE(lista->currentIndex().row(), 0);

        // Escape keeps the window and its edits.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        digitarNaCelula(grade, 3, 2, QStringLiteral("Rua Nova, 9"));
        // Return confirms the editor. QTRY waits until the value reaches the model.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(grade->model()->index(2, 1).data().toString(), QStringLiteral("Rua Nova, 9"));
        // The first Escape leaves the cell entered next; the second reaches the window.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // After the two Escapes, focus is on the grid itself while the window stays open.
        QCOMPARE(QApplication::focusWidget(), grade);
        QVERIFY(janela.isVisible());
        QCOMPARE(grade->model()->index(2, 1).data().toString(), QStringLiteral("Rua Nova, 9"));
    }

    // A text still being typed in a cell is saved by Alt+G, and the window closes.
    void gravarComTeclaDeAcesso() {
        Escolas e;
        Config logica(e.estado, e.plataforma, Config::Abertura::Menu);
        JanelaConfig janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        digitarNaCelula(controle<QTableView>(&janela, "GRID1"), 3, 2, QStringLiteral("Rua Nova, 9"));
        // Alt+G is pressed while the editor is still open. The typed text must reach the saved
        // record even though it was never confirmed with Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);

        QTRY_VERIFY(!janela.isVisible());
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QCOMPARE(e.campo(QStringLiteral("ESCOLA1"), 3), QStringLiteral("Rua Nova, 9"));
        // Field 1 keeps its old value, so only the edited field changed.
        QCOMPARE(e.campo(QStringLiteral("ESCOLA1"), 1), QStringLiteral("Escola Um"));
    }

    // Opened at start-up: "Usar" on the second school saves it and the form comes back at once on
    // that school; closing it ends the showing.
    void partidaReabreNaEscolaGravada() {
        Escolas e;
        QStringList vistos;
        bool usou = false;
        // A std::function is used so the lambda can schedule itself again by name.
        std::function<void()> operar = [&] {
            auto* janela = qobject_cast<JanelaConfig*>(QApplication::activeModalWidget());
            // mostrarConfig blocks while its form is open. The test therefore polls every 10 ms
            // until a visible modal JanelaConfig exists, including the gap before the form
            // reopens.
            if (!janela || !janela->isVisible()) {
                QTimer::singleShot(10, operar);
                return;
            }
            // Records row 14's value on each showing of the form, so the test knows which school
            // the form was opened on.
            vistos << controle<QTableView>(janela, "GRID1")->model()->index(13, 1).data().toString();
            // The second showing is closed, which ends mostrarConfig.
            if (usou) {
                janela->close();
                return;
            }
            usou = true;
            // Tab 1 holds the school list, grid2.
            controle<QTabWidget>(janela, "SSTab1")->setCurrentIndex(1);
            auto* lista = controle<QTableView>(janela, "grid2");
            // Clicks the second listed school, ESCOLA DOIS, before pressing "Usar".
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(1, 0)).center());
            QTest::mouseClick(controle<QPushButton>(janela, "Command3"), Qt::LeftButton);
            QTimer::singleShot(10, operar);
        };
        // Queued with no delay, so the first call runs once mostrarConfig's event loop is running.
        QTimer::singleShot(0, operar);
        mostrarConfig(e.estado, e.plataforma, Config::Abertura::Partida);

        // Exactly two showings: first on ESCOLA1, then on the school chosen with "Usar".
        QCOMPARE(vistos, (QStringList{QStringLiteral("ESCOLA1"), QStringLiteral("ESCOLA2")}));
        QCOMPARE(e.campo(QStringLiteral("ESCOLA2"), 1), QStringLiteral("ESCOLA DOIS"));
        // The start-up file now names only ESCOLA2.
        QCOMPARE(e.linhasDe(QStringLiteral("C:\\ELOVIA3\\E3BASICO\\INICIO.DAD")), QStringList{QStringLiteral("ESCOLA2")});
    }
};

QTEST_MAIN(TstJanelaConfig)
#include "tst_janela_config.moc"
