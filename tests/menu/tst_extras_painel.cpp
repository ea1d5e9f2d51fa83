#include "access/senha_master.h"
#include "baixador_teste.h"
#include "escola_teste.h"
#include "menu/logica_painel.h"
#include "platform/ini.h"
#include "tabela_acesso.h"
#include "updates/assinatura.h"

#include <QBuffer>
#include <QtTest>

using namespace painel;
using teste::EscolaTeste;

Q_DECLARE_METATYPE(painel::Resposta)

namespace {

// The school ESCOLA with its menu; the program lives in C:\ELOVIA3 with its NORMAL.TXT.
struct Menu {
    EscolaTeste escola{teste::tabelaAcesso()};
    teste::BaixadorTeste baixador;
    LogicaPainel logica{escola.estado, escola.plataforma, baixador};

    Menu() {
        escola.estado.PastaPrograma = QStringLiteral("C:\\ELOVIA3");
        gravar("ELOVIA3/NORMAL.TXT", "");
    }
    void gravar(const QString& nome, const QByteArray& bytes) { escola.unidade.gravarBytes(nome, bytes); }
    QByteArray bytes(const QString& nome) const { return escola.unidade.bytesDe(nome); }
    QString sm() const { return escola.estado.caminhoSenhaMaster(); }
    bool senhaConfere(const QString& senha) {
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(escola.banco());
        return senha_master::confere(sm(), senha, &chave);
    }
};

}  // namespace

class TstExtrasPainel : public QObject {
    Q_OBJECT

private slots:
    void faixaDeManutencao_data() {
        QTest::addColumn<QByteArray>("servico");  // "<pasta>": SERVICO.DAD cannot be read
        QTest::addColumn<bool>("visivel");
        QTest::newRow("48") << QByteArray("48 ") << true;
        QTest::newRow("2") << QByteArray("2  ") << true;
        QTest::newRow("brancos à esquerda") << QByteArray(" 7 ") << true;
        QTest::newRow("1") << QByteArray("1  ") << false;
        QTest::newRow("0") << QByteArray("0  ") << false;
        QTest::newRow("vazio") << QByteArray() << false;
        QTest::newRow("texto") << QByteArray("abc") << false;
        QTest::newRow("ilegível") << QByteArray("<pasta>") << false;
    }

    // Once shown, the banner stays: a later activation with "0" does not hide it.
    void faixaDeManutencao() {
        QFETCH(QByteArray, servico);
        QFETCH(bool, visivel);
        Menu m;
        if (servico == "<pasta>")
            QVERIFY(QDir().mkpath(m.escola.unidade.caminho("ELOVIA/SERVICO.DAD")));
        else
            m.gravar("ELOVIA/SERVICO.DAD", servico);

        m.logica.ativar();
        QCOMPARE(m.logica.manutencaoVisivel(), visivel);

        if (servico != "<pasta>")
            m.gravar("ELOVIA/SERVICO.DAD", "0  ");
        m.logica.ativar();
        QCOMPARE(m.logica.manutencaoVisivel(), visivel);
    }

    void copiaParaOMonitor_data() {
        QTest::addColumn<bool>("emCasa");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("em casa: a cópia de ELOVIA3") << true << QByteArray("geral");
        QTest::newRow("na escola: a cópia da escola") << false << QByteArray("da escola");
    }

    // Both sources on drive C:, whatever the base path; the target is overwritten.
    void copiaParaOMonitor() {
        QFETCH(bool, emCasa);
        QFETCH(QByteArray, esperado);
        Menu m;
        QDir().mkpath(m.escola.unidade.caminho("ACBrMonitorPLUS"));
        m.gravar("ACBrMonitorPLUS/ACBrMonitor.INI", "antigo");
        m.gravar("ELOVIA3/ACBrMonitor.INI", "geral");
        m.gravar("ELOVIA3/ESCOLA/E3BASICO/ACBrMonitor.INI", "da escola");
        if (emCasa)
            m.gravar("ELOVIA3/EM_CASA_ELOVIA.TXT", "");

        m.logica.ativar();
        QCOMPARE(m.bytes("ACBrMonitorPLUS/ACBrMonitor.INI"), esperado);
    }

