/*
 * Tests of the login class Acesso against a scratch installation built by InstalacaoAcesso. Each
 * test adds operator rows, then opens the shared operator record set, picks a module slot, builds
 * an Acesso and passes it typed codes through ok(). It then checks what the test platform
 * recorded: messages, modal windows, started processes, the service file and the attempt counter
 * kept in Estado. Operators must be added before abrirTabela(), because that record set is opened
 * afterwards, as the start-up does. A started module or a service code ends the program by
 * throwing ProgramaEncerrado, so those calls sit inside QVERIFY_THROWS_EXCEPTION.
 */
#include "access/acesso.h"
#include "instalacao_acesso.h"
#include "platform/registro_fixo.h"

#include <QFile>
#include <QtTest>

using namespace painel;
using teste::InstalacaoAcesso;
using teste::ProgramaEncerrado;

namespace {

// The rights of slot 3 and the entity; other fields of the record stay Null.
std::map<QString, Valor> direitos(const Valor& programa3, const Valor& alterar3, const Valor& entidade = Valor()) {
    // Returns the fields for slot 3 and the entity field ALTERAR20. The entity defaults to a Null
    // Valor, so a test that does not pass one starts a module with no entity part. For example,
    // direitos(1, 1) gives PROGRAMA3 = 1, ALTERAR3 = 1 and a Null ALTERAR20.
    return {{QStringLiteral("PROGRAMA3"), programa3}, {QStringLiteral("ALTERAR3"), alterar3},
            {QStringLiteral("ALTERAR20"), entidade}};
}

// Takes the map by value and adds ID, so the caller's map is unchanged. The ID becomes the first
// piece of the started module's argument: comId(..., 12) leads to "12<MARIA>1".
std::map<QString, Valor> comId(std::map<QString, Valor> campos, int id) {
    campos[QStringLiteral("ID")] = Valor(id);
    return campos;
}

// The menu chose DISCIPLINAS.EXE, slot 3.
void escolherModulo(Estado& estado, const QString& slot = QStringLiteral("3")) {
    // The slot chooses which PROGRAMA and ALTERAR fields the login reads. moduloIniciado checks
    // that CampoPrograma becomes "PROGRAMA" + slot.
    estado.ProgramaEscolhido = QStringLiteral("DISCIPLINAS.EXE");
    estado.NumeroPrograma = slot;
}

}  // namespace

