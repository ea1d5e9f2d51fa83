#include "plataforma_teste.h"
#include "servidor_http.h"
#include "startup/estado.h"
#include "unidade_teste.h"
#include "updates/assinatura.h"
#include "updates/baixador_qt.h"
#include "updates/tarefas_remotas.h"

#include "platform/ini.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <functional>
#include <QDir>
#include <QLockFile>
#include <QtTest>

#include <unistd.h>

using namespace painel;
using namespace std::chrono_literals;

namespace {

// Records what the progress window would show.
struct Acompanhamento : AcompanhamentoTarefas {
    QStringList arquivos;
    qint64 ultimoRecebido = -1;
    int fins = 0;
    std::function<void()> aoComecar;  // at the first file
    void arquivo(int numero, int total, const QString& nome) override {
        arquivos << QStringLiteral("%1/%2 %3").arg(numero).arg(total).arg(nome);
        if (numero == 1 && aoComecar)
            aoComecar();
    }
    void bytes(qint64 recebidos, qint64) override { ultimoRecebido = recebidos; }
    void fim() override { ++fins; }
};

// The school ESCOLA on a temporary drive C:, its task file, and the vendor's server on loopback
// holding files signed with a key pair made for the test.
struct Cenario {
    teste::UnidadeTeste unidade;
    teste::PlataformaTeste plataforma;
    teste::ServidorHttp servidor;
    Estado estado;
    assinatura::ParDeChaves par = assinatura::novoPar();
    BaixadorQt baixador{2s};
    Acompanhamento acompanhamento;
    const QString tarefas = QStringLiteral("C:\\ELOVIA3\\ESCOLA\\TAREFAS.INI");

    Cenario() {
        QDir().mkpath(unidade.caminho("ELOVIA"));
        QDir().mkpath(unidade.caminho("ELOVIA3/ESCOLA"));
        estado.CaminhoBase = QStringLiteral("C:\\");
        estado.ConfigInicio[14] = QStringLiteral("ESCOLA");
        estado.Instalacao.chavePublica = assinatura::paraTexto(par.publica);
        if (!servidor.iniciar())
            qFatal("python3 -m http.server could not start on 127.0.0.1");
        estado.Instalacao.enderecoDownload = servidor.endereco();
    }

