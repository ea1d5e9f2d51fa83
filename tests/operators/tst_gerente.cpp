// The operator manager's handlers: lists, loading, the name check, codes, the focus rules,
// deleting and saving, driven through the logic with the scripted platform.
#include "access/acesso.h"
#include "access/resumo.h"
#include "instalacao_gerente.h"
#include "platform/texto.h"

#include <QtTest>

using namespace painel;
using namespace painel::teste;
using Caixa = Gerente::Caixa;

namespace {

// The title every checked message must carry.
const QString Titulo = QStringLiteral("Corvana Sistemas");
// The exact text shown when the code and its confirmation disagree.
const QString SenhaErrada =
    QStringLiteral("ATENÇÃO, A SUA SENHA ESTÁ DIGITADA INCORRETAMENTE, REDIGITE-A NOVAMENTE");

// Reads, as text, the field that holds the hash of the operator's code.
QString acesso(InstalacaoGerente& inst, const QString& nome) {
    return inst.linha(nome).at(QStringLiteral("ACESSO")).texto();
}

// Types into a box the way the keyboard reaches it: entering it first.
void digitarEm(Gerente& gerente, Caixa caixa, const QString& texto) {
    // The focused box is left first so its leave rules, such as the confirmation check, run before
    // the next box is entered. Nothing is left when the focus is already on the target box.
    if (gerente.foco() && *gerente.foco() != caixa)
        gerente.sair(*gerente.foco());
    gerente.entrar(caixa);
    gerente.digitar(caixa, texto);
}

// Runs what another workstation does while a question is on screen.
struct PlataformaComOutroComputador : PlataformaTeste {
    // Runs, at most once, the statements of the other workstation.
    std::function<void()> aoPerguntar;
    Resposta mensagem(const QString& texto, const QString& titulo, Icone icone, Botoes botoes,
                      Resposta padrao) override {
        // Fires only for questions, not for Ok-only notices. std::exchange clears the callback
        // before calling it, so it cannot run a second time, even if it leads to another question.
        if (botoes != Botoes::Ok && aoPerguntar)
            std::exchange(aoPerguntar, nullptr)();
        // The answer still comes from the base platform's queue of replies.
        return PlataformaTeste::mensagem(texto, titulo, icone, botoes, padrao);
    }
};

}  // namespace

class TesteGerente : public QObject {
    Q_OBJECT

private slots:
    // Names exactly as stored, in table order; a name without a value as an empty entry that can
    // still be loaded.
    void ativacaoListaOperadores() {
        InstalacaoGerente inst;
        // The trailing blank is kept in storage so the test can show the list does not trim it.
        inst.operador(QStringLiteral("ZECA "), QStringLiteral("a"));
        inst.operador(QStringLiteral("ANA"), QStringLiteral("b"));
        // Inserts a row with no OPERADOR value; it must appear as an empty entry.
        inst.banco().executar(QStringLiteral("INSERT INTO ACESSO (ACESSO) VALUES ('')"));
        // Set to 0 so the check below shows that opening the manager puts it back into creation
        // mode, 1.
        inst.estado.ModoInclusao = 0;
        auto gerente = inst.abrirGerente();

        QCOMPARE(inst.estado.ModoInclusao, 1);
        QCOMPARE(gerente->operadores(), (QStringList{"ZECA ", "ANA", ""}));
        // -1 means no entry is selected.
        QCOMPARE(gerente->operadorSelecionado(), -1);
        QVERIFY(!gerente->excluirHabilitado());
        QVERIFY(gerente->configuracaoAvancadaHabilitada());

        // Selecting the entry with no name still loads it, switches to change mode and enables
        // deleting.
        gerente->selecionarOperador(2);
        QCOMPARE(inst.estado.ModoInclusao, 0);
        QVERIFY(gerente->excluirHabilitado());
        // Loading writes "0" into the row's empty rights fields.
        QCOMPARE(inst.linhas()[2].at(QStringLiteral("PROGRAMA1")).texto(), QStringLiteral("0"));

        // A name stored with blanks around it is found by its listed entry.
        gerente->selecionarOperador(0);
        QCOMPARE(gerente->caixa(Caixa::Nome).texto, QStringLiteral("ZECA "));
    }