    // A step that fails is skipped and the next ones run: an unreadable SERVICO.DAD, a missing
    // source for the monitor's settings; then the exit caption goes and the remote tasks run.
    void passosQueFalhamSaoPulados() {
        Menu m;
        QDir().mkpath(m.escola.unidade.caminho("ELOVIA/SERVICO.DAD"));
        QDir().mkpath(m.escola.unidade.caminho("ACBrMonitorPLUS"));
        m.gravar("ACBrMonitorPLUS/ACBrMonitor.INI", "antigo");
        QFile::remove(m.escola.unidade.caminho("ELOVIA3/NORMAL.TXT"));
        GravarIni("MAXIMO_DE_DOWNLOADS", "MAX", "1", "C:\\ELOVIA3\\ESCOLA\\TAREFAS.INI");
        GravarIni("ARQUIVO_01", "ARQUIVO", "prog.exe", "C:\\ELOVIA3\\ESCOLA\\TAREFAS.INI");
        m.escola.estado.Instalacao.chavePublica = assinatura::paraTexto(assinatura::novoPar().publica);
        m.escola.estado.Instalacao.enderecoDownload = "http://127.0.0.1:1/";

        m.logica.ativar();

        QVERIFY(!m.logica.manutencaoVisivel());
        QCOMPARE(m.bytes("ACBrMonitorPLUS/ACBrMonitor.INI"), "antigo");
        QVERIFY(!m.logica.legendaSairVisivel());
        QCOMPARE(m.baixador.pedidos, QStringList{"http://127.0.0.1:1/prog.exe.sig"});  // the signed record comes first
        QCOMPARE(LerIni("ARQUIVO_01", "ARQUIVO", "C:\\ELOVIA3\\ESCOLA\\TAREFAS.INI"), "prog.exe -- nao");
        QVERIFY(m.escola.plataforma.mensagens.empty());
    }

    // Each activation's task list gets its own deadline from PAINEL.INI, and a cancel of the list
    // before it no longer counts; the cancel reaches the downloader at once.
    void prazoECancelamentoDaLista() {
        Menu m;
        m.escola.estado.Instalacao.limiteListaMinutos = 3;
        m.logica.cancelarTarefas();
        QVERIFY(m.baixador.cancelado);

        m.logica.ativar();

        QVERIFY(!m.baixador.cancelado);
        const auto restante = m.baixador.prazoLista.remainingTimeAsDuration();
        QVERIFY(restante > std::chrono::minutes(3) - std::chrono::seconds(10));
        QVERIFY(restante <= std::chrono::minutes(3));
        m.logica.cancelarTarefas();
        QVERIFY(m.baixador.cancelado);
    }

    // Hidden without NORMAL.TXT, and never shown again in the run.
    void legendaDeSaida() {
        Menu m;
        m.logica.ativar();
        QVERIFY(m.logica.legendaSairVisivel());
        QFile::remove(m.escola.unidade.caminho("ELOVIA3/NORMAL.TXT"));
        m.logica.ativar();
        QVERIFY(!m.logica.legendaSairVisivel());
        m.gravar("ELOVIA3/NORMAL.TXT", "");
        m.logica.ativar();
        QVERIFY(!m.logica.legendaSairVisivel());
    }

    // The steps run again when a form the menu showed closes (the login, the school
    // configuration), and choose no module by themselves. A task file written meanwhile is
    // fetched and its signed file installed.
    void ativacaoAoFecharFormulario() {
        Menu m;
        const assinatura::ParDeChaves par = assinatura::novoPar();
        m.escola.estado.Instalacao.chavePublica = assinatura::paraTexto(par.publica);
        m.escola.estado.Instalacao.enderecoDownload = "http://vendedor.test/transporte/";
        QByteArray novo = "nova versão";
        QBuffer conteudo(&novo);
        conteudo.open(QIODevice::ReadOnly);
        m.baixador.respostas["http://vendedor.test/transporte/modulo.exe"] = novo;
        m.baixador.respostas["http://vendedor.test/transporte/modulo.exe.sig"] =
            assinatura::assinarRegistro(assinatura::registroDe("modulo.exe", 1, QDate::currentDate().addDays(1), conteudo),
                                        par.secreta);
        m.escola.plataforma.formularios["ACESSO"] = [&] {
            GravarIni("MAXIMO_DE_DOWNLOADS", "MAX", "1", "C:\\ELOVIA3\\ESCOLA\\TAREFAS.INI");
            GravarIni("ARQUIVO_01", "ARQUIVO", "MODULO.EXE", "C:\\ELOVIA3\\ESCOLA\\TAREFAS.INI");
        };
        m.escola.plataforma.formularios["CONFIG"] = [&] { m.gravar("ELOVIA/SERVICO.DAD", "48 "); };

        m.logica.focoBotao(0);
        QCOMPARE(m.bytes("ELOVIA3/MODULO.EXE"), novo);
        QVERIFY(!m.logica.manutencaoVisivel());

        m.logica.duploCliqueConfiguracao();
        QVERIFY(m.logica.manutencaoVisivel());
        QCOMPARE(m.escola.plataforma.modais, QStringList({"ACESSO", "CONFIG"}));
        QCOMPARE(m.baixador.pedidos.size(), 2);
    }