    // The version each signature made from now on carries, and its last valid day.
    quint64 versao = 1;
    QDate validade = QDate::currentDate().addDays(30);
    QByteArray assinar(const QString& nome, QByteArray bytes) const {
        QBuffer conteudo(&bytes);
        conteudo.open(QIODevice::ReadOnly);
        return assinatura::assinarRegistro(assinatura::registroDe(nome, versao, validade, conteudo), par.secreta);
    }
    // A file on the server with its signature for its own name.
    void publicar(const QString& nome, const QByteArray& bytes) {
        servidor.servir(nome, bytes);
        servidor.servir(nome + ".sig", assinar(nome, bytes));
    }
    // The same for names as long as a file name may be, fetched from the server's "_resumo/".
    void publicarResumido(const QString& nome, const QByteArray& bytes) {
        servidor.servirResumido(nome, bytes);
        servidor.servirResumido(nome + ".sig", assinar(nome, bytes));
        estado.Instalacao.enderecoDownload = servidor.endereco("_resumo/");
    }
    void listar(const QStringList& nomes, const QString& maximo = {}) {
        GravarIni("MAXIMO_DE_DOWNLOADS", "MAX", maximo.isEmpty() ? QString::number(nomes.size()) : maximo, tarefas);
        for (int i = 0; i < nomes.size(); ++i)
            GravarIni(QStringLiteral("ARQUIVO_%1").arg(i + 1, 2, 10, QLatin1Char('0')), "ARQUIVO", nomes[i], tarefas);
    }
    QString tarefa(int numero) const {
        return LerIni(QStringLiteral("ARQUIVO_%1").arg(numero, 2, 10, QLatin1Char('0')), "ARQUIVO", tarefas);
    }
    QString maximo() const { return LerIni("MAXIMO_DE_DOWNLOADS", "MAX", tarefas); }
    // As written, for values longer than a read returns.
    QString arquivoDeTarefas() const { return QString::fromLatin1(unidade.bytesDe("ELOVIA3/ESCOLA/TAREFAS.INI")); }
    void executar() { TarefasRemotas(estado, plataforma, baixador, &acompanhamento).CHECAR_TAREFAS(); }
    QByteArray instalado(const QString& nome) const { return unidade.bytesDe("ELOVIA3/" + nome); }
    QString log() const { return QString::fromLatin1(unidade.bytesDe("ELOVIA/erros.txt")); }
    // Nothing but what the test expects: no provisional file left behind.
    // The record of installed versions and the log of installations are checked on their own.
    QStringList arquivosDaPasta() const {
        QStringList nomes = QDir(unidade.caminho("ELOVIA3")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        nomes.removeOne("ATUALIZACOES.LOG");
        nomes.removeOne("VERSOES.INI");
        return nomes;
    }
    // What VERSOES.INI says of a name: "versao sha256".
    QString versaoInstalada(const QString& nome) const {
        return LerIni("VERSOES", nome, QStringLiteral("C:\\ELOVIA3\\VERSOES.INI"));
    }
    void gravarVersaoInstalada(const QString& nome, quint64 versao, const QByteArray& bytes) {
        GravarIni("VERSOES", nome,
                  QString::number(versao) + ' ' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
                  QStringLiteral("C:\\ELOVIA3\\VERSOES.INI"));
    }
};

}  // namespace

class TstTarefasRemotas : public QObject {
    Q_OBJECT

private slots:
    // Both signed files in order, the earlier X copy replaced by the version just installed, a new
    // file without X copy; a name in capitals is fetched in small letters and keeps its capitals.
    // A second run does nothing.
    void doisArquivosAssinadosEmOrdem() {
        Cenario c;
        c.unidade.gravarBytes("ELOVIA3/PROG.EXE", "versao 2");
        c.unidade.gravarBytes("ELOVIA3/XPROG.EXE", "versao 1");
        c.publicar("prog.exe", "versao 3");
        c.publicar("novo.dll", QByteArray(300000, 'n'));
        c.listar({"PROG.EXE", "novo.dll"});

        c.executar();

        QCOMPARE(c.servidor.pedidos(), QStringList({"/prog.exe.sig", "/prog.exe", "/novo.dll.sig", "/novo.dll"}));
        QCOMPARE(c.instalado("PROG.EXE"), "versao 3");
        QCOMPARE(c.instalado("XPROG.EXE"), "versao 2");
        QCOMPARE(c.instalado("novo.dll"), QByteArray(300000, 'n'));
        QCOMPARE(c.arquivosDaPasta(), QStringList({"PROG.EXE", "XPROG.EXE", "novo.dll"}));
        QVERIFY(QFileInfo(c.unidade.caminho("ELOVIA3/novo.dll")).isExecutable());
        QCOMPARE(c.tarefa(1), "prog.exe -- ok");
        QCOMPARE(c.tarefa(2), "novo.dll -- ok");
        QCOMPARE(c.maximo(), "0  FEITO EM:11/12/2024 19:15:02");
        QCOMPARE(c.acompanhamento.arquivos, QStringList({"1/2 PROG.EXE", "2/2 novo.dll"}));
        QCOMPARE(c.acompanhamento.ultimoRecebido, 300000);
        QCOMPARE(c.acompanhamento.fins, 1);
        QCOMPARE(c.log(), "<ausente>");

        c.plataforma.relogio = c.plataforma.relogio.addDays(1);
        c.executar();
        QCOMPARE(c.servidor.pedidos().size(), 4);
        QCOMPARE(c.maximo(), "0  FEITO EM:11/12/2024 19:15:02");
        QCOMPARE(c.instalado("XPROG.EXE"), "versao 2");
    }

    // While another workstation updates ELOVIA3, this one fetches nothing, leaves its download
    // files alone and the task file as it is; once ELOVIA3 is free, it runs the list and removes
    // what a download killed half way left.
    void outraEstacaoAtualizando() {
        Cenario c;
        c.publicar("prog.exe", "versao 3");
        c.listar({"PROG.EXE"});
        c.unidade.gravarBytes("ELOVIA3/.painel-baixando-aB3dE9", "metade de um download");
        const QByteArray antes = c.unidade.bytesDe("ELOVIA3/ESCOLA/TAREFAS.INI");
        {
            QLockFile outraEstacao(c.unidade.caminho("ELOVIA3/.painel-tarefas.lock"));
            QVERIFY(outraEstacao.tryLock(0));
            c.executar();
            QVERIFY(c.servidor.pedidos().isEmpty());
            QCOMPARE(c.unidade.bytesDe("ELOVIA3/ESCOLA/TAREFAS.INI"), antes);
            QCOMPARE(c.instalado(".painel-baixando-aB3dE9"), "metade de um download");
            QVERIFY2(c.log().contains("outra estação está atualizando ELOVIA3"), qPrintable(c.log()));
        }
        c.executar();
        QCOMPARE(c.instalado("PROG.EXE"), "versao 3");
        QCOMPARE(c.tarefa(1), "prog.exe -- ok");
        QCOMPARE(c.arquivosDaPasta(), QStringList{"PROG.EXE"});
    }

