// The rights boxes and the entity list of the operator manager: how a record loads into them, how
// they save, and which boxes each clearing step unticks.
#include "instalacao_gerente.h"

#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

// Walks slots 1 to Slots and, inside each, element indexes in rising order, naming each ticked box
// "Check<slot>_<element>". Expected lists must follow the same slot-then-element order, because
// QCOMPARE compares the two lists item by item.
QStringList marcadas(const Gerente& gerente) {
    QStringList r;
    for (int s = 1; s <= CaixasDireitos::Slots; ++s)
        for (int e = 0; e < CaixasDireitos::elementos(s); ++e)
            if (gerente.direitos().marcada(s, e))
                r << QStringLiteral("Check%1_%2").arg(s).arg(e);
    return r;
}

// "CAMPO=3" sets a number, "CAMPO='1'" a text.
Campos comCampos(const QStringList& atribuicoes) {
    // Starting from the no-rights record means every check that loops over the result also covers
    // the fields a row leaves untouched.
    Campos base = InstalacaoGerente::semDireitos();
    for (const QString& a : atribuicoes) {
        const QString campo = a.section(QLatin1Char('='), 0, 0);
        const QString valor = a.section(QLatin1Char('='), 1);
        // A quoted value loses its first and last character, so "'NORTE'" becomes the text NORTE.
        // Anything else goes through toInt, which yields 0 for text that is not a number.
        base[campo] = valor.startsWith(QLatin1Char('\'')) ? Valor(valor.mid(1, valor.size() - 2)) : Valor(valor.toInt());
    }
    return base;
}

// Turns short forms such as "4_3" into "Check4_3", the format marcadas produces.
QStringList nomesDasCaixas(const QStringList& curtos) {
    QStringList r;
    for (const QString& c : curtos)
        r << QStringLiteral("Check") + c;
    return r;
}

// One operator name shared by every test that creates, loads or saves a single operator.
const QString Nome = QStringLiteral("MARIA");

}  // namespace

