/*
 * Tests the menu logic of LogicaPainel against a PlataformaTeste that records the modals shown,
 * messages, questions, processes, downloaded addresses and whether the program ended, instead of
 * showing anything. Each test builds an Estado from estadoDeTeste, a fresh platform and a
 * LogicaPainel over them and the shared downloader. It then drives an entry by keyboard focus
 * (focoBotao) or by label click (cliqueLegenda), or calls carregar, tique or movimentoLegenda, and
 * checks what was recorded. Answers to questions and typed text are queued on the platform
 * beforehand, and callbacks in formularios run while the named form is up. Paths that end the
 * program throw ProgramaEncerrado, which the tests expect.
 */
#include "baixador_teste.h"
#include "menu/logica_painel.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QtTest>

using namespace painel;
using teste::PlataformaTeste;
using teste::ProgramaEncerrado;

namespace {

// Every module with an executable name of its own, so that a mix-up of entries shows.
Estado estadoDeTeste() {
    Estado estado;
    DadosInstalacao& d = estado.Instalacao;
    d.academico = "ACAD.EXE";
    d.disciplinas = "DISC.EXE";
    d.administrativo = "ADM.EXE";
    d.financeiro = "FIN.EXE";
    d.fluxoCaixa = "FLUXO.EXE";
    d.estoque = "EST.EXE";
    d.vendas = "BALCAO.EXE";
    d.pessoal = "PES.EXE";
    d.auditoria = "AUD.EXE";
    d.contas = "CONTAS.EXE";
    d.biblioteca = "BIBLIO.EXE";
    // The downloads test expects every address to begin with this prefix, followed by the typed
    // name.
    d.enderecoDownload = "http://exemplo.test/transporte/";
    // The exit rows compare this name with advanced parameter 1.
    estado.NomeComputador = "CAIXA01";
    return estado;
}

// Picks which of the two entry calls a data row drives, so each choice is checked by keyboard and
// by mouse.
enum class Via { Teclado, Mouse };

}  // namespace

// QTest columns can only hold types registered with the meta-type system, so both enums are
// declared here.
Q_DECLARE_METATYPE(Via)
Q_DECLARE_METATYPE(painel::Resposta)

class TstLogicaPainel : public QObject {
    Q_OBJECT

    // A closed login makes the menu run its activation steps: their files are on a drive C: of the
    // test's own.
    teste::UnidadeTeste unidade;
    // One downloader serves every test of the class.
    teste::BaixadorTeste baixador;

private slots:
    // Maps each module entry to its executable and to the position it stores, which is not the
    // index plus one (entry 2, ADM.EXE, stores "1"). Entries 10 (exit) and 12 (downloads) are left
    // out and tested below. Each of the 11 modules gets one row per Via, 22 rows in all.
    void escolhaDeModulo_data() {
        QTest::addColumn<Via>("via");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("posicao");
        const struct {
            int indice;
            const char* programa;
            const char* posicao;
        } modulos[] = {{0, "ACAD.EXE", "2"},    {1, "DISC.EXE", "3"},   {2, "ADM.EXE", "1"},
                       {3, "FIN.EXE", "4"},     {4, "FLUXO.EXE", "6"},  {5, "EST.EXE", "7"},
                       {6, "BALCAO.EXE", "8"},  {7, "PES.EXE", "9"},    {8, "AUD.EXE", "11"},
                       {9, "CONTAS.EXE", "10"}, {11, "BIBLIO.EXE", "5"}};
        for (Via via : {Via::Teclado, Via::Mouse}) {
            for (const auto& m : modulos) {
                QTest::addRow("%s %d", via == Via::Teclado ? "teclado" : "mouse", m.indice)
                    << via << m.indice << QString(m.programa) << QString(m.posicao);
            }
        }
    }