    // The first password is stored as its hash once confirmed; a second one only after the
    // current one is typed right in the masked box.
    void senhaMaster() {
        Menu m;
        m.logica.duploCliqueSenhaMaster();
        QVERIFY(m.logica.senhaMasterVisivel());
        m.escola.plataforma.senhas = {"primeira"};
        m.logica.senhaMasterDigitada("primeira");
        QVERIFY(!m.logica.senhaMasterVisivel());
        QCOMPARE(m.escola.plataforma.perguntasSenha, QStringList{"Confirme a nova senha master"});
        QVERIFY(m.senhaConfere("primeira"));
        QVERIFY(!m.bytes("ELOVIA3/ESCOLA/E3BASICO/SM.DAD").contains("primeira"));

        m.escola.plataforma.perguntasSenha.clear();
        m.escola.plataforma.senhas = {"intrusa", "errada"};
        m.logica.duploCliqueSenhaMaster();
        m.logica.senhaMasterDigitada("intrusa");
        QCOMPARE(m.escola.plataforma.perguntasSenha,
                 QStringList({"Confirme a nova senha master", "Digite a senha master atual:"}));
        QCOMPARE(m.escola.plataforma.textosMostrados(),
                 QStringList{"Senha master atual incorreta. A nova senha não foi gravada."});
        QVERIFY(m.senhaConfere("primeira"));
        QVERIFY(!m.senhaConfere("intrusa"));
        QVERIFY(!m.logica.senhaMasterVisivel());

        m.escola.plataforma.senhas = {"segunda", " primeira "};
        m.logica.senhaMasterDigitada("segunda");
        QVERIFY(m.senhaConfere("segunda"));
        QVERIFY(!m.senhaConfere("primeira"));
        QCOMPARE(m.escola.plataforma.mensagens.size(), std::size_t(1));

        // Blanks alone are nothing typed: no question, nothing stored.
        m.logica.senhaMasterDigitada("   ");
        QCOMPARE(m.escola.plataforma.perguntasSenha.size(), 4);
        QVERIFY(m.senhaConfere("segunda"));
    }

    // Guessing the current master password at the menu counts with the login's wrong codes; past
    // the login's limit it is not even asked.
    void senhaMasterAtualNaoSeAdivinha() {
        Menu m;
        m.escola.estado.BancoOperacoes->executar(
            "CREATE TABLE AUDITORIA (DATA TEXT(19), OPERADOR TEXT(50), COMPUTADOR TEXT(50), PROGRAMA TEXT(50), ACAO TEXT(20))");
        m.escola.plataforma.senhas = {"primeira"};
        m.logica.senhaMasterDigitada("primeira");
        for (int tentativa = 1; tentativa <= 7; ++tentativa) {
            m.escola.plataforma.perguntasSenha.clear();
            m.escola.plataforma.senhas = {"nova", QStringLiteral("chute %1").arg(tentativa)};
            m.logica.senhaMasterDigitada("nova");
            QVERIFY2(m.escola.plataforma.perguntasSenha.contains("Digite a senha master atual:") == (tentativa <= 6),
                     m.bytes("ELOVIA/erros.txt").constData());
        }
        QCOMPARE(m.escola.plataforma.textosMostrados().last(),
                 "Muitos códigos errados neste computador. A nova senha não foi gravada.");
        QVERIFY(m.senhaConfere("primeira"));
    }

    void senhaMasterConfirmada_data() {
        QTest::addColumn<QString>("confirmacao");
        QTest::addColumn<bool>("gravada");
        QTest::newRow("igual") << "nova" << true;
        QTest::newRow("igual com brancos em volta") << "  nova " << true;
        QTest::newRow("uma letra trocada") << "nvoa" << false;
        QTest::newRow("caixa diferente") << "NOVA" << false;
        QTest::newRow("caixa cancelada") << "" << false;
    }
    // A typo in the new password, set or replacing one, stores nothing and says so; the current
    // password is not asked for an entry that is dropped anyway.
    void senhaMasterConfirmada() {
        QFETCH(QString, confirmacao);
        QFETCH(bool, gravada);
        for (const bool haviaSenha : {false, true}) {
            Menu m;
            if (haviaSenha) {
                m.escola.plataforma.senhas = {"antiga"};
                m.logica.senhaMasterDigitada("antiga");
                m.escola.plataforma.perguntasSenha.clear();
            }
            m.escola.plataforma.senhas = {confirmacao, "antiga"};
            m.logica.senhaMasterDigitada("nova");
            QCOMPARE(m.senhaConfere("nova"), gravada);
            QCOMPARE(m.senhaConfere("antiga"), haviaSenha && !gravada);
            QCOMPARE(m.escola.plataforma.textosMostrados(),
                     gravada ? QStringList() : QStringList{"As senhas não conferem. Nada foi gravado."});
            QCOMPARE(m.escola.plataforma.perguntasSenha.size(), haviaSenha && gravada ? 2 : 1);
        }
    }

