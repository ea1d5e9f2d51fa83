/*
 * Tests how special codes typed at the login produce a transport package. Full and network
 * packages rewrite project files, clean up files under ELOVIA3, reset SERVICO.DAD and show the
 * archive builder form "Compac" with a list of patterns and a base name. InstalacaoTransporte
 * writes the transport data into the program folder of the test drive. Its digitar replaces the
 * Compac form with a recorder that keeps a snapshot of state at the moment the form is shown, then
 * expects the login to end the program. Data-driven tests pin down the pieces: the byte rules of
 * reescreverProjeto, the refusals of limpar, nomeBase, pacotePedido, and the read/write round trip
 * of DadosTransporte.
 */
#include "access/acesso.h"
#include "access/transporte.h"
#include "access/transporte_dados.h"
#include "access/transporte_limpeza.h"
#include "access/transporte_projeto.h"
#include "instalacao_acesso.h"
#include "limite_tamanho.h"
#include "platform/erro.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace painel;
using namespace painel::transporte;
using teste::InstalacaoAcesso;
using teste::ProgramaEncerrado;

namespace {

// Sentinel compared against what bytesDe returns, so that a missing file can be told apart from an
// empty one.
const QByteArray Ausente = "<ausente>";  // as UnidadeTeste::bytesDe reads a missing file

// What the archive builder received when it was shown, and how the login looked then.
struct Entrega {
    QStringList linhas;
    QString nomeBase;
    int modoTransporte = 0;
    QString legenda;
    bool ocupado = false;
    // Read while the builder is shown, so it tells whether an earlier archive of the same name
    // still existed at that point.
    QByteArray arquivoAnterior;  // what the archive's name held
};

// An installation on C: whose program folder ELOVIA3 holds the given transport lists.
struct InstalacaoTransporte : InstalacaoAcesso {
    // Stays empty until the Compac form is shown; tests check it to know the builder was reached.
    std::optional<Entrega> entrega;

    explicit InstalacaoTransporte(const DadosTransporte& dados = {}) {
        // semPastaDeTransporte clears this afterwards to test the case with no transport folder.
        estado.PastaTransporte = QStringLiteral("C:\\ELOVIA\\TRANSPORTE\\");
        // The data file is written even from a default-constructed DadosTransporte, before
        // abrirTabela and Acesso read the installation.
        dados.gravar(QStringLiteral("C:\\ELOVIA3\\") + ArquivoDadosTransporte);
    }