    // The cash-flow entry included: it goes through the login like the others.
    void escolhaDeModulo() {
        QFETCH(Via, via);
        QFETCH(int, indice);
        QFETCH(QString, programa);
        QFETCH(QString, posicao);
        Estado estado = estadoDeTeste();
        PlataformaTeste plataforma;
        QString programaNoLogin, posicaoNoLogin;
        // The values are read inside the login callback, because the test checks what the menu set
        // before ACESSO was shown.
        plataforma.formularios["ACESSO"] = [&] {
            programaNoLogin = estado.ProgramaEscolhido;
            posicaoNoLogin = estado.NumeroPrograma;
        };
        LogicaPainel logica(estado, plataforma, baixador);

        if (via == Via::Teclado)
            logica.focoBotao(indice);
        else
            logica.cliqueLegenda(indice);

        // The choice only opens the login: one modal, no process started, no message and no exit.
        QCOMPARE(plataforma.modais, QStringList{"ACESSO"});
        QCOMPARE(programaNoLogin, programa);
        QCOMPARE(posicaoNoLogin, posicao);
        QVERIFY(plataforma.processos.empty());
        QVERIFY(plataforma.mensagens.empty());
        QVERIFY(!plataforma.encerrado);
    }

    // Keys typed ahead reach the menu while its login is still on screen: they choose nothing,
    // not even the exit. Once the login is closed, every entry chooses again, the same one too.
    void escolhaAdiantadaNaoAbreOutroLogin() {
        Estado estado = estadoDeTeste();
        PlataformaTeste plataforma;
        LogicaPainel logica(estado, plataforma, baixador);
        // The callback runs on every ACESSO shown. The guard lets the typed-ahead entries
        // (library, finance, exit, downloads) be sent only during the first login, so later logins
        // do not send them again.
        plataforma.formularios["ACESSO"] = [&] {
            if (plataforma.modais.size() > 1)
                return;
            logica.focoBotao(11);
            logica.cliqueLegenda(3);
            logica.focoBotao(10);
            logica.cliqueLegenda(12);
        };

        logica.focoBotao(0);
        // Had any typed-ahead entry acted, there would be a second modal, a changed choice, an
        // exit or the download question.
        QCOMPARE(plataforma.modais, QStringList{"ACESSO"});
        QCOMPARE(estado.ProgramaEscolhido, "ACAD.EXE");
        QVERIFY(!plataforma.encerrado);
        QVERIFY(plataforma.perguntas.isEmpty());

        // Choosing the same entry again opens a second login; the click on 11 then opens a third,
        // with the library chosen.
        logica.focoBotao(0);
        QCOMPARE(estado.ProgramaEscolhido, "ACAD.EXE");
        logica.cliqueLegenda(11);
        QCOMPARE(estado.ProgramaEscolhido, "BIBLIO.EXE");
        QCOMPARE(plataforma.modais.size(), 3);
    }

