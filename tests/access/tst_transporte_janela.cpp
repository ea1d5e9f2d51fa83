/*
 * Checks that clicking OK in the access window paints "AGUARDE..." on its label and disables both
 * buttons before the "Compac" form opens. An event filter on the label records each caption it
 * paints. A hook registered under "Compac" in the test platform copies those captions and both
 * buttons' enabled states at the moment the form opens. The checks then run on that copy.
 */
#include "access/acesso.h"
#include "access/janela_acesso.h"
#include "instalacao_acesso.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace painel;

namespace {

// Records the caption each time the label is painted.
class PinturasDoRotulo : public QObject {
public:
    explicit PinturasDoRotulo(QLabel* rotulo) : rotulo_(rotulo) { rotulo->installEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == rotulo_ && evento->type() == QEvent::Paint)
            textos << rotulo_->text();
        // Returning false lets the paint go ahead, so the filter only watches.
        return false;
    }

private:
    QLabel* rotulo_;
};

}  // namespace

class TesteTransporteJanela : public QObject {
    Q_OBJECT

private slots:
    // The long work holds the event loop: "AGUARDE..." must be on screen before it starts, and the
    // buttons disabled, by the time the archive builder is shown.
    void aguardeNaTelaEBotoesDesabilitados() {
        teste::InstalacaoAcesso inst;
        inst.abrirTabela();
        inst.estado.PastaTransporte = QStringLiteral("C:\\ELOVIA\\TRANSPORTE\\");
        Acesso logica(inst.estado, inst.plataforma);
        JanelaAcesso janela(logica);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* ok = janela.findChild<QPushButton*>(QStringLiteral("Command1"));
        auto* sair = janela.findChild<QPushButton*>(QStringLiteral("Command2"));
        // Installed after the window is exposed, so captions painted earlier are not recorded.
        PinturasDoRotulo pinturas(rotulo);

        QStringList pintadosAntes;
        bool okHabilitado = true, sairHabilitado = true;
        inst.plataforma.formularios[QStringLiteral("Compac")] = [&] {
            pintadosAntes = pinturas.textos;
            okHabilitado = ok->isEnabled();
            sairHabilitado = sair->isEnabled();
        };
        QTest::keyClicks(janela.findChild<QLineEdit*>(QStringLiteral("Text2")), QStringLiteral("Vuk"));
        // The click has to end in teste::ProgramaEncerrado. Any other outcome fails the test.
        QVERIFY_THROWS_EXCEPTION(teste::ProgramaEncerrado, QTest::mouseClick(ok, Qt::LeftButton));

        QVERIFY(pintadosAntes.contains(QStringLiteral("AGUARDE...")));
        QVERIFY(!okHabilitado);
        QVERIFY(!sairHabilitado);
        // Exactly one modal form, "Compac", was opened during the run.
        QCOMPARE(inst.plataforma.modais, QStringList{QStringLiteral("Compac")});
    }
};

QTEST_MAIN(TesteTransporteJanela)
#include "tst_transporte_janela.moc"