class TesteDireitos : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the stored fields and the boxes the load must tick. A PROGRAMAn of 1 ticks
    // n_0 and an ALTERARn of 1 ticks n_1.
    void carregarEGravarSemMudar_data() {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("nenhum direito") << QStringList{} << QStringList{};
        // Covers every slot whose highest level is 1. Slots 2, 3, 4 and 8 have their own rows
        // below because their levels differ.
        QTest::newRow("acessar e alterar nos slots de um nível")
            << QStringList{"PROGRAMA1=1", "ALTERAR1=1", "PROGRAMA5=1", "ALTERAR5=1", "PROGRAMA6=1", "ALTERAR6=1",
                           "PROGRAMA7=1", "ALTERAR7=1", "PROGRAMA9=1", "ALTERAR9=1", "PROGRAMA10=1", "ALTERAR10=1",
                           "PROGRAMA11=1", "ALTERAR11=1", "PROGRAMA12=1", "ALTERAR12=1", "PROGRAMA13=1", "ALTERAR13=1"}
            << nomesDasCaixas({"1_0", "1_1", "5_0", "5_1", "6_0", "6_1", "7_0", "7_1", "9_0", "9_1", "10_0", "10_1",
                               "11_0", "11_1", "12_0", "12_1", "13_0", "13_1"});
        QTest::newRow("acadêmico nível 1") << QStringList{"ALTERAR2=1"} << nomesDasCaixas({"2_1"});
        // Level 2 ticks the level-1 box as well, giving 2_1 and 2_2.
        QTest::newRow("acadêmico nível 2 marca as duas") << QStringList{"ALTERAR2=2"} << nomesDasCaixas({"2_1", "2_2"});
        QTest::newRow("disciplinas nível 2 marca as duas") << QStringList{"ALTERAR3=2"} << nomesDasCaixas({"3_1", "3_2"});
        QTest::newRow("financeiro nível 1") << QStringList{"ALTERAR4=1"} << nomesDasCaixas({"4_1"});
        QTest::newRow("financeiro nível 2 marca as duas") << QStringList{"ALTERAR4=2"} << nomesDasCaixas({"4_1", "4_2"});
        // Level 3 in slot 4 ticks only 4_3, not 4_1 or 4_2.
        QTest::newRow("financeiro nível 3 só boletos") << QStringList{"PROGRAMA4=1", "ALTERAR4=3"}
                                                      << nomesDasCaixas({"4_0", "4_3"});
        // Slot 8 has only an access box, so only 8_0 can be ticked.
        QTest::newRow("balcão só acessar") << QStringList{"PROGRAMA8=1"} << nomesDasCaixas({"8_0"});
        // Quoted values load the same way numbers do.
        QTest::newRow("valores em texto") << QStringList{"PROGRAMA2='1'", "ALTERAR4='3'"} << nomesDasCaixas({"2_0", "4_3"});
    }
    // Loading shows the levels; saving without touching a box stores the same levels again.
    void carregarEGravarSemMudar() {
        QFETCH(QStringList, campos);
        QFETCH(QStringList, esperadas);
        InstalacaoGerente inst;
        const Campos gravados = comCampos(campos);
        inst.operador(Nome, QStringLiteral("abc"), gravados);
        auto gerente = inst.abrirGerente();

        selecionar(*gerente, Nome);
        QCOMPARE(marcadas(*gerente), esperadas);

        gerente->gravar();
        // Saving a loaded operator rewrites its row instead of adding another, so the file still
        // holds exactly one row.
        QCOMPARE(inst.linhas().size(), size_t(1));
        const Campos linha = inst.linha(Nome);
        // The loop compares every field from the no-rights base as well as the ones set by the
        // row. Valor equality also catches a value whose number or text form has changed.
        for (const auto& [campo, valor] : gravados)
            QVERIFY2(linha.at(campo) == valor, qPrintable(campo + QStringLiteral(" = ") + linha.at(campo).texto()));
    }

    // Each row gives the boxes ticked for a new operator and the fields the save must write; a
    // field not listed must keep its no-rights value.
    void gravarCaixas_data() {
        QTest::addColumn<QStringList>("caixas");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("nenhuma") << QStringList{} << QStringList{};
        // Whenever 4_3 is ticked the level is 3, whatever other slot-4 boxes are ticked.
        QTest::newRow("estorno e boletos dão 3") << QStringList{"4_2", "4_3"} << QStringList{"ALTERAR4=3"};
        QTest::newRow("alterar e boletos dão 3") << QStringList{"4_1", "4_3"} << QStringList{"ALTERAR4=3"};
        QTest::newRow("estorno dá 2") << QStringList{"4_2"} << QStringList{"ALTERAR4=2"};
        // 2_2 alone still gives level 2; the level comes from the highest box ticked, not from a
        // chain of boxes.
        QTest::newRow("alterar tudo sem alterar dá 2") << QStringList{"2_2"} << QStringList{"ALTERAR2=2"};
        QTest::newRow("professor dá 2") << QStringList{"3_1", "3_2"} << QStringList{"ALTERAR3=2"};
        QTest::newRow("balcão") << QStringList{"8_0"} << QStringList{"PROGRAMA8=1"};
        // A change box with its access box unticked still writes its level, while PROGRAMA11 stays
        // at its no-rights value.
        QTest::newRow("excluir da auditoria") << QStringList{"11_1"} << QStringList{"ALTERAR11=1"};
        QTest::newRow("abonar faltas") << QStringList{"12_0", "12_1"} << QStringList{"PROGRAMA12=1", "ALTERAR12=1"};
    }
    void gravarCaixas() {
        QFETCH(QStringList, caixas);
        QFETCH(QStringList, esperados);
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        // Typing a name on a freshly opened manager, with nothing loaded, makes the save add a new
        // row.
        gerente->digitar(Gerente::Caixa::Nome, Nome);
        for (const QString& c : caixas)
            gerente->marcarDireito(c.section(QLatin1Char('_'), 0, 0).toInt(), c.section(QLatin1Char('_'), 1).toInt(), true);

        gerente->gravar();

        Campos esperado = comCampos(esperados);
        // Slot 8 has no change box, so ALTERAR8 is left out of the value checks. It is verified
        // separately: it must stay null on the saved row.
        esperado.erase(QStringLiteral("ALTERAR8"));
        const Campos linha = inst.linha(Nome);
        for (const auto& [campo, valor] : esperado)
            QVERIFY2(linha.at(campo) == valor, qPrintable(campo + QStringLiteral(" = ") + linha.at(campo).texto()));
        QVERIFY(linha.at(QStringLiteral("ALTERAR8")).nulo());
    }

    void marcarTudoEGravar() {
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        gerente->digitar(Gerente::Caixa::Nome, Nome);
        gerente->marcarTudo();
        // Every slot has an access box (13) and every slot but 8 has a level-1 box (12); 2_2, 3_2,
        // 4_2 and 4_3 add 4 more, so 13 + 12 + 4 = 29.
        QCOMPARE(marcadas(*gerente).size(), 29);

        gerente->gravar();

        const Campos linha = inst.linha(Nome);
        // With every box ticked each slot saves its highest level: 3 for slot 4, 2 for slots 2 and
        // 3, 1 for the others, and null for slot 8.
        for (int n = 1; n <= 13; ++n) {
            QCOMPARE(linha.at(QStringLiteral("PROGRAMA%1").arg(n)), Valor(1));
            const Valor nivel = linha.at(QStringLiteral("ALTERAR%1").arg(n));
            if (n == 8)
                QVERIFY(nivel.nulo());
            else
                QCOMPARE(nivel, Valor(n == 4 ? 3 : n == 2 || n == 3 ? 2 : 1));
        }
    }

    // Fields without a value become "0" in the file before the boxes are shown; no entity is
    // ticked then.
    void camposSemValorViramZero() {
        InstalacaoGerente inst({QStringLiteral("CENTRO"), QStringLiteral("NORTE")});
        // No fields are passed, so the row starts with no values in its rights fields.
        inst.operador(Nome, QStringLiteral("abc"));
        auto gerente = inst.abrirGerente();
        // Ticked before the load so that the check at the end shows the load unticking it, since
        // "0" names no entity.
        gerente->marcarEntidade(0, true);

        selecionar(*gerente, Nome);

        const Campos linha = inst.linha(Nome);
        for (int n = 1; n <= 13; ++n) {
            // texto() is compared so the check holds whether the file keeps "0" as a number or as
            // text.
            QCOMPARE(linha.at(QStringLiteral("PROGRAMA%1").arg(n)).texto(), QStringLiteral("0"));
            QCOMPARE(linha.at(QStringLiteral("ALTERAR%1").arg(n)).texto(), QStringLiteral("0"));
        }
        // ALTERAR20 holds the entity name, and it is zeroed like the rights fields.
        QCOMPARE(linha.at(QStringLiteral("ALTERAR20")).texto(), QStringLiteral("0"));
        QVERIFY(marcadas(*gerente).isEmpty());
        QVERIFY(!gerente->entidades()[0].marcada);
    }

    // Every box is ticked first; each row names the step run next and the boxes that must stay
    // ticked afterwards.
    void limpezas_data() {
        QTest::addColumn<QString>("passo");
        QTest::addColumn<QStringList>("mantidas");
        QTest::newRow("ativação") << "ativar" << nomesDasCaixas({"10_1", "13_0", "13_1"});
        // Besides 10_1 and slot 13, a new operator keeps the level-2 and level-3 boxes and both
        // boxes of slot 12.
        QTest::newRow("novo operador")
            << "novo" << nomesDasCaixas({"2_2", "3_2", "4_2", "4_3", "10_1", "12_0", "12_1", "13_0", "13_1"});
        QTest::newRow("desmarcar tudo") << "desmarcar" << QStringList{};
    }
    void limpezas() {
        QFETCH(QString, passo);
        QFETCH(QStringList, mantidas);
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        gerente->marcarTudo();

        // Any step other than "ativar" or "novo" runs desmarcarTudo.
        if (passo == QLatin1String("ativar"))
            gerente->ativar();
        else if (passo == QLatin1String("novo"))
            gerente->novoOperador();
        else
            gerente->desmarcarTudo();

        QCOMPARE(marcadas(*gerente), mantidas);
    }

    // Before a load the boxes are cleared except Check10(1) and Check13; a stored level that no box
    // can show leaves its box as the clearing left it.
    void carregarLimpaAntesExcetoDezETreze() {
        InstalacaoGerente inst;
        // A level of 7 matches no box in slots 1, 10 and 13.
        inst.operador(Nome, QStringLiteral("abc"),
                      comCampos({"ALTERAR1=7", "ALTERAR10=7", "PROGRAMA13=7", "ALTERAR13=7"}));
        auto gerente = inst.abrirGerente();
        // Ticking every box first makes visible which boxes the clearing before the load spares.
        gerente->marcarTudo();

        selecionar(*gerente, Nome);

        // 1_1 was cleared and level 7 does not tick it again. 10_1 and the slot-13 boxes survive
        // the clearing, and the unmatched level 7 leaves them ticked.
        QCOMPARE(marcadas(*gerente), nomesDasCaixas({"10_1", "13_0", "13_1"}));
    }

    // "Novo Operador" keeps the ticks of slots 12 and 13 of the operator shown before; they are
    // saved with the new operator.
    void novoOperadorGuardaDozeETreze() {
        InstalacaoGerente inst;
        // PROGRAMA1 is set so the test can show that slot 1 is not carried over.
        inst.operador(Nome, QStringLiteral("abc"), comCampos({"PROGRAMA12=1", "ALTERAR13=1", "PROGRAMA1=1"}));
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, Nome);

        gerente->novoOperador();
        // The name is typed after novoOperador, so the save adds a new row and does not change the
        // loaded one.
        gerente->digitar(Gerente::Caixa::Nome, QStringLiteral("JOSE"));
        gerente->gravar();

        const Campos jose = inst.linha(QStringLiteral("JOSE"));
        QCOMPARE(jose.at(QStringLiteral("PROGRAMA12")), Valor(1));
        QCOMPARE(jose.at(QStringLiteral("ALTERAR13")), Valor(1));
        // Slot 1 was cleared by novoOperador and saves as 0.
        QCOMPARE(jose.at(QStringLiteral("PROGRAMA1")), Valor(0));
    }

    // Entities are listed in the order the installation gives them, and the load ticks only the
    // one named by ALTERAR20.
    void entidadesEmOrdemECarregada() {
        InstalacaoGerente inst({QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SUL")});
        inst.operador(Nome, QStringLiteral("abc"), comCampos({"ALTERAR20='NORTE'"}));
        auto gerente = inst.abrirGerente();
        QCOMPARE(gerente->entidades().size(), size_t(3));
        QCOMPARE(gerente->entidades()[0].nome, QStringLiteral("CENTRO"));
        QCOMPARE(gerente->entidades()[2].nome, QStringLiteral("SUL"));
        // The entity table in the shared state holds exactly the three entities listed.
        QCOMPARE(inst.estado.TabelaEntidades.quantidade(), 3);
        // Ticked before the load; the load must untick it and tick only the stored entity.
        gerente->marcarEntidade(0, true);

        selecionar(*gerente, Nome);

        QVERIFY(!gerente->entidades()[0].marcada);
        QVERIFY(gerente->entidades()[1].marcada);
        QVERIFY(!gerente->entidades()[2].marcada);
    }

    // Each row gives the entities, the indexes ticked after the load, and the ALTERAR20 text
    // expected once saved. The stored value before the save is 'ANTIGA'.
    void gravarEntidade_data() {
        QTest::addColumn<QStringList>("entidades");
        QTest::addColumn<QList<int>>("marcar");
        QTest::addColumn<QString>("gravada");
        const QStringList tres{"CENTRO", "NORTE", "SUL"};
        // With indexes 0 and 2 ticked, the entity further down the list, index 2, is the one
        // saved.
        QTest::newRow("duas marcadas: a de baixo") << tres << QList<int>{0, 2} << "SUL";
        QTest::newRow("uma marcada") << tres << QList<int>{1} << "NORTE";
        QTest::newRow("nenhuma: mantém a gravada") << tres << QList<int>{} << "ANTIGA";
        // With only one entity the save never writes ALTERAR20, even while that entity is ticked.
        QTest::newRow("uma entidade só: nunca grava") << QStringList{"CENTRO"} << QList<int>{0} << "ANTIGA";
    }
    // In change mode; with a single entity its tick is also left alone by the load.
    void gravarEntidade() {
        QFETCH(QStringList, entidades);
        QFETCH(QList<int>, marcar);
        QFETCH(QString, gravada);
        InstalacaoGerente inst(entidades);
        inst.operador(Nome, QStringLiteral("abc"), comCampos({"ALTERAR20='ANTIGA'"}));
        auto gerente = inst.abrirGerente();
        // The ticks made before the load show which ones the load resets.
        for (int i : marcar)
            gerente->marcarEntidade(i, true);

        selecionar(*gerente, Nome);
        if (entidades.size() == 1)
            QCOMPARE(gerente->entidades()[0].marcada, true);
        // The ticks are made again after the load because the load reset them for lists longer
        // than one.
        for (int i : marcar)
            gerente->marcarEntidade(i, true);
        gerente->gravar();

        // Compared as text because ALTERAR20 holds the entity name.
        QCOMPARE(inst.linha(Nome).at(QStringLiteral("ALTERAR20")).texto(), gravada);
    }
};

// Runs every private slot of the class without creating a GUI application object.
QTEST_GUILESS_MAIN(TesteDireitos)
#include "tst_direitos.moc"
