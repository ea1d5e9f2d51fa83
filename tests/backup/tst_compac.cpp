/*
 * Tests the archive builder Compac and its free helpers. These are the closing message chosen from
 * a result, activation that builds the request from the state, progress text parsed from status
 * lines, the end of a run with its error log and program exit, and full runs over the zip engine.
 * Maquina prepares the drive and state. The calls go in order: ativar, then compactar on its
 * request, then concluir with the result, as executar does. PlataformaTeste records message boxes
 * and throws ProgramaEncerrado where the program would end.
 */
#include "archive/status_zip.h"
#include "backup/compac.h"
#include "plataforma_teste.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace painel;
using namespace painel::backup;
using teste::PlataformaTeste;
using teste::ProgramaEncerrado;

Q_DECLARE_METATYPE(painel::backup::ModoCompac)
Q_DECLARE_METATYPE(painel::Icone)

namespace {

// The critical warning expected when a backup is not written. Manual and automatic runs both use
// it.
const QString AvisoFalhaBackup =
    "ATENÇÃO, BACKUP NÃO REALIZADO, VERIFIQUE O CAMINHO DO BACKUP NA CONFIGURAÇÃO DO ELOVIA OU SE O MICRO QUE "
    "ARMAZENA O BACKUP ESTÁ LIGADO, CONECTADO E COMPARTILHADO NA REDE INTERNA.";

// A written result counts 5 files and an unwritten one 0. None of the expected texts includes that
// count, so only zero versus non-zero matters.
ResultadoBackup resultado(bool gravado, int omitidos, QList<painel::backup::FalhaBackup> falhas = {}) {
    ResultadoBackup r;
    r.gravado = gravado;
    r.arquivos = gravado ? 5 : 0;
    r.omitidos = omitidos;
    r.falhas = std::move(falhas);
    return r;
}

// The names an archive holds, as an independent reader lists them.
QStringList nomesNoZip(const QString& zip) {
    QProcess p;
    // -Z1 prints only entry names, one per line. SkipEmptyParts drops the empty piece after the
    // final newline.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    // If unzip is absent or times out, the output is empty and the comparison that uses it fails.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class TesteCompac : public QObject {
    Q_OBJECT

    // C:\ELOVIA with its error log, the program folder C:\ELOVIA3 with two files, the backup folder
    // C:\BACKUP.
    struct Maquina {
        teste::UnidadeTeste unidade;
        Estado estado;
        PlataformaTeste plataforma;

        // The log starts with one line, so tests can see that new entries are appended after it.
        // The archive name is kept both without extension (txtArqCompactado) and with it
        // (ArquivoZip).
        Maquina() {
            QDir().mkpath(unidade.caminho("ELOVIA"));
            QDir().mkpath(unidade.caminho("ELOVIA3"));
            QDir().mkpath(unidade.caminho("BACKUP"));
            unidade.gravarBytes("ELOVIA/erros.txt", "inicio em 11/12/2024 19:15:02\r\n");
            unidade.gravarBytes("ELOVIA3/MSDOS7.MDB", QByteArray(5000, 'x'));
            unidade.gravarBytes("ELOVIA3/LEIAME.TXT", "leia-me");
            estado.Compac.List1 = {"C:\\ELOVIA3\\*.*"};
            estado.Compac.txtArqCompactado = "C:\\BACKUP\\QUARTA";
            estado.ArquivoZip = "C:\\BACKUP\\QUARTA.ZIP";
        }
        // Activation, the run on this thread, the end: what the window does, without it.
        void executar(Compac& compac) { compac.concluir(compactar(compac.ativar())); }
    };

private slots:
    void avisoFinal_data() {
        QTest::addColumn<ModoCompac>("modo");
        QTest::addColumn<bool>("gravado");
        QTest::addColumn<int>("omitidos");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("discoCheioEm");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Icone>("icone");
        const auto backup = ModoCompac::Backup;
        const auto transporte = ModoCompac::Transporte;
        const QString zip = "D:\\BACKUP\\QUARTA.ZIP";
        const QString nada;
        QTest::newRow("backup completo") << backup << true << 0 << false << nada << nada << "Backup Concluído." << Icone::Informacao;
        // An automatic backup that completes shows nothing: empty text and no icon.
        QTest::newRow("backup automático completo: sem mensagem") << backup << true << 0 << true << nada << nada << "" << Icone::Nenhum;
        QTest::newRow("backup não gravado") << backup << false << 0 << false << nada << nada << AvisoFalhaBackup << Icone::Critico;
        QTest::newRow("backup automático não gravado")
            << backup << false << 0 << true << nada << nada << AvisoFalhaBackup << Icone::Critico;
        // Files left out give a warning that names the archive, uses the plural and points to the
        // log. With `anterior` empty, no sentence about an earlier archive is added.
        QTest::newRow("backup com arquivos de fora, o primeiro com este nome")
            << backup << true << 3 << false << nada << nada
            << "Backup " + zip + " feito, mas 3 arquivos ficaram de fora (veja C:\\ELOVIA\\ERROS.TXT)." << Icone::Exclamacao;
        // One file gives the singular "arquivo ficou". Unlike a complete run, an automatic run
        // still shows this warning and adds where the earlier archive was kept.
        QTest::newRow("backup automático com um arquivo de fora também avisa e diz onde ficou o anterior")
            << backup << true << 1 << true << "D:\\BACKUP\\QUARTA.ANTERIOR.ZIP" << nada
            << "Backup " + zip + " feito, mas 1 arquivo ficou de fora (veja C:\\ELOVIA\\ERROS.TXT). O anterior foi mantido em "
               "D:\\BACKUP\\QUARTA.ANTERIOR.ZIP."
            << Icone::Exclamacao;
        // A non-empty discoCheioEm replaces the general failure text with one that names the full
        // folder.
        QTest::newRow("disco cheio") << backup << false << 0 << false << nada << "D:\\BACKUP"
                                     << "Disco cheio em D:\\BACKUP: o backup anterior foi mantido." << Icone::Critico;
        // In transport mode the automatic flag changes nothing: a complete run still shows its
        // message.
        QTest::newRow("transporte completo, o parâmetro 84 não conta")
            << transporte << true << 0 << true << nada << nada << "Transporte " + zip + " concluído." << Icone::Informacao;
        // A failed transport appends the archive path to its warning instead of using the backup
        // warning.
        QTest::newRow("transporte não gravado")
            << transporte << false << 0 << false << nada << nada << "ATENÇÃO, NÃO REALIZADO, VERIFIQUE: " + zip << Icone::Critico;
        QTest::newRow("transporte com arquivos de fora")
            << transporte << true << 2 << false << "D:\\BACKUP\\QUARTA.ANTERIOR.ZIP" << nada
            << "Transporte " + zip + " feito, mas 2 arquivos ficaram de fora (veja C:\\ELOVIA\\ERROS.TXT). O anterior foi "
               "mantido em D:\\BACKUP\\QUARTA.ANTERIOR.ZIP."
            << Icone::Exclamacao;
    }
    void avisoFinal() {
        QFETCH(ModoCompac, modo);
        QFETCH(bool, gravado);
        QFETCH(int, omitidos);
        QFETCH(bool, automatico);
        QFETCH(QString, anterior);
        QFETCH(QString, discoCheioEm);
        QFETCH(QString, texto);
        QFETCH(Icone, icone);
        ResultadoBackup r = resultado(gravado, omitidos);
        r.anterior = anterior;
        r.discoCheioEm = discoCheioEm;
        // The path passed is on D:, not the machine's C: paths, so the expected texts prove the
        // function uses its argument.
        const AvisoFinal aviso = backup::avisoFinal(modo, "D:\\BACKUP\\QUARTA.ZIP", r, automatico);
        QCOMPARE(aviso.texto, texto);
        QCOMPARE(aviso.icone, icone);
    }

    void ativacaoPorModo_data() {
        QTest::addColumn<int>("modoTransporte");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<bool>("rotulos");
        // Only ModoTransporte 1 selects transport. Both 0 and 2 give the backup caption with
        // labels shown.
        QTest::newRow("backup: valor de partida") << 0 << "BACKUP" << true;
        QTest::newRow("outro valor também é backup") << 2 << "BACKUP" << true;
        // The transport caption carries ArquivoZip, and the labels are hidden.
        QTest::newRow("transporte") << 1 << "TRANSPORTE EM C:\\BACKUP\\QUARTA.ZIP" << false;
    }
    void ativacaoPorModo() {
        QFETCH(int, modoTransporte);
        QFETCH(QString, legenda);
        QFETCH(bool, rotulos);
        Maquina m;
        m.estado.ModoTransporte = modoTransporte;
        // The blank second entry shows that the request takes the list as it is: padroes must
        // equal List1 with the blank still in it.
        m.estado.Compac.List1 = {"C:\\ELOVIA3\\*.*", "  ", "C:\\ELOVIA3\\E3BASICO\\*.*"};
        Compac compac(m.estado, m.plataforma);
        // Progress stays hidden until activation.
        QVERIFY(!compac.progressoVisivel());

        const PedidoBackup pedido = compac.ativar();

        QCOMPARE(compac.legenda(), legenda);
        QCOMPARE(compac.rotulosVisiveis(), rotulos);
        QVERIFY(compac.progressoVisivel());
        QCOMPARE(pedido.padroes, m.estado.Compac.List1);
        // The request's archive is ArquivoZip, with extension.
        QCOMPARE(pedido.arquivo, "C:\\BACKUP\\QUARTA.ZIP");
    }

    void progresso() {
        Maquina m;
        Compac compac(m.estado, m.plataforma);
        compac.ativar();
        // The progress text uses only the action word, the path and the last number as a
        // percentage, giving "Zipando D:\DADOS\ARQUIVO.MDB -> 45%".
        const QString status = montarStatus(acoes::Zipando, 2, "D:\\DADOS\\ARQUIVO.MDB", 9, 1000, 45);
        compac.status(status);
        QCOMPARE(compac.textoProgresso(), "Zipando D:\\DADOS\\ARQUIVO.MDB -> 45%");
        QCOMPARE(compac.statusZip(), status);
        compac.status("||||");  // fewer than seven fields, an unknown action
        // The fallback shows the unknown-action marker, an empty path (hence two spaces before the
        // arrow) and 0%.
        QCOMPARE(compac.textoProgresso(), "-=Desconhecido=-  -> 0%");
    }

    // The end of a run: its message, the error log, and closing the form or ending the program.
    void conclusao_data() {
        QTest::addColumn<bool>("gravado");
        QTest::addColumn<QString>("parametro84");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("encerra");
        QTest::newRow("gravado") << true << "N" << "Backup Concluído." << false;
        // A lower-case "s" in parameter 84 still marks an automatic run, so a written backup shows
        // no message.
        QTest::newRow("gravado, backup automático 's'") << true << "s" << "" << false;
        // A leading blank stops the value matching, so the run is not automatic and the message is
        // shown.
        QTest::newRow("gravado, 84 com brancos não é automático") << true << " S" << "Backup Concluído." << false;
        // An unwritten backup ends the program even when the run is automatic.
        QTest::newRow("não gravado") << false << "S" << AvisoFalhaBackup << true;
    }
    void conclusao() {
        QFETCH(bool, gravado);
        QFETCH(QString, parametro84);
        QFETCH(QString, mensagem);
        QFETCH(bool, encerra);
        Maquina m;
        // The drive must be usable before any C: path is resolved through it.
        QVERIFY(m.unidade.valida());
        m.estado.ParametrosAvancados[84] = Valor(parametro84);
        Compac compac(m.estado, m.plataforma);
        compac.ativar();
        // A status line is set first, so the check below proves that concluir clears the progress
        // text.
        compac.status(montarStatus(acoes::Zipado, 1, "C:\\ELOVIA3\\X", 1, 1, 100));
        // The failure text has blanks on both sides. The log line must come out trimmed, with the
        // number in front: "76 - Caminho não encontrado: C:\ELOVIA3\NOTALUNO\*.*".
        const ResultadoBackup r = resultado(gravado, 0, {{76, "  Caminho não encontrado: C:\\ELOVIA3\\NOTALUNO\\*.* "}});

        // Ending the program surfaces as ProgramaEncerrado from the test platform, so in that case
        // concluir does not return normally.
        if (encerra)
            QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, compac.concluir(r));
        else
            compac.concluir(r);

        QCOMPARE(m.plataforma.encerrado, encerra);
        // The form is closed only on the path where the program goes on.
        QCOMPARE(compac.fechado(), !encerra);
        QCOMPARE(compac.textoProgresso(), "");
        QCOMPARE(m.plataforma.textosMostrados(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        for (const auto& caixa : m.plataforma.mensagens)
            QCOMPARE(caixa.titulo, "Corvana Sistemas");
        // Failures are appended to the log whether or not the archive was written, after the
        // existing first line.
        QCOMPARE(texto::lerLinhas("C:\\ELOVIA\\ERROS.TXT"),
                 (QStringList{"inicio em 11/12/2024 19:15:02", "76 - Caminho não encontrado: C:\\ELOVIA3\\NOTALUNO\\*.*"}));
    }

    void registroSemPastaLocalNaoFalha() {
        teste::UnidadeTeste unidade;  // no C:\ELOVIA
        QVERIFY(unidade.valida());
        // With no local folder, logging the failures must neither throw nor create that folder.
        registrarFalhas(resultado(false, 0, {{61, "Disco cheio"}, {70, "Permissão negada"}}));
        QVERIFY(!QFileInfo::exists(unidade.caminho("ELOVIA")));
    }

    // The whole builder over the engine, in both modes.
    void backupDeVerdade_data() {
        QTest::addColumn<int>("modoTransporte");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("backup") << 0 << "Backup Concluído.";
        QTest::newRow("transporte") << 1 << "Transporte C:\\BACKUP\\QUARTA.ZIP concluído.";
    }
    void backupDeVerdade() {
        QFETCH(int, modoTransporte);
        QFETCH(QString, mensagem);
        Maquina m;
        m.estado.ModoTransporte = modoTransporte;
        // A pattern for a folder that does not exist adds no entry and, as checked below, no log
        // line.
        m.estado.Compac.List1 << "C:\\ELOVIA3\\NADA\\*.*";  // a folder that is not there
        Compac compac(m.estado, m.plataforma);

        m.executar(compac);

        QCOMPARE(m.plataforma.textosMostrados(), QStringList{mensagem});
        QVERIFY(compac.fechado());
        // Entry names are relative to the drive root, with no drive letter, and the run must not
        // add the error log itself.
        QCOMPARE(nomesNoZip(m.unidade.caminho("BACKUP/QUARTA.ZIP")),
                 (QStringList{"ELOVIA3/LEIAME.TXT", "ELOVIA3/MSDOS7.MDB"}));
        // a folder that is not there holds nothing: no failing step
        QCOMPARE(m.unidade.bytesDe("ELOVIA/erros.txt"), QByteArray("inicio em 11/12/2024 19:15:02\r\n"));
    }

    // Nothing to archive is a failed backup, even with last week's archive of that name in place,
    // and that archive is kept as it was.
    void nadaParaArquivarMantemOAnterior() {
        Maquina m;
        // An archive of the same name already exists, so the test can see whether a failed run
        // touches it.
        m.unidade.gravarBytes("BACKUP/QUARTA.ZIP", "semana passada");
        // Patterns that are empty or all blanks leave nothing to archive.
        m.estado.Compac.List1 = {"", "   "};
        Compac compac(m.estado, m.plataforma);

        // Nothing archived counts as not written, so the program ends.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, m.executar(compac));

        QCOMPARE(m.plataforma.textosMostrados(), QStringList(AvisoFalhaBackup));
        QCOMPARE(m.plataforma.mensagens.front().icone, Icone::Critico);
        // The earlier archive keeps its bytes.
        QCOMPARE(m.unidade.bytesDe("BACKUP/QUARTA.ZIP"), "semana passada");
    }

    // Threads that cannot start: the library message, then the run's own end; the program ends
    // as after any backup that was not made.
    void bibliotecaQueNaoIniciaAvisaEEncerra() {
        Maquina m;
        Compac compac(m.estado, m.plataforma);
        compac.ativar();
        // inicializacaoFalhou marks a run whose threads never started.
        ResultadoBackup r = resultado(false, 0, {{75, "Erro inicializando bibliotecas ZIP"}});
        r.inicializacaoFalhou = true;
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, compac.concluir(r));
        // The library's own message comes first, under the title checked next, and the usual
        // failure warning follows.
        QCOMPARE(m.plataforma.textosMostrados(), (QStringList{"Erro inicializando bibliotecas ZIP", AvisoFalhaBackup}));
        QCOMPARE(m.plataforma.mensagens.front().titulo, "PAINEL");
    }
};

QTEST_GUILESS_MAIN(TesteCompac)
#include "tst_compac.moc"