    void gravar(const QString& nome, const QByteArray& bytes) { unidade.gravarBytes(nome, bytes); }
    QByteArray bytes(const QString& nome) const { return unidade.bytesDe(nome); }
    QStringList errosRegistrados() const {
        // Each entry of the error log is one CRLF-ended line; empty pieces are dropped, so a
        // missing log gives an empty list.
        return QString::fromLatin1(bytes(QStringLiteral("ELOVIA/erros.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Types `codigo` at the login; the archive builder records what it was handed.
    void digitar(Acesso& acesso, const QString& codigo) {
        // The recorder captures acesso by reference and runs inside acesso.ok, while acesso is
        // still alive. The archive path on the test drive is built from the base name plus ".ZIP",
        // with the three-character drive prefix removed and backslashes turned to slashes. For
        // example, C:\ELOVIA\TRANSPORTE\111224PT becomes ELOVIA/TRANSPORTE/111224PT.ZIP.
        plataforma.formularios[QStringLiteral("Compac")] = [&] {
            entrega = Entrega{estado.Compac.List1, estado.Compac.txtArqCompactado, estado.ModoTransporte,
                              acesso.legenda(), acesso.ocupado(),
                              unidade.bytesDe(QString(estado.Compac.txtArqCompactado + QStringLiteral(".ZIP"))
                                                  .mid(3)
                                                  .replace(u'\\', u'/'))};
        };
        // Packaging ends the program, which the fake platform turns into a ProgramaEncerrado
        // exception.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(codigo));
    }
};

QByteArray projeto(const QString& nome) {
    return "Form=P.FRM\r\nObject={0}#5.2#0; crystl32.ocx\r\nName=\"" +
           nome.toLatin1() + "\"\r\n";
}

}  // namespace

class TesteTransporte : public QObject {
    Q_OBJECT

private slots:
    void reescrita_data() {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<bool>("maiusculas");
        QTest::addColumn<QByteArray>("depois");
        // Each row gives the input, whether everything is put in capitals, and the expected bytes.
        // On a line holding the control's file name in any case, the version 2#0 becomes 1#0, the
        // name is capitalised, and everything after its first occurrence is dropped.
        QTest::newRow("letras pequenas viram capitais")
            << QByteArray("Object={0}#5.2#0; crystl32.ocx\r\n") << false << QByteArray("Object={0}#5.1#0; CRYSTL32.OCX\r\n");
        QTest::newRow("no meio da linha, o resto cai")
            << QByteArray("A=2#0; CRYSTL32.OCX; resto\r\nB\r\n") << false << QByteArray("A=1#0; CRYSTL32.OCX\r\nB\r\n");
        QTest::newRow("duas vezes: corta na primeira")
            << QByteArray("x 2#0; Crystl32.Ocx y 2#0; CRYSTL32.OCX\r\n") << false << QByteArray("x 1#0; CRYSTL32.OCX\r\n");
        QTest::newRow("linhas sem o texto ficam") << QByteArray("Form=P.FRM\r\nName=\"p\"\r\n") << false
                                                 << QByteArray("Form=P.FRM\r\nName=\"p\"\r\n");
        // A lone CR ends a line, and every line is written back with CRLF, including a last line
        // that had no ending. A lone LF does not end a line.
        QTest::newRow("só CR") << QByteArray("A\rB 2#0; crystl32.ocx\r") << false << QByteArray("A\r\nB 1#0; CRYSTL32.OCX\r\n");
        QTest::newRow("última linha sem fim") << QByteArray("A\r\nB") << false << QByteArray("A\r\nB\r\n");
        QTest::newRow("linha vazia entre CR e CR LF") << QByteArray("A\r\r\nB") << false << QByteArray("A\r\n\r\nB\r\n");
        QTest::newRow("LF sozinho é parte da linha") << QByteArray("A\nB\r\n") << false << QByteArray("A\nB\r\n");
        QTest::newRow("arquivo vazio") << QByteArray() << false << QByteArray();
        // The length of 17 is given explicitly because the bytes include a NUL. Without capitals,
        // bytes that have no cp1252 meaning pass through unchanged.
        QTest::newRow("bytes que não são cp1252 passam intactos")
            << QByteArray("N=\xC3\xA7\xC3\xA3o \x81\x8D\x8F\x90\x9D\x00z\r\n", 17) << false
            << QByteArray("N=\xC3\xA7\xC3\xA3o \x81\x8D\x8F\x90\x9D\x00z\r\n", 17);
        // With capitals, the whole file is raised in cp1252, including accented letters whose
        // capital is a different byte; the control line is still cut after the file name.
        QTest::newRow("rede: tudo em capitais")
            << QByteArray("Name=\"painel\" a\xE7\xE3o \xFF\r\nObject={a}#5.2#0; crystl32.ocx; x\r\n") << true
            << QByteArray("NAME=\"PAINEL\" A\xC7\xC3O \x9F\r\nOBJECT={A}#5.1#0; CRYSTL32.OCX\r\n");
        // µ and ß have no capital of one character in cp1252: they stay, never become '?'.
        QTest::newRow("rede: letras sem capital ficam") << QByteArray("\xB5\xDF\x9A\r\n") << true << QByteArray("\xB5\xDF\x8A\r\n");
    }
    void reescrita() {
        QFETCH(QByteArray, antes);
        QFETCH(bool, maiusculas);
        QFETCH(QByteArray, depois);
        teste::UnidadeTeste unidade;
        QVERIFY(QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3"))));
        unidade.gravarBytes(QStringLiteral("ELOVIA3/P.VBP"), antes);
        // The name is given in lower case and still finds P.VBP on the test drive.
        reescreverProjeto(QStringLiteral("C:\\ELOVIA3\\p.vbp"), maiusculas);
        QCOMPARE(unidade.bytesDe(QStringLiteral("ELOVIA3/P.VBP")), depois);
        // Only the project is left in the folder, so no working copy remains beside it.
        QCOMPARE(QDir(unidade.caminho(QStringLiteral("ELOVIA3"))).entryList(QDir::Files), QStringList{QStringLiteral("P.VBP")});
    }

    void projetoQueNaoPodeSerReescrito_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("ausente") << "ausente";
        QTest::newRow("somente leitura") << "somente leitura";
        QTest::newRow("cópia que não pode ser gravada") << "gravacao falha";
    }
    // The project stays as it was and nothing is left beside it.
    void projetoQueNaoPodeSerReescrito() {
        QFETCH(QString, caso);
        teste::UnidadeTeste unidade;
        QVERIFY(QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3"))));
        const QString host = unidade.caminho(QStringLiteral("ELOVIA3/P.VBP"));
        // The name of 8192 characters makes the project larger than the 4096-byte limit set below,
        // so writing the copy fails.
        const QByteArray antes = caso == QStringLiteral("ausente") ? Ausente : projeto(QString(8192, u'p'));
        if (antes != Ausente)
            unidade.gravarBytes(QStringLiteral("ELOVIA3/P.VBP"), antes);
        if (caso == QStringLiteral("somente leitura"))
            QVERIFY(QFile::setPermissions(host, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The inner block lifts the size limit before the file is read back and compared.
        bool lancou = false;
        {
#ifdef Q_OS_UNIX
            // Limits the size of files this process may write to 4096 bytes; if setrlimit refuses,
            // the case is skipped.
            std::optional<teste::LimiteDeTamanho> limite;
            if (caso == QStringLiteral("gravacao falha")) {
                limite.emplace(4096);
                if (!limite->ativo())
                    QSKIP("setrlimit refused");
            }
#else
            if (caso == QStringLiteral("gravacao falha"))
                QSKIP("the size limit exists on Unix only");
#endif
            try {
                reescreverProjeto(QStringLiteral("C:\\ELOVIA3\\P.VBP"), false);
            } catch (const Erro&) {
                lancou = true;
            }
        }
        // Each case, whether the file is missing, read-only, or its copy cannot be written, throws
        // Erro.
        QVERIFY(lancou);
        QCOMPARE(unidade.bytesDe(QStringLiteral("ELOVIA3/P.VBP")), antes);
        // No file when the project was missing, and only the project when it existed, so nothing
        // is left behind.
        QCOMPARE(QDir(unidade.caminho(QStringLiteral("ELOVIA3"))).entryList(QDir::Files).size(), antes == Ausente ? 0 : 1);
    }

    void limpezaSoDentroDeElovia3() {
        InstalacaoTransporte inst;
        QVERIFY(QDir().mkpath(inst.unidade.caminho(QStringLiteral("ELOVIA3/SUB"))));
        // Files inside ELOVIA3, in a subfolder of it, and outside it, so the test can show which
        // of them the clean-up may reach.
        for (const char* nome : {"ELOVIA3/A.LOG", "ELOVIA3/b.log", "ELOVIA3/FICA.TXT", "ELOVIA3/SUB/X.LOG",
                                 "ELOVIA3/NOMEADO.TXT", "ELOVIA3/COM BRANCO.FRM", "FORA.TXT", "ELOVIA/FORA.LOG"})
            inst.gravar(QLatin1String(nome), "x");
        // Folders are never deleted, by name or by pattern; the entries after them still run.
        QVERIFY(QDir().mkpath(inst.unidade.caminho(QStringLiteral("ELOVIA3/PASTA.LOG"))));
        QVERIFY(QDir().mkpath(inst.unidade.caminho(QStringLiteral("ELOVIA3/PASTA.TXT"))));
        // Each of these is refused: a way out through .., absolute or root-relative paths, a
        // subfolder, another folder, the bare folder, and drive-relative forms. Each refusal logs
        // a line starting with "52 - " and ending with the entry, in order.
        const QStringList recusadas{"ELOVIA3\\..\\FORA.TXT", "C:\\FORA.TXT",  "\\FORA.TXT",
                                    "ELOVIA3\\SUB\\X.LOG",   "ELOVIA\\*.LOG", "ELOVIA3\\",
                                    "ELOVIA3\\..",           "C:ELOVIA3\\FORA.TXT", "ELOVIA3\\D:FORA.TXT"};
        // Accepted entries act case-insensitively and also accept forward slashes and blanks in
        // names. A folder named exactly, or matched by a pattern, is skipped. A missing name or a
        // pattern with no match is passed over silently.
        limpar(QStringList{"ELOVIA3\\PASTA.TXT", "ELOVIA3\\*.LOG", "ELOVIA3\\AUSENTE.TXT", "ELOVIA3\\*.XYZ"} + recusadas +
                   QStringList{"elovia3/nomeado.txt", "ELOVIA3\\COM BRANCO.FRM"},
               QStringLiteral("C:\\"));

        for (const char* nome : {"ELOVIA3/A.LOG", "ELOVIA3/b.log", "ELOVIA3/NOMEADO.TXT", "ELOVIA3/COM BRANCO.FRM"})
            QVERIFY2(!QFile::exists(inst.unidade.caminho(QLatin1String(nome))), nome);
        for (const char* nome : {"ELOVIA3/FICA.TXT", "ELOVIA3/SUB/X.LOG", "FORA.TXT", "ELOVIA/FORA.LOG", "ELOVIA3/PASTA.LOG",
                                 "ELOVIA3/PASTA.TXT"})
            QVERIFY2(QFile::exists(inst.unidade.caminho(QLatin1String(nome))), nome);
        const QStringList linhas = inst.errosRegistrados();
        // Only the refused entries are logged; missing files and empty matches add no line.
        QCOMPARE(linhas.size(), recusadas.size());
        for (int i = 0; i < recusadas.size(); ++i) {
            QVERIFY2(linhas[i].startsWith(QStringLiteral("52 - ")), qPrintable(linhas[i]));
            QVERIFY2(linhas[i].endsWith(recusadas[i]), qPrintable(linhas[i]));
        }
    }

    void nomes_data() {
        QTest::addColumn<Pacote>("pacote");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("nome");
        // The name is the folder, then the day, month and two-digit year, two digits each, then PT
        // for a full package or NET_PT for a network one.
        QTest::newRow("completo") << Pacote::Completo << QDate(2007, 12, 25) << "C:\\ELOVIA\\TRANSPORTE\\251207PT";
        QTest::newRow("rede, dia e mês com zero") << Pacote::Rede << QDate(2000, 1, 5) << "C:\\ELOVIA\\TRANSPORTE\\050100NET_PT";
    }
    void nomes() {
        QFETCH(Pacote, pacote);
        QFETCH(QDate, data);
        QFETCH(QString, nome);
        QCOMPARE(nomeBase(pacote, QStringLiteral("C:\\ELOVIA\\TRANSPORTE\\"), data), nome);
    }

    void codigos_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<std::optional<Pacote>>("pacote");
        // Matching ignores case. VUK asks for a full package; VUKDOR or DORVUK asks for a network
        // one. The whole text must match, with no trimming, so blanks or extra letters give no
        // package.
        QTest::newRow("VUK") << "VUK" << std::optional(Pacote::Completo);
        QTest::newRow("vuk") << "vuk" << std::optional(Pacote::Completo);
        QTest::newRow("VuKdOr") << "VuKdOr" << std::optional(Pacote::Rede);
        QTest::newRow("dorvuk") << "dorvuk" << std::optional(Pacote::Rede);
        QTest::newRow("branco antes") << " VUK" << std::optional<Pacote>();
        QTest::newRow("branco depois") << "VUKDOR " << std::optional<Pacote>();
        QTest::newRow("mais letras") << "VUKX" << std::optional<Pacote>();
        QTest::newRow("dentro de outro texto") << "XDORVUK" << std::optional<Pacote>();
    }
    void codigos() {
        QFETCH(QString, digitado);
        QFETCH(std::optional<Pacote>, pacote);
        QCOMPARE(pacotePedido(digitado, DadosInstalacao()), pacote);
    }

    void dadosDaInstalacao() {
        teste::UnidadeTeste unidade;
        const QString arquivo = QStringLiteral("C:\\TRANSPORTE.INI");
        // A missing file gives the defaults: this program's own project, the usual patterns.
        const DadosTransporte padrao = DadosTransporte::ler(arquivo);
        QCOMPARE(padrao.projetos, QStringList{QStringLiteral("PAINEL")});
        QCOMPARE(padrao.limpeza.size(), 7);
        QVERIFY(padrao.programa.isEmpty());

        DadosTransporte d;
        // Long lists and names with blanks and accents must survive writing and reading back.
        for (int i = 1; i <= 411; ++i)
            d.limpeza << QStringLiteral("ELOVIA3\\ARQUIVO %1.FRM").arg(i);
        d.projetos = {QStringLiteral("PAINEL"), QStringLiteral("ACADÊMICO")};
        d.projetosRede = QStringList(23, QStringLiteral("X"));
        d.programa = QStringLiteral("PAINEL.EXE");
        d.instalador = QStringLiteral("INSTALAR.EXE");
        d.planilha = QStringLiteral("MODELO.XLS");
        d.programaFinal = QStringLiteral("ELOVIA.EXE");
        d.gravar(arquivo);
        const DadosTransporte lido = DadosTransporte::ler(arquivo);
        QCOMPARE(lido.projetos, d.projetos);
        QCOMPARE(lido.projetosRede, d.projetosRede);
        QCOMPARE(lido.limpeza, d.limpeza);
        QCOMPARE(QStringList({lido.programa, lido.instalador, lido.planilha, lido.programaFinal}),
                 QStringList({d.programa, d.instalador, d.planilha, d.programaFinal}));

        // A list ends at its first missing key.
        QVERIFY(GravarIni(QStringLiteral("PROJETOS"), QStringLiteral("4"), QStringLiteral("DEPOIS"), arquivo));
        QCOMPARE(DadosTransporte::ler(arquivo).projetos, d.projetos);
    }

    void pacoteCompleto() {
        DadosTransporte dados;
        // The list holds a missing project, one outside the folder and a duplicate. None of these
        // stops packaging: FORA.VBP stays untouched, and P1 ends as a single rewrite.
        dados.projetos = {QStringLiteral("P1"), QStringLiteral("AUSENTE"), QStringLiteral("..\\FORA"), QStringLiteral("P2"),
                          QStringLiteral("P1")};
        dados.limpeza = {QStringLiteral("ELOVIA3\\*.LOG"), QStringLiteral("ELOVIA3\\VELHO.TXT")};
        dados.programa = QStringLiteral("PAINEL.EXE");
        dados.instalador = QStringLiteral("INSTALAR.EXE");
        dados.programaFinal = QStringLiteral("ELOVIA.EXE");
        InstalacaoTransporte inst(dados);
        inst.gravar(QStringLiteral("ELOVIA3/P1.VBP"), projeto(QStringLiteral("p1")));
        inst.gravar(QStringLiteral("ELOVIA3/P2.VBP"), projeto(QStringLiteral("p2")));
        inst.gravar(QStringLiteral("FORA.VBP"), projeto(QStringLiteral("fora")));
        inst.gravar(QStringLiteral("ELOVIA3/A.LOG"), "x");
        inst.gravar(QStringLiteral("ELOVIA3/VELHO.TXT"), "x");
        // After packaging SERVICO.DAD holds "0  " both when it held another count and, in
        // pacoteDeRede, when it was missing.
        inst.gravar(QStringLiteral("SERVICO.DAD"), "48 ");
        inst.abrirTabela();
        Acesso acesso(inst.estado, inst.plataforma);

        inst.digitar(acesso, QStringLiteral("vuk"));

        QVERIFY(inst.plataforma.encerrado);
        // Only the Compac form is shown, and no message.
        QCOMPARE(inst.plataforma.modais, QStringList{QStringLiteral("Compac")});
        QVERIFY(inst.plataforma.mensagens.empty());
        QVERIFY(inst.entrega);
        // While the builder runs, the login shows AGUARDE... and reports itself busy.
        QCOMPARE(inst.entrega->legenda, QStringLiteral("AGUARDE..."));
        QVERIFY(inst.entrega->ocupado);
        // Mode 1 goes with the full package.
        QCOMPARE(inst.entrega->modoTransporte, 1);
        // The base name takes its digits from the date of the fake platform's clock.
        QCOMPARE(inst.entrega->nomeBase, QStringLiteral("C:\\ELOVIA\\TRANSPORTE\\111224PT"));
        // The transport folder is created when it does not exist.
        QVERIFY(QFileInfo(inst.unidade.caminho(QStringLiteral("ELOVIA/TRANSPORTE"))).isDir());
        const QString p = QStringLiteral("C:\\ELOVIA3\\");
        // The list holds the program, the fixed patterns of the program folder, an empty entry,
        // and then the final program.
        QCOMPARE(inst.entrega->linhas,
                 QStringList({p + "PAINEL.EXE", p + "X*.MDB", p + "INSTALAR.EXE", p + "*.REG", p + "*.BAS", p + "*.FRM",
                              p + "*.FRX", p + "*.VBP", p + "*.VBW", p + "*.BAT", p + "*.WAV", p + "*.DLL", p + "*.TTF",
                              p + "*.RPT", p + "*.DOC", p + "*.DAD", p + "*.ICO", p + "*.JPG", p + "*.OCX",
                              p + "IMPRESSOS\\*.*", QString(), p + "ELOVIA.EXE"}));

        for (const char* nome : {"ELOVIA3/P1.VBP", "ELOVIA3/P2.VBP"})
            QVERIFY2(inst.bytes(QLatin1String(nome)).contains("#5.1#0; CRYSTL32.OCX\r\n"), nome);
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/P1.VBP")),
                 QByteArray("Form=P.FRM\r\nObject={0}#5.1#0; CRYSTL32.OCX\r\nName=\"p1\"\r\n"));
        QCOMPARE(inst.bytes(QStringLiteral("FORA.VBP")), projeto(QStringLiteral("fora")));
        QCOMPARE(inst.bytes(QStringLiteral("SERVICO.DAD")), QByteArray("0  "));
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/A.LOG")), Ausente);
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/VELHO.TXT")), Ausente);
        // One error line is logged, with the same code 52 as the refused clean-up entries.
        QCOMPARE(inst.errosRegistrados().size(), 1);
        QVERIFY(inst.errosRegistrados()[0].startsWith(QStringLiteral("52 - ")));
    }

    void pacoteDeRede() {
        DadosTransporte dados;
        dados.projetos = {QStringLiteral("SO_COMPLETO")};
        // Only the network projects are rewritten, in capitals; the full-package project stays as
        // written.
        dados.projetosRede = {QStringLiteral("P1"), QStringLiteral("P2")};
        dados.programa = QStringLiteral("PAINEL.EXE");
        InstalacaoTransporte inst(dados);
        inst.gravar(QStringLiteral("ELOVIA3/P1.VBP"), projeto(QStringLiteral("p1")));
        // A project without the control line and ending in a lone CR is still capitalised and
        // given CRLF endings.
        inst.gravar(QStringLiteral("ELOVIA3/P2.VBP"), "Name=\"sem controle\"\r\nx\r");
        inst.gravar(QStringLiteral("ELOVIA3/SO_COMPLETO.VBP"), projeto(QStringLiteral("só")));
        inst.gravar(QStringLiteral("ELOVIA3/A.LOG"), "x");
        QVERIFY(QDir().mkpath(inst.unidade.caminho(QStringLiteral("ELOVIA/TRANSPORTE"))));
        // Today's archive of an earlier package stays until the archive builder has a whole new one.
        inst.gravar(QStringLiteral("ELOVIA/TRANSPORTE/111224NET_PT.ZIP"), "z");
        inst.abrirTabela();
        Acesso acesso(inst.estado, inst.plataforma);

        inst.digitar(acesso, QStringLiteral("DORVUK"));

        QVERIFY(inst.entrega);
        QCOMPARE(inst.entrega->nomeBase, QStringLiteral("C:\\ELOVIA\\TRANSPORTE\\111224NET_PT"));
        const QString p = QStringLiteral("C:\\ELOVIA3\\");
        QCOMPARE(inst.entrega->linhas, QStringList({p + "PAINEL.EXE", QString(), p + "*.BAS", p + "*.FRM", p + "*.FRX",
                                                    p + "*.VBP", p + "*.VBW", p + "X*.MDB"}));
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/P1.VBP")),
                 QByteArray("FORM=P.FRM\r\nOBJECT={0}#5.1#0; CRYSTL32.OCX\r\nNAME=\"P1\"\r\n"));
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/P2.VBP")), QByteArray("NAME=\"SEM CONTROLE\"\r\nX\r\n"));
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/SO_COMPLETO.VBP")), projeto(QStringLiteral("só")));
        // The earlier archive was still present when the builder was shown.
        QCOMPARE(inst.entrega->arquivoAnterior, QByteArray("z"));
        QCOMPARE(inst.bytes(QStringLiteral("ELOVIA3/A.LOG")), QByteArray("x"));  // no clean-up
        QCOMPARE(inst.bytes(QStringLiteral("SERVICO.DAD")), QByteArray("0  "));
    }

    // An installation reached through a network path has no transport folder: the archive goes to
    // the program folder, and the error log says so.
    void semPastaDeTransporte() {
        InstalacaoTransporte inst;
        inst.estado.PastaTransporte.clear();
        inst.abrirTabela();
        Acesso acesso(inst.estado, inst.plataforma);
        inst.digitar(acesso, QStringLiteral("VUK"));
        QVERIFY(inst.entrega);
        // The base name falls back to the program folder, and the log names that folder.
        QCOMPARE(inst.entrega->nomeBase, QStringLiteral("C:\\ELOVIA3\\111224PT"));
        const QStringList linhas = inst.errosRegistrados();
        QCOMPARE(linhas.size(), 1);
        QVERIFY2(linhas[0].contains(QStringLiteral("C:\\ELOVIA3\\")), qPrintable(linhas[0]));
    }

    // While the archive builder works, the login may still receive presses: none starts anything.
    void segundoOkNaoIniciaNada() {
        InstalacaoTransporte inst;
        // An operator with code 1111 and permission for program 3, so a later press of 1111 could
        // launch a program if presses were not ignored.
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), {{QStringLiteral("PROGRAMA3"), Valor(1)}});
        inst.abrirTabela();
        inst.estado.ProgramaEscolhido = QStringLiteral("DISCIPLINAS.EXE");
        inst.estado.NumeroPrograma = QStringLiteral("3");
        Acesso acesso(inst.estado, inst.plataforma);
        int redesenhos = 0;
        acesso.redesenhar = [&] { ++redesenhos; };
        // Presses made while the builder is shown: package codes, an operator code, an empty code
        // and another text.
        inst.plataforma.formularios[QStringLiteral("Compac")] = [&] {
            for (const char* codigo : {"VUK", "VUKDOR", "1111", "", "QUIBEX"})
                acesso.ok(QLatin1String(codigo));
        };
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, acesso.ok(QStringLiteral("VUK")));
        QCOMPARE(inst.plataforma.modais, QStringList{QStringLiteral("Compac")});
        QVERIFY(inst.plataforma.processos.empty());
        QVERIFY(inst.plataforma.mensagens.empty());
        QVERIFY(!acesso.fechado());
        // Only the first press redraws; none of the later ones opens a form, starts a process,
        // shows a message or closes the login.
        QCOMPARE(redesenhos, 1);
    }

    // With blanks around it the code goes on to the master password (compared trimmed) and the
    // operators (compared as typed).
    void codigoComBrancosNaoEmpacota() {
        InstalacaoTransporte inst;
        // This operator's code ends in a blank, so it differs from the package code VUK.
        inst.operador(QStringLiteral("ANA"), QStringLiteral("VUK "), {{QStringLiteral("PROGRAMA3"), Valor(1)}});
        inst.abrirTabela();
        inst.senhaMaster(QStringLiteral("DORVUK"));
        inst.estado.ProgramaEscolhido = QStringLiteral("DISCIPLINAS.EXE");
        inst.estado.NumeroPrograma = QStringLiteral("3");
        Acesso acesso(inst.estado, inst.plataforma);
        // With a leading blank this is not a package code, but trimmed it matches the master
        // password and opens the Gerente form.
        acesso.ok(QStringLiteral(" DORVUK"));
        QCOMPARE(inst.plataforma.modais, QStringList{QStringLiteral("Gerente")});
        // A fresh Acesso with "VUK " matches the operator as typed, starts one process and ends
        // the program; no package is built, so SERVICO.DAD stays missing.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, Acesso(inst.estado, inst.plataforma).ok(QStringLiteral("VUK ")));
        QCOMPARE(inst.plataforma.processos.size(), size_t(1));
        QCOMPARE(inst.plataforma.modais, QStringList{QStringLiteral("Gerente")});
        QCOMPARE(inst.bytes(QStringLiteral("SERVICO.DAD")), Ausente);
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TesteTransporte)
#include "tst_transporte.moc"