    // A module's access key pressed in the password box moves the focus to its button while the box
    // still asks for the current password: the module is chosen only once the password is stored.
    void senhaMasterAntesDoModulo() {
        Menu m;
        m.escola.plataforma.senhas = {"primeira"};
        m.logica.senhaMasterDigitada("primeira");
        m.escola.plataforma.senhas = {"segunda", "primeira"};
        m.escola.plataforma.duranteSenha = [&] { m.logica.focoBotao(0); };
        bool guardadaAntes = false;
        m.escola.plataforma.formularios["ACESSO"] = [&] { guardadaAntes = m.senhaConfere("segunda"); };
        m.logica.duploCliqueSenhaMaster();
        m.logica.senhaMasterDigitada("segunda");
        QCOMPARE(m.escola.plataforma.modais, QStringList{"ACESSO"});
        QVERIFY(guardadaAntes);

        // Choosing again afterwards opens the login once more.
        m.logica.focoBotao(0);
        QCOMPARE(m.escola.plataforma.modais, QStringList({"ACESSO", "ACESSO"}));
    }

    void senhaMasterSemPastaDaEscola() {
        Menu m;
        m.escola.estado.PastaEscola = "NAO_EXISTE";
        m.escola.plataforma.senhas = {"nova"};
        m.logica.senhaMasterDigitada("nova");
        QCOMPARE(m.escola.plataforma.textosMostrados(), QStringList{"Não foi possível gravar a senha master."});
    }

    // While the button is held the banner says whether a password is set, never the password nor
    // its hash; released, it shows the fixed text.
    void faixaDaSenhaMaster() {
        Menu m;
        m.escola.estado.Instalacao.bannerFixo = "Texto fixo";
        m.logica.pressionarBanner();
        QCOMPARE(m.logica.textoBanner(), "Senha master não cadastrada");
        m.logica.soltarBanner();
        QCOMPARE(m.logica.textoBanner(), "Texto fixo");

        m.escola.plataforma.senhas = {"segredo"};
        m.logica.senhaMasterDigitada("segredo");
        m.logica.pressionarBanner();
        QCOMPARE(m.logica.textoBanner(), "Senha master cadastrada");
        QVERIFY(!m.logica.textoBanner().contains(QString::fromLatin1(m.bytes("ELOVIA3/ESCOLA/E3BASICO/SM.DAD")).trimmed()));

        m.logica.soltarBanner();
        m.escola.estado.PastaEscola = "NAO_EXISTE";
        m.logica.pressionarBanner();
        QCOMPARE(m.logica.textoBanner(), "Texto fixo");
    }

    void modoDeCores_data() {
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<QByteArray>("gravado");
        QTest::addColumn<int>("modo");
        QTest::newRow("Sim") << Resposta::Sim << QByteArray("2    ") << 2;
        QTest::newRow("Não sobre um 2") << Resposta::Nao << QByteArray("1    ") << 1;
    }

    void modoDeCores() {
        QFETCH(Resposta, resposta);
        QFETCH(QByteArray, gravado);
        QFETCH(int, modo);
        Menu m;
        m.gravar("ELOVIA/VIDEOP.DAD", "2    ");
        m.escola.plataforma.respostas = {resposta};

        m.logica.duploCliqueCores();

        QCOMPARE(m.bytes("ELOVIA/VIDEOP.DAD"), gravado);
        QCOMPARE(m.escola.estado.ModoCores, modo);
        QCOMPARE(m.escola.plataforma.mensagens.size(), std::size_t(1));
        const teste::MensagemMostrada& pergunta = m.escola.plataforma.mensagens.front();
        QCOMPARE(pergunta.texto, "SEU COMPUTADOR POSSUI NO MÍNIMO 256 CORES? ");
        QCOMPARE(pergunta.titulo, "Corvana Sistemas");
        QCOMPARE(pergunta.icone, Icone::Nenhum);
        QCOMPARE(pergunta.botoes, Botoes::SimNao);
        QCOMPARE(pergunta.padrao, Resposta::Nao);
    }

    // A VIDEOP.DAD that cannot be opened asks nothing and changes nothing.
    void modoDeCoresSemArquivo() {
        Menu m;
        QVERIFY(QDir(m.escola.unidade.caminho("ELOVIA")).removeRecursively());
        m.logica.duploCliqueCores();
        QVERIFY(m.escola.plataforma.mensagens.empty());
        QCOMPARE(m.escola.estado.ModoCores, 0);
    }
};

QTEST_GUILESS_MAIN(TstExtrasPainel)
#include "tst_extras_painel.moc"