    void recusados_data() {
        QTest::addColumn<QString>("pasta");  // where on the server the download address points
        QTest::addColumn<QByteArray>("servido");
        QTest::addColumn<QByteArray>("assinadoComo");  // "nome|bytes" the record was made for
        QTest::addColumn<int>("tamanhoAssinatura");    // -1: whole
        QTest::addColumn<int>("versao");
        QTest::addColumn<int>("validadeDias");
        QTest::addColumn<bool>("outraChave");
        QTest::addColumn<QString>("motivo");  // what the error log says

        const QByteArray novo(200000, 'z');
        const QByteArray certo = "prog.exe|" + novo;
        QTest::newRow("sem assinatura") << "" << novo << QByteArray() << -1 << 2 << 30 << false << "não obtida";
        QTest::newRow("arquivo adulterado") << "" << novo << ("prog.exe|" + novo.left(199999) + "y") << -1 << 2 << 30 << false
                                            << "não é o que a assinatura descreve";
        QTest::newRow("arquivo menor que o assinado")
            << "" << novo.left(100000) << certo << -1 << 2 << 30 << false << "não é o que a assinatura descreve";
        QTest::newRow("assinado com outro nome") << "" << novo << ("outro.exe|" + novo) << -1 << 2 << 30 << false
                                                 << "é de outro arquivo";
        QTest::newRow("assinatura cortada") << "" << novo << certo << 63 << 2 << 30 << false << "formato desconhecido";
        QTest::newRow("servidor para no meio") << "_cortado/" << novo << certo << -1 << 2 << 30 << false << "não obtida";
        QTest::newRow("redirecionamento em laço") << "_laco?" << novo << certo << -1 << 2 << 30 << false << "não obtida";
        QTest::newRow("vencida") << "" << novo << certo << -1 << 2 << -1 << false << "vencida";
        QTest::newRow("chave que PAINEL.INI não lista") << "" << novo << certo << -1 << 2 << 30 << true << "não lista";
        QTest::newRow("versão anterior à instalada") << "" << novo << certo << -1 << 0 << 30 << false
                                                     << "anterior à instalada (1)";
        QTest::newRow("mesma versão, outro conteúdo") << "" << novo << certo << -1 << 1 << 30 << false
                                                      << "já foi instalada com outro conteúdo";
    }

    // The installed file and its earlier X copy stay as they were; the log says why.
    void recusados() {
        QFETCH(QString, pasta);
        QFETCH(QByteArray, servido);
        QFETCH(QByteArray, assinadoComo);
        QFETCH(int, tamanhoAssinatura);
        QFETCH(int, versao);
        QFETCH(int, validadeDias);
        QFETCH(bool, outraChave);
        QFETCH(QString, motivo);
        Cenario c;
        c.unidade.gravarBytes("ELOVIA3/PROG.EXE", "instalado");
        c.unidade.gravarBytes("ELOVIA3/XPROG.EXE", "anterior");
        c.gravarVersaoInstalada("prog.exe", 1, "instalado");
        c.servidor.servir("prog.exe", servido);
        c.versao = quint64(versao);
        c.validade = c.plataforma.agora().date().addDays(validadeDias);
        if (outraChave)
            c.par = assinatura::novoPar();
        if (!assinadoComo.isEmpty()) {
            const qsizetype barra = assinadoComo.indexOf('|');
            const QByteArray sig = c.assinar(QString::fromLatin1(assinadoComo.left(barra)), assinadoComo.mid(barra + 1));
            c.servidor.servir("prog.exe.sig", tamanhoAssinatura < 0 ? sig : sig.left(tamanhoAssinatura));
        }
        c.estado.Instalacao.enderecoDownload = c.servidor.endereco(pasta);
        c.listar({"PROG.EXE"});

        c.executar();

        QCOMPARE(c.instalado("PROG.EXE"), "instalado");
        QCOMPARE(c.instalado("XPROG.EXE"), "anterior");
        QCOMPARE(c.arquivosDaPasta(), QStringList({"PROG.EXE", "XPROG.EXE"}));
        QCOMPARE(c.tarefa(1), "prog.exe -- nao");
        QVERIFY(c.maximo().startsWith("0  FEITO EM:"));
        QVERIFY2(c.log().contains("ARQUIVO_01 'prog.exe'") && c.log().contains(motivo), qPrintable(c.log()));
        QVERIFY(c.versaoInstalada("prog.exe").startsWith("1 "));
        if (assinadoComo.isEmpty())  // without a signed record, the file itself is never asked for
            QVERIFY(!c.servidor.pedidos().contains("/prog.exe"));
    }