    void sair_data() {
        QTest::addColumn<Via>("via");
        QTest::addColumn<QString>("computador");
        QTest::addColumn<QString>("parametro1");
        QTest::addColumn<QString>("parametro84");
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<bool>("pergunta");

        // Parameter 1 is matched against the computer name with surrounding blanks and letter case
        // ignored, while a non-breaking space still counts as a difference. By keyboard the backup
        // question is asked whatever parameter 84 holds. By mouse it is skipped when parameter 84
        // is "s" in either case, but " S" is not trimmed and still asks.
        QTest::newRow("micro de backup, com brancos e minúsculas, Não")
            << Via::Teclado << "CAIXA01" << "  caixa01 " << "N" << Resposta::Nao << true;
        QTest::newRow("micro de backup, Sim mostra FRMBACKP e encerra")
            << Via::Teclado << "CAIXA01" << "CAIXA01" << "N" << Resposta::Sim << true;
        QTest::newRow("nome do micro em minúsculas") << Via::Teclado << "caixa01" << "CAIXA01" << "" << Resposta::Nao
                                                     << true;
        QTest::newRow("outro micro encerra sem perguntar")
            << Via::Teclado << "SECRETARIA" << "CAIXA01" << "N" << Resposta::Sim << false;
        QTest::newRow("parâmetro 1 com espaço não separável é outro micro")
            << Via::Teclado << "CAIXA01" << "CAIXA01\u00A0" << "N" << Resposta::Sim << false;
        QTest::newRow("parâmetro 1 vazio") << Via::Teclado << "CAIXA01" << "" << "" << Resposta::Sim << false;
        QTest::newRow("tecla de acesso pergunta mesmo com backup automático")
            << Via::Teclado << "CAIXA01" << "CAIXA01" << "S" << Resposta::Nao << true;
        QTest::newRow("mouse com backup automático 's' não pergunta")
            << Via::Mouse << "CAIXA01" << "CAIXA01" << "s" << Resposta::Sim << false;
        QTest::newRow("mouse sem backup automático pergunta")
            << Via::Mouse << "CAIXA01" << "CAIXA01" << "N" << Resposta::Nao << true;
        QTest::newRow("mouse: parâmetro 84 não é aparado")
            << Via::Mouse << "CAIXA01" << "CAIXA01" << " S" << Resposta::Nao << true;
    }

    void sair() {
        QFETCH(Via, via);
        QFETCH(QString, computador);
        QFETCH(QString, parametro1);
        QFETCH(QString, parametro84);
        QFETCH(Resposta, resposta);
        QFETCH(bool, pergunta);
        Estado estado = estadoDeTeste();
        estado.NomeComputador = computador;
        estado.ParametrosAvancados[1] = Valor(parametro1);
        estado.ParametrosAvancados[84] = Valor(parametro84);
        PlataformaTeste plataforma;
        // Queued answer to the Sim/Não question; it is left unused when the case asks nothing.
        plataforma.respostas.push_back(resposta);
        LogicaPainel logica(estado, plataforma, baixador);

        // Entry 10 is the exit; every row ends the program, with or without the question.
        const int sair = 10;
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado,
                                 via == Via::Teclado ? logica.focoBotao(sair) : logica.cliqueLegenda(sair));