class TesteAcesso : public QObject {
    Q_OBJECT

private slots:
    // Only ordinary spaces make a blank code. Non-breaking spaces and a tab are compared like any
    // other code and match no operator.
    void codigoEmBranco_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("espaços fecham sem mensagem") << "   " << true;
        // Only spaces are blanks: these are codes, and wrong ones.
        QTest::newRow("espaços não separáveis") << "\u00A0\u00A0" << false;
        QTest::newRow("tabulação") << "\t" << false;
    }
    void codigoEmBranco() {
        QFETCH(QString, digitado);
        QFETCH(bool, fecha);
        InstalacaoAcesso inst;
        inst.abrirTabela();
        inst.estado.TentativasAcesso = 1;
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(digitado);
        // A blank code closes the window with no message and leaves the count at 1. Any other text
        // counts as a wrong code, shows the message and raises the count to 2.
        QCOMPARE(acesso.fechado(), fecha);
        QCOMPARE(inst.plataforma.textosMostrados(),
                 fecha ? QStringList() : QStringList{QStringLiteral("Código incorreto!")});
        QCOMPARE(inst.estado.TentativasAcesso, fecha ? 1 : 2);
    }

    // The service file always holds three bytes in these rows. A turn-on code is stored as its
    // first three characters, unparsed and padded with spaces: "365.00" gives "365", "0048" gives
    // "004", "7" gives "7  ". A turn-off code found anywhere in the text, in any case, wins over
    // digits, so "48quibex" writes "0  ".
    void codigosDeServico_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QByteArray>("gravado");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("desligar") << "QUIBEX" << QByteArray("0  ") << "ATIVADO";
        QTest::newRow("desligar no meio, qualquer caixa") << "ab qUiBeX!" << QByteArray("0  ") << "ATIVADO";
        QTest::newRow("desligar vence ligar") << "48quibex" << QByteArray("0  ") << "ATIVADO";
        QTest::newRow("ligar, um dígito") << "7" << QByteArray("7  ") << "EM MANUTENÇÃO";
        QTest::newRow("ligar, letras depois") << "48abc" << QByteArray("48a") << "EM MANUTENÇÃO";
        QTest::newRow("ligar, decimal e zeros") << "365.00" << QByteArray("365") << "EM MANUTENÇÃO";
        QTest::newRow("ligar, zeros à esquerda") << "0048" << QByteArray("004") << "EM MANUTENÇÃO";
        QTest::newRow("ligar, brancos no número") << "3 65" << QByteArray("3 6") << "EM MANUTENÇÃO";
    }
    // The service codes come before the master password and the operators, even when those hold
    // the same text.
    void codigosDeServico() {
        QFETCH(QString, digitado);
        QFETCH(QByteArray, gravado);
        QFETCH(QString, aviso);
        InstalacaoAcesso inst;
        // The operator and the master password hold the typed text itself, so a pass shows that
        // the service codes are checked before both.
        inst.operador(QStringLiteral("ANA"), digitado, direitos(1, 1));
        inst.abrirTabela();
        inst.senhaMaster(digitado);
        escolherModulo(inst.estado);
        // The menu under the login: its maintenance banner follows the code, before the message.
        QList<bool> faixa;
        // The assertion inside the callback fails the test if a message was already shown. This
        // enforces that the banner changes before the notice appears.
        inst.estado.MostrarManutencao = [&](bool visivel) {
            QVERIFY(inst.plataforma.mensagens.empty());
            faixa << visivel;
        };
        Acesso acesso(inst.estado, inst.plataforma);

        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(digitado));

        // The banner callback runs exactly once: with true for a turn-on code, with false for a
        // turn-off code.
        QCOMPARE(faixa, QList<bool>{aviso == QStringLiteral("EM MANUTENÇÃO")});
        QFile servico(inst.host(local::Servico));
        QVERIFY(servico.open(QIODevice::ReadOnly));
        QCOMPARE(servico.readAll(), gravado);
        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QCOMPARE(inst.plataforma.mensagens[0].texto, aviso);
        QCOMPARE(inst.plataforma.mensagens[0].titulo, QStringLiteral("CORVANA SISTEMAS"));
        QCOMPARE(inst.plataforma.mensagens[0].icone, Icone::Nenhum);
        // A service code opens no window and starts no program. It only writes the file and shows
        // one notice.
        QVERIFY(inst.plataforma.modais.isEmpty());
        QVERIFY(inst.plataforma.processos.empty());
    }

    void codigosDeServicoVemDaInstalacao() {
        InstalacaoAcesso inst;
        inst.abrirTabela();
        // Once the installation sets its own codes, the texts that worked in codigosDeServico
        // become wrong codes. Only a number in the configured list, here 500, is accepted and
        // stored.
        inst.estado.Instalacao.codigoManutencaoDesligar = QStringLiteral("fora");
        inst.estado.Instalacao.codigosManutencaoLigar = {5, 50, 500};
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("QUIBEX"));
        acesso.ok(QStringLiteral("7"));
        QCOMPARE(inst.plataforma.textosMostrados(),
                 QStringList({QStringLiteral("Código incorreto!"), QStringLiteral("Código incorreto!")}));
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("500")));
        QCOMPARE(registro_fixo::ler(local::Servico, local::LarguraServico), QStringLiteral("500"));
    }

    void servicoSemPastaLocalAvisaEEncerra() {
        InstalacaoAcesso inst;
        inst.abrirTabela();
        // Removing the local folder leaves nowhere for the service file. The turn-off code must
        // still show its notice and end the program.
        QVERIFY(QDir(inst.host(local::Pasta)).removeRecursively());
        Acesso acesso(inst.estado, inst.plataforma);
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("quibex")));
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("ATIVADO")});
    }

    void senhaMasterAbreGerente_data() {
        QTest::addColumn<QString>("digitado");
        QTest::newRow("exata") << "mestre";
        // The master password is matched after trimming surrounding spaces, unlike operator codes
        // in brancosContamParaOperador.
        QTest::newRow("com brancos") << "  mestre ";
    }
    // Even an operator with the same code and the right gets the operator manager.
    void senhaMasterAbreGerente() {
        QFETCH(QString, digitado);
        InstalacaoAcesso inst;
        // The operator holding the same code with full rights in slot 3 would start the module.
        // The manager window opening instead shows that the master password is checked first.
        inst.operador(QStringLiteral("ANA"), digitado, direitos(1, 1));
        inst.abrirTabela();
        inst.senhaMaster(QStringLiteral("mestre"));
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(digitado);
        QCOMPARE(inst.plataforma.modais, QStringList{QStringLiteral("Gerente")});
        QVERIFY(acesso.fechado());
        QVERIFY(inst.plataforma.processos.empty());
        QVERIFY(inst.plataforma.mensagens.empty());
    }

    void senhaMasterDifereNaCaixaENoEspacoNaoSeparavel() {
        InstalacaoAcesso inst;
        inst.abrirTabela();
        inst.senhaMaster(QStringLiteral("mestre"));
        Acesso acesso(inst.estado, inst.plataforma);
        // The match is case-sensitive, and a trailing non-breaking space is not trimmed. Both
        // attempts are wrong codes.
        acesso.ok(QStringLiteral("MESTRE"));
        acesso.ok(QStringLiteral("mestre\u00A0"));
        QVERIFY(inst.plataforma.modais.isEmpty());
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList(2, QStringLiteral("Código incorreto!")));
    }

    void moduloIniciado_data() {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("argumento");
        // The level comes from ALTERAR + slot after trimming (" 2 " gives 2). The name is trimmed
        // (" MARIA " gives "MARIA"). An entity of spaces adds nothing. The argument is built as
        // ID<name>level.
        QTest::newRow("nível do slot, sem entidade") << "3" << "12<MARIA>2";
        // Slot 8 passes level 1 even though its ALTERAR field holds " 2 ".
        QTest::newRow("slot 8 passa nível 1") << "8" << "12<MARIA>1";
    }
    void moduloIniciado() {
        QFETCH(QString, slot);
        QFETCH(QString, argumento);
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral(" MARIA "), QStringLiteral("1111"),
                      {{QStringLiteral("ID"), Valor(12)}, {QStringLiteral("PROGRAMA") + slot, Valor(1)},
                       {QStringLiteral("ALTERAR") + slot, Valor(QStringLiteral(" 2 "))},
                       {QStringLiteral("ALTERAR20"), Valor(QStringLiteral("   "))}});
        inst.abrirTabela();
        escolherModulo(inst.estado, slot);
        // A wrong base path is set here on purpose. The expected program and working folder under
        // C:\ELOVIA3 show that the login does not use it.
        inst.estado.CaminhoBase = QStringLiteral("X:\\");  // the login derives it again
        Acesso acesso(inst.estado, inst.plataforma);

        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("1111")));

        QCOMPARE(inst.plataforma.processos.size(), size_t(1));
        const auto& processo = inst.plataforma.processos[0];
        QCOMPARE(processo.programa, QStringLiteral("C:\\ELOVIA3\\DISCIPLINAS.EXE"));
        QCOMPARE(processo.argumento, argumento);
        QCOMPARE(processo.pastaTrabalho, QStringLiteral("C:\\ELOVIA3"));
        QVERIFY(inst.plataforma.mensagens.empty());
        QCOMPARE(inst.estado.CampoPrograma, QStringLiteral("PROGRAMA") + slot);
    }

    // Another workstation deletes BIA after a first attempt here read every operator: her code
    // opens nothing any more, and her row, gone, does not end the search.
    void operadorExcluidoPorOutroMicro() {
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), comId({{QStringLiteral("PROGRAMA3"), Valor(1)}}, 1));
        inst.operador(QStringLiteral("BIA"), QStringLiteral("2222"), comId({{QStringLiteral("PROGRAMA3"), Valor(1)}}, 2));
        inst.operador(QStringLiteral("CIDA"), QStringLiteral("3333"),
                      comId({{QStringLiteral("PROGRAMA3"), Valor(1)}, {QStringLiteral("ALTERAR3"), Valor(0)}}, 3));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("9999"));

        // The row is deleted through a separate connection to the operations database, as another
        // workstation would do it. The shared record set opened by abrirTabela() is not told.
        BancoDados::abrir(inst.estado.caminhoOperacoes()).executar(QStringLiteral("DELETE FROM ACESSO WHERE ID = 2"));
        acesso.ok(QStringLiteral("2222"));
        QVERIFY(inst.plataforma.processos.empty());
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList(2, QStringLiteral("Código incorreto!")));

        // The deleted row does not stop the search. The third operator is still found, and
        // ALTERAR3 = 0 gives level 0 in "3<CIDA>0".
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("3333")));
        QCOMPARE(inst.plataforma.processos.size(), size_t(1));
        QCOMPARE(inst.plataforma.processos[0].argumento, QStringLiteral("3<CIDA>0"));
    }

    void entidade_data() {
        QTest::addColumn<QString>("entidade");
        QTest::addColumn<QString>("argumento");
        // The entity follows ">>". It is trimmed of ordinary spaces only, so a non-breaking space
        // stays. Here PROGRAMA3 is the text "1", which grants the right like the number 1.
        QTest::newRow("aparada") << " UNIDADE CENTRO " << "12<MARIA>1>>UNIDADE CENTRO";
        QTest::newRow("espaço não separável guardado") << "UNIDADE\u00A0" << "12<MARIA>1>>UNIDADE\u00A0";
        QTest::newRow("só espaços: sem entidade") << "   " << "12<MARIA>1";
    }
    void entidade() {
        QFETCH(QString, entidade);
        QFETCH(QString, argumento);
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("MARIA"), QStringLiteral("1111"), comId(direitos(QStringLiteral("1"), 1, entidade), 12));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("1111")));
        QCOMPARE(inst.plataforma.processos.at(0).argumento, argumento);
    }

    // Null pieces are passed empty rather than starting nothing.
    void camposNulosViramPecasVazias() {
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), {{QStringLiteral("PROGRAMA3"), Valor(1)}});
        inst.abrirTabela();
        // OPERADOR is made Null through the shared record set after it is opened. ID and ALTERAR3
        // were never set, so all three pieces are empty and the argument is just "<>".
        inst.estado.TabelaOperadores.moverPrimeiro();
        inst.estado.TabelaOperadores.editar();
        inst.estado.TabelaOperadores.definir(QStringLiteral("OPERADOR"), Valor());
        inst.estado.TabelaOperadores.atualizar();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("1111")));
        QCOMPARE(inst.plataforma.processos.at(0).argumento, QStringLiteral("<>"));
    }

    void semCampoDeNivelNadaIniciaEEncerra() {
        // The table is built without ALTERAR3 and ALTERAR20, so slot 3 has no level field.
        InstalacaoAcesso inst([](DefinicaoTabela& tabela) {
            std::erase_if(tabela.campos, [](const DefinicaoCampo& c) {
                return c.nome == QStringLiteral("ALTERAR3") || c.nome == QStringLiteral("ALTERAR20");
            });
        });
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), {{QStringLiteral("PROGRAMA3"), Valor(1)}});
        inst.operador(QStringLiteral("BIA"), QStringLiteral("2222"), {{QStringLiteral("PROGRAMA8"), Valor(1)}, {QStringLiteral("ID"), Valor(5)}});
        inst.abrirTabela();

        escolherModulo(inst.estado);
        // With no level field, slot 3 starts nothing and shows nothing, yet the program still
        // ends.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, Acesso(inst.estado, inst.plataforma).ok(QStringLiteral("1111")));
        QVERIFY(inst.plataforma.processos.empty());
        QVERIFY(inst.plataforma.mensagens.empty());

        // Without ALTERAR20 the line only loses its entity.
        escolherModulo(inst.estado, QStringLiteral("8"));
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, Acesso(inst.estado, inst.plataforma).ok(QStringLiteral("2222")));
        QCOMPARE(inst.plataforma.processos.at(0).argumento, QStringLiteral("5<BIA>1"));
    }

    void inicioQueFalhaEncerraEmSilencio() {
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), comId(direitos(1, 1), 1));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        // The test platform fails to start the process. The login still ends the program, with no
        // message.
        inst.plataforma.falharInicio = true;
        Acesso acesso(inst.estado, inst.plataforma);
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("1111")));
        QVERIFY(inst.plataforma.encerrado);
        QVERIFY(inst.plataforma.mensagens.empty());
    }

    void semDireitoNoSlot_data() {
        QTest::addColumn<Valor>("programa");
        QTest::addColumn<QString>("slot");
        // Every row denies the module: PROGRAMA values 0, 2, blank text and Null, and slot 14,
        // whose PROGRAMA field the table lacks.
        QTest::newRow("0 com nível 1") << Valor(0) << "3";
        QTest::newRow("2") << Valor(2) << "3";
        QTest::newRow("texto em branco") << Valor(QStringLiteral(" ")) << "3";
        QTest::newRow("nulo") << Valor() << "3";
        QTest::newRow("campo que não existe") << Valor(1) << "14";
    }
    void semDireitoNoSlot() {
        QFETCH(Valor, programa);
        QFETCH(QString, slot);
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), comId(direitos(programa, 1), 1));
        inst.abrirTabela();
        escolherModulo(inst.estado, slot);
        // The count starts at 2. It stays at 2 afterwards, so a refusal does not count as a wrong
        // code, even though it closes the window.
        inst.estado.TentativasAcesso = 2;
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("1111"));
        QVERIFY(acesso.fechado());
        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QCOMPARE(inst.plataforma.mensagens[0].texto, QStringLiteral("Você não tem acesso a este módulo!"));
        QCOMPARE(inst.plataforma.mensagens[0].titulo, QStringLiteral("Corvana Sistemas"));
        QCOMPARE(inst.plataforma.mensagens[0].icone, Icone::Critico);
        QVERIFY(inst.plataforma.processos.empty());
        QCOMPARE(inst.estado.TentativasAcesso, 2);
    }

    void primeiroDeDoisCodigosIguais_data() {
        QTest::addColumn<int>("direitoPrimeiro");
        QTest::addColumn<QStringList>("mostrados");
        QTest::addColumn<QString>("argumento");
        QTest::newRow("o primeiro sem direito recusa") << 0 << QStringList{QStringLiteral("Você não tem acesso a este módulo!")} << QString();
        QTest::newRow("o primeiro com direito entra") << 1 << QStringList() << "1<ANA>1";
    }
    void primeiroDeDoisCodigosIguais() {
        QFETCH(int, direitoPrimeiro);
        QFETCH(QStringList, mostrados);
        QFETCH(QString, argumento);
        InstalacaoAcesso inst;
        // Rows are compared in table order. Of the two operators sharing "1111", the first one
        // alone decides. When it lacks the right, the second one's level 2 is never reached and
        // the module is refused.
        inst.operador(QStringLiteral("NINGUEM"), QStringLiteral("9999"), comId(direitos(1, 1), 9));
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), comId(direitos(direitoPrimeiro, 1), 1));
        inst.operador(QStringLiteral("BIA"), QStringLiteral("1111"), comId(direitos(1, 2), 2));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        try {
            acesso.ok(QStringLiteral("1111"));
        } catch (const ProgramaEncerrado&) {
        }
        QCOMPARE(inst.plataforma.textosMostrados(), mostrados);
        // encerrado is set only when a module was started, which is exactly when a row expects an
        // argument.
        QCOMPARE(inst.plataforma.encerrado, !argumento.isEmpty());
        if (!argumento.isEmpty())
            QCOMPARE(inst.plataforma.processos.at(0).argumento, argumento);
    }

    // The typed text is compared as typed: blanks count for operators.
    void brancosContamParaOperador() {
        InstalacaoAcesso inst;
        // The stored code has a leading space. Operator codes are compared exactly as typed, so
        // "1111" fails and only " 1111" enters.
        inst.operador(QStringLiteral("ANA"), QStringLiteral(" 1111"), comId(direitos(1, 1), 1));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("1111"));
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral(" 1111")));
        QCOMPARE(inst.plataforma.processos.size(), size_t(1));
    }

    void terceiroCodigoErradoFecha() {
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), comId(direitos(1, 1), 1));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        for (int tentativa = 1; tentativa <= 3; ++tentativa) {
            QVERIFY(!acesso.fechado());
            acesso.ok(QStringLiteral("111"));
            const auto& mensagem = inst.plataforma.mensagens.back();
            QCOMPARE(mensagem.texto, QStringLiteral("Código incorreto!"));
            QCOMPARE(mensagem.titulo, QStringLiteral("Corvana Sistemas"));
            QCOMPARE(mensagem.icone, Icone::Exclamacao);
            // The count goes 1, 2 and then back to 0 on the third wrong code, which also closes
            // the window. Each wrong code shows a message with the exclamation icon.
            QCOMPARE(inst.estado.TentativasAcesso, tentativa % 3);
        }
        QVERIFY(acesso.fechado());
        QCOMPARE(inst.plataforma.mensagens.size(), size_t(3));
        QVERIFY(inst.plataforma.processos.empty());
    }

    void tentativasSomamEntreAberturas() {
        InstalacaoAcesso inst;
        inst.abrirTabela();
        Acesso primeira(inst.estado, inst.plataforma);
        primeira.ok(QStringLiteral("x"));
        primeira.ok(QStringLiteral("x"));
        // The count lives in Estado, so a new Acesso carries it on. The two earlier misses plus
        // this one make three, which closes this window and resets the count to 0.
        Acesso segunda(inst.estado, inst.plataforma);
        segunda.ok(QStringLiteral("x"));
        QVERIFY(segunda.fechado());
        QCOMPARE(inst.estado.TentativasAcesso, 0);
    }

    void sairEntaoPrimeiroErroFecha() {
        InstalacaoAcesso inst;
        inst.abrirTabela();
        Acesso primeira(inst.estado, inst.plataforma);
        // Leaving sets the count to 3 without a message. The next Acesso therefore closes on its
        // first wrong code and resets the count to 0.
        primeira.sair();
        QVERIFY(primeira.fechado());
        QCOMPARE(inst.estado.TentativasAcesso, 3);
        QVERIFY(inst.plataforma.mensagens.empty());

        Acesso segunda(inst.estado, inst.plataforma);
        segunda.ok(QStringLiteral("errado"));
        QVERIFY(segunda.fechado());
        QCOMPARE(inst.estado.TentativasAcesso, 0);
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
    }

    void operadoresIndisponiveis_data() {
        QTest::addColumn<bool>("semBanco");
        QTest::newRow("banco não abriu") << true;
        QTest::newRow("tabela não aberta") << false;
    }
    // Neither row calls abrirTabela(), and one also drops the database. An operator's valid code
    // must then be reported as a wrong code, and nothing starts.
    void operadoresIndisponiveis() {
        QFETCH(bool, semBanco);
        InstalacaoAcesso inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), comId(direitos(1, 1), 1));
        if (semBanco)
            inst.estado.BancoOperacoes.reset();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("1111"));
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
        QVERIFY(inst.plataforma.processos.empty());
    }

    // A long code of characters beyond Latin-1 is hashed whole: the same text finds its operator, one
    // that differs in its last character only does not. Without operators or without a key it is
    // a wrong code.
    void codigoLongoDeCaracteresIncomuns_data() {
        QTest::addColumn<bool>("chave");
        QTest::addColumn<QString>("guardado");  // the operator's code; none when empty
        QTest::addColumn<bool>("entra");
        // The code repeats a three-character group 500 times; the emoji takes two UTF-16 units.
        // chopped(2) removes the final emoji whole before a different one is appended, so only the
        // last character differs.
        const QString longo = QString::fromUtf8("çã😀").repeated(500);
        // In "sem chave" no key is created and no operator is added. In "tabela vazia" the key
        // exists but the table stays empty.
        QTest::newRow("sem chave") << false << QString() << false;
        QTest::newRow("tabela vazia") << true << QString() << false;
        QTest::newRow("outro último caractere") << true << longo.chopped(2) + QString::fromUtf8("😁") << false;
        QTest::newRow("o mesmo código") << true << longo << true;
    }
    void codigoLongoDeCaracteresIncomuns() {
        QFETCH(bool, chave);
        QFETCH(QString, guardado);
        QFETCH(bool, entra);
        InstalacaoAcesso inst;
        if (chave)
            ChaveCodigos::lerOuCriar(inst.banco());
        if (!guardado.isEmpty())
            inst.operador(QStringLiteral("ANA"), guardado, direitos(1, 1));
        inst.abrirTabela();
        escolherModulo(inst.estado);
        Acesso acesso(inst.estado, inst.plataforma);
        // The typed code is built the same way as the data's longo, so the row "o mesmo código" is
        // an exact match.
        const QString digitado = QString::fromUtf8("çã😀").repeated(500);
        if (entra) {
            QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(digitado));
            QCOMPARE(inst.plataforma.processos.size(), size_t(1));
            QVERIFY(inst.plataforma.mensagens.empty());
        } else {
            acesso.ok(digitado);
            QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
            QVERIFY(inst.plataforma.processos.empty());
        }
    }
};

// Runs the test slots without a GUI application. The moc include below is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TesteAcesso)
#include "tst_acesso.moc"