    // The version installed is recorded with its SHA-256 and logged; the same version and content
    // offered again is "ok" without a download; a later version signed with a new key listed
    // beside the old one installs.
    void versoesEChaves() {
        Cenario c;
        const assinatura::ParDeChaves antiga = c.par;
        c.publicar("prog.exe", "versao 1");
        c.listar({"PROG.EXE"});
        c.executar();
        QCOMPARE(c.tarefa(1), "prog.exe -- ok");
        QCOMPARE(c.versaoInstalada("prog.exe"),
                 "1 " + QCryptographicHash::hash("versao 1", QCryptographicHash::Sha256).toHex());
        QVERIFY2(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d prog\.exe versão 1, 8 bytes, SHA-256 [0-9a-f]{64}\r\n$)")
                     .match(QString::fromLatin1(c.instalado("ATUALIZACOES.LOG")))  // cp1252, as every text file
                     .hasMatch(),
                 c.instalado("ATUALIZACOES.LOG").constData());

        c.servidor.limparPedidos();
        c.listar({"PROG.EXE"});
        c.executar();
        QCOMPARE(c.tarefa(1), "prog.exe -- ok");
        QCOMPARE(c.servidor.pedidos(), QStringList{"/prog.exe.sig"});

        c.par = assinatura::novoPar();
        c.estado.Instalacao.chavePublica = assinatura::paraTexto(antiga.publica) + ", " + assinatura::paraTexto(c.par.publica);
        c.versao = 2;
        c.publicar("prog.exe", "versao 2");
        c.listar({"PROG.EXE"});
        c.executar();
        QCOMPARE(c.tarefa(1), "prog.exe -- ok");
        QCOMPARE(c.instalado("PROG.EXE"), "versao 2");
        QCOMPARE(c.instalado("XPROG.EXE"), "versao 1");
        QVERIFY(c.versaoInstalada("prog.exe").startsWith("2 "));
    }

    // A list the vendor writes while this one runs is not marked done, and its tasks are not
    // overwritten with this run's outcomes: it runs next time as the vendor wrote it.
    void listaReescritaDuranteAExecucao() {
        Cenario c;
        c.publicar("prog.exe", "versao 1");
        c.listar({"PROG.EXE"});
        c.acompanhamento.aoComecar = [&] { c.listar({"NOVO.DLL", "OUTRO.DLL"}); };
        c.executar();
        QCOMPARE(c.maximo(), "2");
        QCOMPARE(c.tarefa(1), "NOVO.DLL");
        QCOMPARE(c.tarefa(2), "OUTRO.DLL");
        QVERIFY2(c.log().contains("mudou durante a atualização"), qPrintable(c.log()));
    }

    // A list cancelled (or out of time) stops where it is: what was not done stays listed, and
    // the list is not marked done.
    void listaInterrompida() {
        Cenario c;
        c.publicar("prog.exe", "versao 1");
        c.publicar("novo.dll", "novo");
        c.listar({"PROG.EXE", "NOVO.DLL"});
        c.baixador.cancelar();
        c.executar();
        QCOMPARE(c.maximo(), "2");
        QCOMPARE(c.tarefa(1), "PROG.EXE");
        QCOMPARE(c.tarefa(2), "NOVO.DLL");
        QVERIFY(c.servidor.pedidos().isEmpty());
        QVERIFY2(c.log().contains("cancelado") && c.log().contains("fica para a próxima vez"), qPrintable(c.log()));
    }

    // An entry of the versions' record that does not read as one allows nothing.
    void registroDeVersoesIlegivel() {
        Cenario c;
        c.publicar("prog.exe", "versao 1");
        GravarIni("VERSOES", "prog.exe", "lixo", QStringLiteral("C:\\ELOVIA3\\VERSOES.INI"));
        c.listar({"PROG.EXE"});
        c.executar();
        QCOMPARE(c.tarefa(1), "prog.exe -- nao");
        QVERIFY2(c.log().contains("ilegível"), qPrintable(c.log()));
    }