    // A row that another workstation deleted is left out of the list.
    void ativacaoPulaExcluidoPorOutro() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"));
        inst.operador(QStringLiteral("BIA"), QStringLiteral("b"));
        auto gerente = inst.abrirGerente();
        // A second connection to the same file acts as another workstation.
        BancoDados outro = BancoDados::abrir(inst.estado.caminhoOperacoes());
        outro.executar(QStringLiteral("DELETE FROM ACESSO WHERE OPERADOR = 'ANA'"));

        // Activating again rereads the table, so the list drops the deleted row.
        gerente->ativar();

        QCOMPARE(gerente->operadores(), QStringList{"BIA"});
    }

    // A loaded operator with a code shows eight asterisks in both code boxes; one without a code
    // shows both empty.
    void carregarMostraMascara() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("segredo"), InstalacaoGerente::semDireitos());
        inst.operador(QStringLiteral("BIA"), QString(), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();

        selecionar(*gerente, QStringLiteral("ANA"));
        QCOMPARE(gerente->caixa(Caixa::Nome).texto, QStringLiteral("ANA"));
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, QStringLiteral("********"));
        QCOMPARE(gerente->caixa(Caixa::Confirmacao).texto, QStringLiteral("********"));

        selecionar(*gerente, QStringLiteral("BIA"));
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, QString());
        QCOMPARE(gerente->caixa(Caixa::Confirmacao).texto, QString());
    }

    // In change mode: each step enters a box ("Caixa") or enters it and types ("Caixa=texto"); the
    // focus then leaves and the operator is saved. "=" keeps the stored hash; the file never holds
    // the code itself.
    void gravarCodigo_data() {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem entrar nas caixas") << QStringList{} << "=" << QString();
        // In change mode, entering the name box sends the focus to the code box, and the code box
        // keeps the loaded code.
        QTest::newRow("o nome passa o foco ao código") << QStringList{"Nome"} << "=" << QString();
        // An empty confirmation skips the comparison, so no message is shown.
        QTest::newRow("só a confirmação, deixada vazia") << QStringList{"Confirmacao"} << "=" << QString();
        QTest::newRow("ambas vazias") << QStringList{"Codigo", "Confirmacao"} << "=" << QString();
        // A confirmation that matches the stored code is accepted while the code box still shows
        // the mask.
        QTest::newRow("confirmação igual ao código guardado")
            << QStringList{"Nome", "Confirmacao=antigo"} << "=" << QString();
        // Blanks around the confirmation are ignored when it is compared with the stored code.
        QTest::newRow("confirmação com brancos em volta do código guardado")
            << QStringList{"Confirmacao= antigo "} << "=" << QString();
        QTest::newRow("confirmação diferente do código guardado")
            << QStringList{"Confirmacao=outro"} << "=" << SenhaErrada;
        // A new code is stored as a hash of the exact text typed.
        QTest::newRow("código novo") << QStringList{"Codigo=novo código", "Confirmacao=novo código"} << "novo código"
                                     << QString();
        // A new code is hashed with its blanks, while the comparison with the confirmation still
        // ignores blanks.
        QTest::newRow("código novo com brancos") << QStringList{"Codigo= n2 ", "Confirmacao= n2 "} << " n2 "
                                                 << QString();
        // A new code with no confirmation shows the wrong-code message, and the stored hash is
        // kept.
        QTest::newRow("código novo sem confirmação") << QStringList{"Codigo=novo"} << "=" << SenhaErrada;
    }
    void gravarCodigo() {
        QFETCH(QStringList, passos);
        QFETCH(QString, esperado);
        QFETCH(QString, mensagem);
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("antigo"), InstalacaoGerente::semDireitos());
        // The hash is taken before any step so that the "=" rows can compare against it.
        const QString antigo = acesso(inst, QStringLiteral("ANA"));
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("ANA"));

        // Maps the step names used in the data rows to boxes.
        const std::map<QString, Caixa> caixas{
            {"Nome", Caixa::Nome}, {"Codigo", Caixa::Codigo}, {"Confirmacao", Caixa::Confirmacao}};
        for (const QString& passo : passos) {
            // For a step without "=", section 0 is the whole text, the box name.
            const Caixa caixa = caixas.at(passo.section(QLatin1Char('='), 0, 0));
            if (passo.contains(QLatin1Char('=')))
                digitarEm(*gerente, caixa, passo.section(QLatin1Char('='), 1));
            else
                digitarEm(*gerente, caixa, gerente->caixa(caixa).texto);
        }
        // Leaves the last box so its rules run before the save.
        if (gerente->foco())
            gerente->sair(*gerente->foco());
        gerente->gravar();

        // Each row expects either no message or exactly its one message.
        QCOMPARE(inst.plataforma.textosMostrados(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        QCOMPARE(inst.linhas().size(), size_t(1));
        const QString gravado = acesso(inst, QStringLiteral("ANA"));
        if (esperado == QLatin1String("=")) {
            QCOMPARE(gravado, antigo);
        } else {
            // The file must not hold the plain code; confere must accept the code against the
            // stored hash.
            QVERIFY(gravado != esperado);
            QVERIFY(resumo::confere(gravado, esperado));
            // When the code has blanks around it, the trimmed form must not match, which shows the
            // hash covers the exact text.
            if (esperado != texto::aparar(esperado))
                QVERIFY(!resumo::confere(gravado, texto::aparar(esperado)));
        }
    }

    // A code stored with blanks around it still confirms when typed as stored.
    void confirmacaoDeCodigoGuardadoComBrancos() {
        InstalacaoGerente inst;
        // The code is stored with a blank on each side.
        inst.operador(QStringLiteral("ANA"), QStringLiteral(" n2 "), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("ANA"));
        digitarEm(*gerente, Caixa::Confirmacao, QStringLiteral(" n2 "));
        gerente->sair(Caixa::Confirmacao);
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{});
    }

    // A name saved with a trailing blank is stored without it, and the code chosen logs in.
    void novoOperadorEntraPeloLogin() {
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        // The trailing blank tests that the save trims the name.
        digitarEm(*gerente, Caixa::Nome, QStringLiteral("MARIA "));
        digitarEm(*gerente, Caixa::Codigo, QStringLiteral("senha9"));
        digitarEm(*gerente, Caixa::Confirmacao, QStringLiteral("senha9"));
        gerente->sair(Caixa::Confirmacao);
        // Grants access to slot 3, the program the login below selects.
        gerente->marcarDireito(3, 0, true);
        gerente->gravar();
        // The name is stored trimmed, so the row is found under the name without its blank.
        QCOMPARE(inst.linha(QStringLiteral("MARIA")).at(QStringLiteral("OPERADOR")).texto(), QStringLiteral("MARIA"));

        inst.estado.ProgramaEscolhido = QStringLiteral("DISCIPLINAS.EXE");
        inst.estado.NumeroPrograma = QStringLiteral("3");
        Acesso login(inst.estado, inst.plataforma);
        // A successful login starts the chosen program and then ends this one by throwing
        // ProgramaEncerrado.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, login.ok(QStringLiteral("senha9")));
        QCOMPARE(inst.plataforma.processos.size(), size_t(1));
        // The argument of the single process started must carry the trimmed name in angle brackets
        // followed by the 0 shown here.
        QVERIFY(inst.plataforma.processos[0].argumento.contains(QStringLiteral("<MARIA>0")));
    }

    // After a save the window is unloaded and shown anew, in creation mode with the new operator
    // listed and empty boxes.
    void gravarReabreAJanela() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        bool descarregou = false;
        // The flag lets the hook below check that the old window was unloaded before the new one
        // is shown.
        gerente->aoDescarregar([&] { descarregou = true; });
        std::unique_ptr<Gerente> nova;
        // Runs when the platform shows the "Gerente" window again. It builds and activates a new
        // manager on the same state and platform.
        inst.plataforma.formularios[QStringLiteral("Gerente")] = [&] {
            QVERIFY(descarregou);
            nova = std::make_unique<Gerente>(inst.estado, inst.plataforma);
            nova->ativar();
        };
        digitarEm(*gerente, Caixa::Nome, QStringLiteral("BIA"));

        gerente->gravar();

        QVERIFY(gerente->descarregado());
        // A successful save sets TentativasAcesso to 3; a refused save leaves it at 0.
        QCOMPARE(inst.estado.TentativasAcesso, 3);
        // The window is shown again exactly once, and modally.
        QCOMPARE(inst.plataforma.modais, QStringList{"Gerente"});
        QVERIFY(nova);
        QCOMPARE(nova->operadores(), (QStringList{"ANA", "BIA"}));
        QCOMPARE(nova->caixa(Caixa::Nome).texto, QString());
        QCOMPARE(inst.estado.ModoInclusao, 1);
        QCOMPARE(inst.linhas().size(), size_t(2));
    }

    // Change mode edits the loaded record; its name cannot be edited.
    void gravarAlteraOMesmoRegistro() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        inst.operador(QStringLiteral("BIA"), QStringLiteral("b"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("BIA"));

        // In change mode the name box is disabled, and entering it passes the focus to the code
        // box.
        gerente->entrar(Caixa::Nome);
        QVERIFY(!gerente->caixa(Caixa::Nome).habilitada);
        QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Codigo));
        // Handed the focus, the code box keeps the loaded code.
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, Gerente::Mascara);
        // Only the loaded second row must gain PROGRAMA5; the first row keeps 0.
        gerente->marcarDireito(5, 0, true);
        gerente->gravar();

        const auto linhas = inst.linhas();
        QCOMPARE(linhas.size(), size_t(2));
        QCOMPARE(linhas[1].at(QStringLiteral("OPERADOR")).texto(), QStringLiteral("BIA"));
        QCOMPARE(linhas[1].at(QStringLiteral("PROGRAMA5")), Valor(1));
        QCOMPARE(linhas[0].at(QStringLiteral("PROGRAMA5")), Valor(0));
    }

    // Names are compared with the blanks around them trimmed, and upper and lower case count as
    // different.
    void nomeExistente_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("recusado");
        QTest::newRow("igual") << "ANA" << true;
        QTest::newRow("brancos em volta") << "  ANA " << true;
        // " ZECA " stored with blanks still clashes with a typed "ZECA", because both sides are
        // trimmed.
        QTest::newRow("listado com brancos") << "ZECA" << true;
        QTest::newRow("capitais diferentes") << "Ana" << false;
        // Only spaces are blanks: these are other names.
        QTest::newRow("espaço não separável") << QStringLiteral("ANA\u00A0") << false;
        QTest::newRow("tabulação") << "ANA\t" << false;
    }
    void nomeExistente() {
        QFETCH(QString, nome);
        QFETCH(bool, recusado);
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"));
        inst.operador(QStringLiteral(" ZECA "), QStringLiteral("z"));
        auto gerente = inst.abrirGerente();
        digitarEm(*gerente, Caixa::Nome, nome);
        // Leaves the name box before saving, as the keyboard would.
        gerente->sair(Caixa::Nome);

        gerente->gravar();

        // A refused name adds no row. An accepted one becomes the third row, stored trimmed.
        QCOMPARE(inst.linhas().size(), size_t(recusado ? 2 : 3));
        if (!recusado)
            QCOMPARE(inst.linhas()[2].at(QStringLiteral("OPERADOR")).texto(), texto::aparar(nome));
        if (recusado) {
            QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
            QCOMPARE(inst.plataforma.mensagens[0].texto, QStringLiteral("ESTE NOME JÁ EXISTE, USE OUTRO"));
            QCOMPARE(inst.plataforma.mensagens[0].titulo, Titulo);
            // The refusal puts the focus back on the name box and does not reopen the window.
            QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Nome));
            QVERIFY(inst.plataforma.modais.isEmpty());
        }
    }

    void nomeEmBrancoNaoGrava() {
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        // Typed without entering the box, and made only of spaces.
        gerente->digitar(Caixa::Nome, QStringLiteral("   "));

        gerente->gravar();

        // A blank name saves nothing and shows no message. It only sends the focus to the name box
        // and flags it amarela.
        QVERIFY(inst.linhas().empty());
        QVERIFY(inst.plataforma.mensagens.empty());
        QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Nome));
        QVERIFY(gerente->caixa(Caixa::Nome).amarela);
    }

    void regrasDeFoco() {
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();

        // The code box needs a name first; the confirmation box needs a code first.
        gerente->entrar(Caixa::Codigo);
        // Entering the code box with no name redirects the focus to the name box and flags only
        // that box.
        QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Nome));
        QVERIFY(gerente->caixa(Caixa::Nome).amarela);
        QVERIFY(!gerente->caixa(Caixa::Codigo).amarela);
        gerente->digitar(Caixa::Nome, QStringLiteral("ANA"));
        gerente->sair(Caixa::Nome);
        // Leaving the name box with a name clears its flag.
        QVERIFY(!gerente->caixa(Caixa::Nome).amarela);
        gerente->entrar(Caixa::Confirmacao);
        QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Codigo));
        QVERIFY(gerente->caixa(Caixa::Codigo).amarela);

        // Entering a box empties it.
        gerente->digitar(Caixa::Codigo, QStringLiteral("abc"));
        gerente->sair(Caixa::Codigo);
        gerente->entrar(Caixa::Codigo);
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, QString());

        // Code and confirmation that differ only by blanks around them agree.
        gerente->digitar(Caixa::Codigo, QStringLiteral("abc"));
        digitarEm(*gerente, Caixa::Confirmacao, QStringLiteral(" abc "));
        gerente->sair(Caixa::Confirmacao);
        QVERIFY(inst.plataforma.mensagens.empty());
        // Matching boxes leave no focus redirect pending, so the focus is empty after leaving.
        QCOMPARE(gerente->foco(), std::nullopt);
    }

    void confirmacaoDiferente() {
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        digitarEm(*gerente, Caixa::Nome, QStringLiteral("ANA"));
        digitarEm(*gerente, Caixa::Codigo, QStringLiteral("abc"));
        digitarEm(*gerente, Caixa::Confirmacao, QStringLiteral("abd"));

        // The focus was on its way to the name box; the rule sends it to the code box instead.
        gerente->sair(Caixa::Confirmacao);
        // This entry is redirected to the code box.
        gerente->entrar(Caixa::Nome);

        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QCOMPARE(inst.plataforma.mensagens[0].texto, SenhaErrada);
        QCOMPARE(inst.plataforma.mensagens[0].titulo, Titulo);
        // The wrong-code message is a notice with only an Ok button, not a question.
        QCOMPARE(inst.plataforma.mensagens[0].botoes, Botoes::Ok);
        // Both code boxes are emptied, so the code must be typed again.
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, QString());
        QCOMPARE(gerente->caixa(Caixa::Confirmacao).texto, QString());
        QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Codigo));
        QVERIFY(gerente->caixa(Caixa::Codigo).amarela);
        QVERIFY(!gerente->caixa(Caixa::Nome).amarela);
        QVERIFY(!gerente->caixa(Caixa::Confirmacao).amarela);
    }

    // Blanks in any of the three boxes skip the comparison.
    void confirmacaoNaoComparaComCaixaEmBranco() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("ANA"));
        // Entering the confirmation box empties it, and leaving it empty shows no message.
        gerente->entrar(Caixa::Confirmacao);
        gerente->sair(Caixa::Confirmacao);
        QVERIFY(inst.plataforma.mensagens.empty());
        // The code box keeps the loaded code's mask.
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, QStringLiteral("********"));
    }

    void excluir_data() {
        QTest::addColumn<Resposta>("resposta");
        QTest::newRow("não") << Resposta::Nao;
        QTest::newRow("sim") << Resposta::Sim;
    }
    void excluir() {
        QFETCH(Resposta, resposta);
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        inst.operador(QStringLiteral("BIA"), QStringLiteral("b"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("BIA"));
        // Ticked before the delete to show that neither answer clears the rights boxes.
        gerente->marcarDireito(1, 0, true);
        // Queues the reply the platform gives to the delete question.
        inst.plataforma.respostas.push_back(resposta);

        gerente->excluirOperador();

        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        const MensagemMostrada& pergunta = inst.plataforma.mensagens[0];
        QCOMPARE(pergunta.texto, QStringLiteral("DESEJA EXCLUIR BIA DA LISTA DE OPERADORES?"));
        QCOMPARE(pergunta.titulo, Titulo);
        // The question is critical and has Yes and No buttons, with No as the default.
        QCOMPARE(pergunta.icone, Icone::Critico);
        QCOMPARE(pergunta.botoes, Botoes::SimNao);
        QCOMPARE(pergunta.padrao, Resposta::Nao);
        // Deleting is disabled after either answer, and the manager stays in change mode.
        QVERIFY(!gerente->excluirHabilitado());
        QCOMPARE(inst.estado.ModoInclusao, 0);
        QVERIFY(gerente->direitos().marcada(1, 0));
        const bool excluiu = resposta == Resposta::Sim;
        // Yes removes the row, the list entry and the box contents; No keeps all three.
        QCOMPARE(inst.linhas().size(), size_t(excluiu ? 1 : 2));
        QCOMPARE(gerente->operadores(), excluiu ? QStringList{"ANA"} : (QStringList{"ANA", "BIA"}));
        QCOMPARE(gerente->caixa(Caixa::Nome).texto, excluiu ? QString() : QStringLiteral("BIA"));
        QCOMPARE(gerente->caixa(Caixa::Codigo).texto, excluiu ? QString() : QStringLiteral("********"));
    }

    // Another workstation acts while the question is on screen; the delete that follows is refused
    // by the database. The list and the boxes must still match what is stored.
    void exclusaoRecusada_data() {
        QTest::addColumn<QStringList>("outro");  // what the other workstation runs
        QTest::addColumn<bool>("biaExiste");
        QTest::addColumn<QString>("mensagem");
        // When the row is already gone, the second message must say so.
        QTest::newRow("já excluído") << QStringList{"DELETE FROM ACESSO WHERE OPERADOR = 'BIA'"} << false
                                     << "ESTE OPERADOR JÁ FOI EXCLUÍDO EM OUTRO COMPUTADOR.";
        // A trigger aborts the delete, and its own text must reach the message.
        QTest::newRow("recusado") << QStringList{"CREATE TRIGGER recusa BEFORE DELETE ON ACESSO "
                                                 "BEGIN SELECT RAISE(ABORT, 'exclusão recusada'); END"}
                                  << true << "exclusão recusada";
        // A row changed by the other workstation is not deleted either; the message must contain
        // the prefix given here.
        QTest::newRow("alterado") << QStringList{"UPDATE ACESSO SET PROGRAMA1 = 1 WHERE OPERADOR = 'BIA'"} << true
                                  << "EXCLUSÃO: 3197 - ";
        // The new row takes the deleted last row's place in the file.
        QTest::newRow("substituído") << QStringList{"DELETE FROM ACESSO WHERE OPERADOR = 'BIA'",
                                                    "INSERT INTO ACESSO (OPERADOR, ACESSO) VALUES ('DIANA', '')"}
                                     << false << "EXCLUSÃO: 3197 - ";
    }
    void exclusaoRecusada() {
        QFETCH(QStringList, outro);
        QFETCH(bool, biaExiste);
        QFETCH(QString, mensagem);
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        inst.operador(QStringLiteral("BIA"), QStringLiteral("b"), InstalacaoGerente::semDireitos());
        // A platform of its own, so the other workstation can act while the question is on screen.
        PlataformaComOutroComputador plataforma;
        // The answer is Yes, so the delete is attempted after the other workstation has acted.
        plataforma.respostas.push_back(Resposta::Sim);
        plataforma.aoPerguntar = [&] {
            BancoDados banco = BancoDados::abrir(inst.estado.caminhoOperacoes());
            for (const QString& comando : outro)
                banco.executar(comando);
        };
        // The manager is built by hand on the shared state, so the operator table is opened into
        // that state first.
        inst.estado.TabelaOperadores = inst.banco().abrirRegistros(QStringLiteral("ACESSO"));
        Gerente gerente(inst.estado, plataforma);
        gerente.ativar();
        selecionar(gerente, QStringLiteral("BIA"));

        gerente.excluirOperador();

        // Two messages: the question and then the error.
        QCOMPARE(plataforma.mensagens.size(), size_t(2));
        QVERIFY2(plataforma.mensagens[1].texto.contains(mensagem), qPrintable(plataforma.mensagens[1].texto));
        QCOMPARE(plataforma.mensagens[1].titulo, Titulo);
        QCOMPARE(plataforma.mensagens[1].icone, Icone::Critico);
        QVERIFY(!gerente.excluirHabilitado());
        // The file must hold the second operator's row only when the delete was refused with the
        // row still there.
        QCOMPARE(inst.linha(QStringLiteral("BIA")).empty(), !biaExiste);
        QCOMPARE(inst.linha(QStringLiteral("ANA")).empty(), false);
        QCOMPARE(gerente.operadores(), biaExiste ? (QStringList{"ANA", "BIA"}) : QStringList{"ANA"});
        QCOMPARE(gerente.caixa(Caixa::Nome).texto, biaExiste ? QStringLiteral("BIA") : QString());
        QCOMPARE(gerente.caixa(Caixa::Codigo).texto, biaExiste ? Gerente::Mascara : QString());
        // The selection stays on index 1 while the row exists, and becomes -1 when it does not.
        QCOMPARE(gerente.operadorSelecionado(), biaExiste ? 1 : -1);
    }

    void excluirDepoisDeNovoNaoPergunta() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("ANA"));
        // After novoOperador deleting stays enabled, with the focus on the name box.
        gerente->novoOperador();
        QVERIFY(gerente->excluirHabilitado());
        QCOMPARE(gerente->foco(), std::optional<Caixa>(Caixa::Nome));

        // With no operator loaded, nothing is asked and nothing is deleted, and deleting becomes
        // disabled.
        gerente->excluirOperador();

        QVERIFY(inst.plataforma.mensagens.empty());
        QVERIFY(!gerente->excluirHabilitado());
        QCOMPARE(inst.linhas().size(), size_t(1));
    }

    // "Excluir operador" leaves change mode with no operator loaded: a save then must not write
    // the new name and code over the operator loaded before.
    void gravarSemOperadorCarregadoNaoAlteraOutro() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("ANA"));
        const auto antes = inst.linhas();
        gerente->novoOperador();
        digitarEm(*gerente, Caixa::Nome, QStringLiteral("BIA"));
        digitarEm(*gerente, Caixa::Codigo, QStringLiteral("b"));
        // Runs after the new name and code are typed, leaving change mode with nothing loaded.
        gerente->excluirOperador();

        gerente->gravar();

        // The save must leave every row as it was, show one "NADA FOI GRAVADO" message and keep
        // the window open.
        QVERIFY(inst.linhas() == antes);
        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QVERIFY(inst.plataforma.mensagens[0].texto.contains(QStringLiteral("NADA FOI GRAVADO")));
        QVERIFY(inst.plataforma.modais.isEmpty());
    }

    // A refused save writes nothing, says so, keeps the window, and a later save still works.
    void gravacaoRecusadaNaoDeixaMeioRegistro_data() {
        QTest::addColumn<bool>("inclusao");
        QTest::newRow("inclusão") << true;
        QTest::newRow("alteração") << false;
    }
    void gravacaoRecusadaNaoDeixaMeioRegistro() {
        QFETCH(bool, inclusao);
        // The second entity is the one both triggers below refuse.
        InstalacaoGerente inst({QStringLiteral("CENTRO"), QStringLiteral("RECUSADA")});
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        // Aborts an insert that names the refused entity; this covers the creation row.
        inst.banco().executar(QStringLiteral(
            "CREATE TRIGGER recusa_insercao BEFORE INSERT ON ACESSO WHEN NEW.ALTERAR20 = 'RECUSADA' "
            "BEGIN SELECT RAISE(ABORT, 'entidade recusada'); END"));
        // Aborts an update that names the refused entity; this covers the change row.
        inst.banco().executar(QStringLiteral(
            "CREATE TRIGGER recusa_alteracao BEFORE UPDATE ON ACESSO WHEN NEW.ALTERAR20 = 'RECUSADA' "
            "BEGIN SELECT RAISE(ABORT, 'entidade recusada'); END"));
        auto gerente = inst.abrirGerente();
        if (inclusao)
            digitarEm(*gerente, Caixa::Nome, QStringLiteral("BIA"));
        else
            selecionar(*gerente, QStringLiteral("ANA"));
        // The snapshot is taken after the mode is chosen and before any edit.
        const auto antes = inst.linhas();
        digitarEm(*gerente, Caixa::Codigo, QStringLiteral("novo"));
        digitarEm(*gerente, Caixa::Confirmacao, QStringLiteral("novo"));
        gerente->sair(Caixa::Confirmacao);
        gerente->marcarTudo();
        // Ticks the refused entity.
        gerente->marcarEntidade(1, true);

        gerente->gravar();

        // The refused save must change nothing, the code hash included.
        QVERIFY(inst.linhas() == antes);
        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QVERIFY(inst.plataforma.mensagens[0].texto.contains(QStringLiteral("NADA FOI GRAVADO")));
        QVERIFY(inst.plataforma.mensagens[0].texto.contains(QStringLiteral("entidade recusada")));
        QCOMPARE(inst.plataforma.mensagens[0].titulo, Titulo);
        QVERIFY(inst.plataforma.modais.isEmpty());
        // TentativasAcesso stays 0 because the window is not reopened.
        QCOMPARE(inst.estado.TentativasAcesso, 0);

        // Switching to the first entity lets the next save through.
        gerente->marcarEntidade(1, false);
        gerente->marcarEntidade(0, true);
        gerente->gravar();
        const Campos gravado = inst.linha(inclusao ? QStringLiteral("BIA") : QStringLiteral("ANA"));
        // The ticks, rights and typed code kept from before the refused save are all written by
        // this one.
        QCOMPARE(gravado.at(QStringLiteral("ALTERAR20")).texto(), QStringLiteral("CENTRO"));
        QCOMPARE(gravado.at(QStringLiteral("ALTERAR4")), Valor(3));
        QVERIFY(resumo::confere(gravado.at(QStringLiteral("ACESSO")).texto(), QStringLiteral("novo")));
        // Creation adds one row, while change mode keeps a single row.
        QCOMPARE(inst.linhas().size(), size_t(inclusao ? 2 : 1));
    }

    void gravarRegistroExcluidoPorOutro() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("a"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("ANA"));
        BancoDados outro = BancoDados::abrir(inst.estado.caminhoOperacoes());
        // Another workstation deletes every row while the operator is loaded.
        outro.executar(QStringLiteral("DELETE FROM ACESSO"));
        gerente->marcarTudo();

        gerente->gravar();

        // The save does not recreate the deleted row, and it shows the exact message below.
        QVERIFY(inst.linhas().empty());
        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QCOMPARE(inst.plataforma.mensagens[0].texto,
                 QStringLiteral("ESTE OPERADOR FOI EXCLUÍDO EM OUTRO COMPUTADOR. NADA FOI GRAVADO."));
        QVERIFY(inst.plataforma.modais.isEmpty());
    }

    void sairEncerraSemGravar() {
        InstalacaoGerente inst;
        auto gerente = inst.abrirGerente();
        digitarEm(*gerente, Caixa::Nome, QStringLiteral("ANA"));

        // Leaving ends the program by throwing ProgramaEncerrado, without saving the typed name
        // and without asking anything.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, gerente->sairDoPrograma());

        QVERIFY(inst.linhas().empty());
        QVERIFY(inst.plataforma.mensagens.empty());
    }
};

// Runs every private slot of the class without creating a GUI application object.
QTEST_GUILESS_MAIN(TesteGerente)
#include "tst_gerente.moc"
