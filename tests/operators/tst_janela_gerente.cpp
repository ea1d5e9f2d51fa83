// The manager's window driven through its real widgets, offscreen.
#include "access/resumo.h"
#include "instalacao_gerente.h"
#include "operators/janela_gerente.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

struct JanelaAberta {
    InstalacaoGerente inst;
    std::unique_ptr<Gerente> logica;
    std::unique_ptr<JanelaGerente> janela;

    explicit JanelaAberta(const QStringList& entidades = {}) : inst(entidades) {}

    bool abrir() {
        inst.estado.TabelaOperadores = inst.banco().abrirRegistros(QStringLiteral("ACESSO"));
        logica = std::make_unique<Gerente>(inst.estado, inst.plataforma);
        janela = std::make_unique<JanelaGerente>(*logica);
        janela->show();
        return QTest::qWaitForWindowActive(janela.get());
    }

    template <class T>
    T* controle(const char* nome) const {
        return janela->findChild<T*>(QString::fromLatin1(nome));
    }
};

}  // namespace

class TesteJanelaGerente : public QObject {
    Q_OBJECT

private slots:
    void controlesNosSeusLugares() {
        JanelaAberta j;
        QVERIFY(j.abrir());
        QCOMPARE(j.janela->windowTitle(), QStringLiteral("Gerente de Acessos"));
        QCOMPARE(j.janela->size(), QSize(640, 396));
        QVERIFY(!(j.janela->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(j.controle<QLineEdit>("Text2")->geometry(), QRect(225, 107, 207, 19));
        QCOMPARE(j.controle<QListWidget>("List2")->geometry(), QRect(437, 73, 191, 84));
        QCOMPARE(j.controle<QLabel>("Label1_4")->text(), QStringLiteral("Operadores"));
        QCOMPARE(j.controle<QPushButton>("Command1_1")->text(), QStringLiteral("&Sair"));
        QVERIFY(!j.controle<QPushButton>("Command1_2")->isEnabled());
        QVERIFY(!j.controle<QPushButton>("Command3_2")->isEnabled());
        QVERIFY(j.controle<QLabel>("Label2")->isHidden());
        QVERIFY(!j.controle<QLabel>("Image5")->pixmap().isNull());

        auto* painel = j.controle<QTabWidget>("TabDireitos");
        QCOMPARE(painel->geometry(), QRect(227, 194, 404, 170));
        QCOMPARE(painel->count(), 14);
        QCOMPARE(painel->tabText(3), QStringLiteral("Financeiro"));
        QCOMPARE(painel->tabText(13), QStringLiteral("Vago"));
        QCOMPARE(j.janela->findChildren<QCheckBox*>().size(), 29);
        QCOMPARE(j.controle<QCheckBox>("Check4_3")->text(), QStringLiteral("Só Boletos "));
        QVERIFY(j.controle<QCheckBox>("Check11_1")->isHidden());
        const QPoint acessar = j.controle<QCheckBox>("Check4_0")->mapTo(painel, QPoint(0, 0));
        QVERIFY2(qAbs(acessar.x() - 2460 / 15) <= 2, qPrintable(QString::number(acessar.x())));
        QVERIFY(j.controle<QCheckBox>("Check4_3")->y() > j.controle<QCheckBox>("Check4_2")->y());

        // Escape does not close the window; it opens with the focus in the name box.
        QTest::keyClick(j.janela.get(), Qt::Key_Escape);
        QVERIFY(j.janela->isVisible());
        QCOMPARE(QApplication::focusWidget(), j.controle<QLineEdit>("Text1"));
    }

    // Name, Tab, code, Tab, confirmation, Alt+M, an entity ticked, Alt+G.
    void criarOperadorPeloTeclado() {
        JanelaAberta j({QStringLiteral("CENTRO"), QStringLiteral("NORTE")});
        QVERIFY(j.abrir());
        auto* nome = j.controle<QLineEdit>("Text1");
        QTRY_COMPARE(QApplication::focusWidget(), nome);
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

        QTest::keyClick(confirmacao, Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(j.controle<QCheckBox>("Check4_3")->isChecked());
        QVERIFY(j.inst.plataforma.mensagens.empty());
        j.controle<QListWidget>("List2")->item(1)->setCheckState(Qt::Checked);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!j.janela->isVisible());

        QCOMPARE(j.inst.plataforma.modais, QStringList{"Gerente"});
        const Campos joana = j.inst.linha(QStringLiteral("JOANA"));
        QVERIFY(resumo::confere(joana.at(QStringLiteral("ACESSO")).texto(), QStringLiteral("c0d1g0")));
        QCOMPARE(joana.at(QStringLiteral("PROGRAMA13")), Valor(1));
        QCOMPARE(joana.at(QStringLiteral("ALTERAR4")), Valor(3));
        QCOMPARE(joana.at(QStringLiteral("ALTERAR20")).texto(), QStringLiteral("NORTE"));
    }

    // A click in the list loads the operator; the name box then refuses the focus.
    void cliqueNaListaCarrega() {
        JanelaAberta j;
        j.inst.operador(QStringLiteral("ANA"), QStringLiteral("a"),
                        {{QStringLiteral("PROGRAMA2"), Valor(1)}, {QStringLiteral("ALTERAR2"), Valor(2)}});
        QVERIFY(j.abrir());
        auto* lista = j.controle<QListWidget>("List1");
        QCOMPARE(lista->count(), 1);

        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(0)).center());

        QCOMPARE(j.controle<QLineEdit>("Text1")->text(), QStringLiteral("ANA"));
        QCOMPARE(j.controle<QLineEdit>("Text2")->text(), QStringLiteral("********"));
        QVERIFY(j.controle<QCheckBox>("Check2_2")->isChecked());
        QVERIFY(j.controle<QPushButton>("Command1_2")->isEnabled());

        QTest::mouseClick(j.controle<QLineEdit>("Text1"), Qt::LeftButton);
        QTRY_VERIFY(!j.controle<QLineEdit>("Text1")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), j.controle<QLineEdit>("Text2"));
        QCOMPARE(j.controle<QLineEdit>("Text2")->text(), QString());
    }
};

QTEST_MAIN(TesteJanelaGerente)
#include "tst_janela_gerente.moc"