    // The same version recorded, but the installed file changed since (put back by a restore):
    // the signed file goes in again.
    void mesmaVersaoComArquivoTrocado() {
        Cenario c;
        c.publicar("prog.exe", "versao 1");
        c.gravarVersaoInstalada("prog.exe", 1, "versao 1");
        c.unidade.gravarBytes("ELOVIA3/PROG.EXE", "restaurado de outro dia");
        c.listar({"PROG.EXE"});
        c.executar();
        QCOMPARE(c.tarefa(1), "prog.exe -- ok");
        QCOMPARE(c.instalado("PROG.EXE"), "versao 1");
    }

    // Neither a user name and password in the download address nor control characters from the
    // server reach the error log.
    void registroSemSegredos() {
        Cenario c;
        c.estado.Instalacao.enderecoDownload = c.servidor.endereco().replace("http://", "http://usuario:segredo@");
        c.listar({"PROG.EXE"});
        c.executar();
        QCOMPARE(c.tarefa(1), "prog.exe -- nao");
        QVERIFY2(c.log().contains("assinatura") && !c.log().contains("segredo"), qPrintable(c.log()));
    }

    // Such names are refused before anything is asked of the server.
    void nomesQueSaemDaPastaNuncaPedidos() {
        Cenario c;
        c.publicar("fora.exe", "fora");
        const QStringList nomes{"..\\fora.exe", "../fora.exe", "ESCOLA\\fora.exe", "C:fora.exe", "..", ".", ""};
        c.listar(nomes);

        c.executar();

        QVERIFY(c.servidor.pedidos().isEmpty());
        for (int i = 1; i <= nomes.size(); ++i)
            QVERIFY2(c.tarefa(i).endsWith("-- nao"), qPrintable(c.tarefa(i)));
        // The outcome under an empty name (the settings routine reads it without its leading blank).
        QCOMPARE(c.tarefa(7), "-- nao");
        QCOMPARE(c.unidade.bytesDe("fora.exe"), "<ausente>");
        QCOMPARE(c.unidade.bytesDe("ELOVIA3/ESCOLA/fora.exe"), "<ausente>");
        QCOMPARE(c.log().count("não instalada"), nomes.size());
    }

    void nomesNoLimiteDaPasta_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("motivo");  // in the error log; empty when the file is installed