        QVERIFY(plataforma.encerrado);
        // FRMBACKP is shown only when the question was asked and answered Sim.
        const bool backup = pergunta && resposta == Resposta::Sim;
        QCOMPARE(plataforma.modais, backup ? QStringList{"FRMBACKP"} : QStringList());
        QCOMPARE(plataforma.mensagens.size(), std::size_t(pergunta ? 1 : 0));
        if (pergunta) {
            const teste::MensagemMostrada& m = plataforma.mensagens.front();
            QCOMPARE(m.texto, "Deseja fazer o Backup agora ?");
            QCOMPARE(m.titulo, "Corvana Sistemas");
            QCOMPARE(m.icone, Icone::Exclamacao);
            QCOMPARE(m.botoes, Botoes::SimNao);
            QCOMPARE(m.padrao, Resposta::Nao);
        }
    }

    void downloads_data() {
        QTest::addColumn<QStringList>("digitado");  // nothing typed: the box was cancelled
        QTest::addColumn<QStringList>("enderecos");

        QTest::newRow("cancelado") << QStringList{} << QStringList{};
        // An empty name downloads nothing, just as a cancelled box does.
        QTest::newRow("vazio") << QStringList{""} << QStringList{};
        QTest::newRow("minúsculas") << QStringList{"Atualiza.EXE"}
                                    << QStringList{"http://exemplo.test/transporte/atualiza.exe"};
        // The name is lowercased, then percent-encoded with UTF-8, so "/", "?", "=" and "#" become
        // part of the file name: "Versão" turns into "vers%C3%A3o" and the path cannot leave the
        // folder.
        QTest::newRow("brancos, barra e interrogação codificados")
            << QStringList{"Nova Versão/../v2?x=1#a.zip"}
            << QStringList{"http://exemplo.test/transporte/nova%20vers%C3%A3o%2F..%2Fv2%3Fx%3D1%23a.zip"};
    }

    void downloads() {
        QFETCH(QStringList, digitado);
        QFETCH(QStringList, enderecos);
        Estado estado = estadoDeTeste();
        PlataformaTeste plataforma;
        for (const QString& texto : digitado)
            plataforma.entradas.push_back(texto);
        LogicaPainel logica(estado, plataforma, baixador);

        // Entry 12 asks for a file name and then ends the program in every row, even when nothing
        // was typed.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, logica.cliqueLegenda(12));

        QCOMPARE(plataforma.perguntas, QStringList{"Digite o nome do arquivo desejado:"});
        QCOMPARE(plataforma.enderecos, enderecos);
        QVERIFY(plataforma.processos.empty());
    }

    void movimentoSobreLegenda() {
        Estado estado = estadoDeTeste();
        PlataformaTeste plataforma;
        LogicaPainel logica(estado, plataforma, baixador);
        const QColor amarelo(255, 255, 0), verde(0, 255, 0), preto(0, 0, 0), branco(255, 255, 255);
        // Before any movement the exit and downloads labels are green and all others yellow.
        for (int i = 0; i < QuantidadeEntradas; ++i)
            QCOMPARE(logica.corLegenda(i), i == 10 || i == 12 ? verde : amarelo);
        QVERIFY(logica.textoAjuda().isEmpty());

        // Hovering label 6 whitens it, blackens every other label and shows that entry's help
        // text.
        logica.movimentoLegenda(6);
        for (int i = 0; i < QuantidadeEntradas; ++i)
            QCOMPARE(logica.corLegenda(i), i == 6 ? branco : preto);
        QCOMPARE(logica.textoAjuda(), "Faz venda de produtos como uniformes, livros , etc.");

        // The last label stays white and the others never get their colours back.
        logica.movimentoLegenda(8);
        for (int i = 0; i < QuantidadeEntradas; ++i)
            QCOMPARE(logica.corLegenda(i), i == 8 ? branco : preto);
        QCOMPARE(logica.textoAjuda(), "Mantém o registro das atividades do programa, quem fêz o que.");
    }

    void relogio_data() {
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<QString>("texto");
        // Weekday, two spaces, day/month/year, then the time. At exactly midnight the time is left
        // out.
        QTest::newRow("tarde") << QDateTime(QDate(2024, 12, 11), QTime(19, 15, 2))
                               << "quarta-feira  11/12/2024 19:15:02";
        QTest::newRow("meia-noite") << QDateTime(QDate(2024, 12, 15), QTime(0, 0, 0)) << "domingo  15/12/2024";
    }

    void relogio() {
        QFETCH(QDateTime, agora);
        QFETCH(QString, texto);
        Estado estado = estadoDeTeste();
        PlataformaTeste plataforma;
        plataforma.relogio = agora;
        LogicaPainel logica(estado, plataforma, baixador);
        // The text stays empty until the first tick reads the platform clock.
        QVERIFY(logica.textoRelogio().isEmpty());
        logica.tique();
        QCOMPARE(logica.textoRelogio(), texto);
    }

    void segundaCopiaEncerraAoCarregar() {
        Estado estado = estadoDeTeste();
        PlataformaTeste plataforma;
        LogicaPainel logica(estado, plataforma, baixador);
        logica.carregar();
        QVERIFY(!plataforma.encerrado);

        // When another copy is running, carregar ends the program without showing any message.
        plataforma.outraCopia = true;
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, logica.carregar());
        QVERIFY(plataforma.mensagens.empty());
    }
};

// No GUI application object is needed, since all drawing and dialogs go through the test platform.
QTEST_GUILESS_MAIN(TstLogicaPainel)
#include "tst_logica_painel.moc"