        // A task file's value is read up to 254 characters: longer names take letters of two bytes.
        const QString e = QStringLiteral("é");
        QTest::newRow("254 letras") << QString(254, u'a') << "";
        QTest::newRow("254 bytes em 127 letras") << e.repeated(127) << "";
        QTest::newRow("255 bytes") << e.repeated(127) + u'a' << "a versão anterior (X + nome) teria 256 bytes";
        QTest::newRow("256 bytes") << e.repeated(128) << "nome de 256 bytes";
        QTest::newRow("260 bytes") << e.repeated(130) << "nome de 260 bytes";
    }

    // A name counts in bytes, as the folder holds it, with its previous version's "X" + name: one
    // that fits is installed beside the installed version's X copy (never held back by a longer
    // name of the download's own); one that does not is refused before anything is fetched.
    void nomesNoLimiteDaPasta() {
        QFETCH(QString, nome);
        QFETCH(QString, motivo);
        Cenario c;
        if (::pathconf(QFile::encodeName(c.unidade.caminho("ELOVIA3")).constData(), _PC_NAME_MAX) != 255)
            QSKIP("the cases are written for a file system of 255-byte names");
        const bool instala = motivo.isEmpty();
        const bool haInstalado = nome.toUtf8().size() <= 255;
        if (haInstalado)
            c.unidade.gravarBytes("ELOVIA3/" + nome, "versao 1");
        c.publicarResumido(nome, "versao 2");
        c.listar({nome});

        c.executar();

        QCOMPARE(c.servidor.pedidos().size(), instala ? 2 : 0);
        QVERIFY(c.arquivoDeTarefas().contains("ARQUIVO=" + nome + (instala ? " -- ok\r\n" : " -- nao\r\n")));
        if (instala) {
            QCOMPARE(c.instalado(nome), "versao 2");
            QCOMPARE(c.instalado('X' + nome), "versao 1");
            QCOMPARE(c.arquivosDaPasta(), QStringList({'X' + nome, nome}));
            QCOMPARE(c.log(), "<ausente>");
            return;
        }
        QCOMPARE(c.instalado(nome), haInstalado ? "versao 1" : "<ausente>");
        QCOMPARE(c.arquivosDaPasta(), haInstalado ? QStringList{nome} : QStringList());
        QVERIFY2(c.log().contains("ARQUIVO_01 '" + nome + "' não instalada: " + motivo), qPrintable(c.log()));
    }

    void semChavePublicaNadaInstalado_data() {
        QTest::addColumn<QString>("chave");
        QTest::newRow("sem chave") << "";
        QTest::newRow("chave inválida") << "abc";
    }
    void semChavePublicaNadaInstalado() {
        QFETCH(QString, chave);
        Cenario c;
        c.publicar("prog.exe", "novo");
        c.listar({"prog.exe"});
        c.estado.Instalacao.chavePublica = chave;

        c.executar();

        QCOMPARE(c.instalado("prog.exe"), "<ausente>");
        QCOMPARE(c.tarefa(1), "prog.exe -- nao");
        QVERIFY2(c.log().contains("chave"), qPrintable(c.log()));
    }

    void maximo_data() {
        QTest::addColumn<QByteArray>("arquivo");  // the task file's bytes; "<ausente>" for none
        QTest::addColumn<int>("tarefas");

        QTest::newRow("sem arquivo") << QByteArray("<ausente>") << 0;
        QTest::newRow("arquivo vazio") << QByteArray() << 0;
        QTest::newRow("não é INI") << QByteArray("\x00\x01MAX=5\xff\xfe", 10) << 0;
        QTest::newRow("abc") << QByteArray("[MAXIMO_DE_DOWNLOADS]\r\nMAX=abc\r\n") << 0;
        QTest::newRow("zero") << QByteArray("[MAXIMO_DE_DOWNLOADS]\r\nMAX=0\r\n") << 0;
        QTest::newRow("já feito") << QByteArray("[MAXIMO_DE_DOWNLOADS]\r\nMAX=0  FEITO EM:01/02/2024 10:00:00\r\n") << 0;
        QTest::newRow("negativo") << QByteArray("[MAXIMO_DE_DOWNLOADS]\r\nMAX=-3\r\n") << 0;
        QTest::newRow("100") << QByteArray("[MAXIMO_DE_DOWNLOADS]\r\nMAX=100\r\n") << 100;
        QTest::newRow("100000") << QByteArray("[MAXIMO_DE_DOWNLOADS]\r\nMAX=100000\r\n") << 999;
    }

    // Only the section of the last task names a file: it is ARQUIVO_100 for task 100, and the
    // count stops at 999 with the rest written to the error log.
    void maximo() {
        QFETCH(QByteArray, arquivo);
        QFETCH(int, tarefas);
        Cenario c;
        if (arquivo != "<ausente>")
            c.unidade.gravarBytes("ELOVIA3/ESCOLA/TAREFAS.INI", arquivo);
        const QByteArray antes = c.unidade.bytesDe("ELOVIA3/ESCOLA/TAREFAS.INI");
        c.publicar("ultimo.exe", "ultimo");
        if (tarefas > 0)
            GravarIni(QStringLiteral("ARQUIVO_%1").arg(tarefas), "ARQUIVO", "ULTIMO.EXE", c.tarefas);

        c.executar();

        if (tarefas == 0) {
            QCOMPARE(c.unidade.bytesDe("ELOVIA3/ESCOLA/TAREFAS.INI"), antes);
            QVERIFY(c.servidor.pedidos().isEmpty());
            QVERIFY(c.acompanhamento.arquivos.isEmpty());
            return;
        }
        QCOMPARE(c.servidor.pedidos(), QStringList({"/ultimo.exe.sig", "/ultimo.exe"}));
        QCOMPARE(c.instalado("ULTIMO.EXE"), "ultimo");
        QCOMPARE(c.tarefa(tarefas), "ultimo.exe -- ok");
        QCOMPARE(c.tarefa(tarefas - 1), "-- nao");
        QCOMPARE(c.tarefa(tarefas + 1), "");
        QCOMPARE(c.acompanhamento.arquivos.size(), tarefas);
        QVERIFY(c.maximo().startsWith("0  FEITO EM:"));
        QCOMPARE(c.log().contains("100000 tarefas listadas"), tarefas == 999);
    }
};

QTEST_GUILESS_MAIN(TstTarefasRemotas)
#include "tst_tarefas_remotas.moc"
