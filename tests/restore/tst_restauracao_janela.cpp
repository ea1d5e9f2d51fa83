/*
 * Tests the restore window end to end on a test drive. initTestCase builds an installation with
 * two SQLite databases and one plain file, archives it twice with compactar so each archive holds
 * different database values, and adds a file that is not an archive. Each test then changes the
 * installation, opens JanelaRestauracao on the backup and installation folders, picks and verifies
 * an archive, chooses a scope and answers the question box through Resposta, and checks the
 * summary, the progress bar and the bytes on disk. All slots share one drive and run in
 * declaration order, so each one resets the values it relies on, and retrato snapshots the whole
 * drive to prove that a refused restore changed nothing.
 */
#include "archive/motor_backup.h"
#include "platform/erro.h"
#include "restore/restauracao_janela.h"
#include "unidade_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

using namespace painel;
using namespace painel::backup;

namespace {

// Opens or creates the database at `host` and runs `sql`, which may hold several statements
// separated by semicolons. Any result other than SQLITE_OK fails the calling test.
void executarSql(const QString& host, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Reads column x of the first row of table t without write access. When the table has no row, the
// result is an empty string; for example, after initTestCase ARQUIVO.MDB gives "novo" and
// MSDOS7.MDB gives "velho".
QString valor(const QString& host) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(host).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &st, nullptr);
    const QString v = sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : QString();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Answers the next question box the window shows with `botao`, keeping its text; a box that never
// comes leaves `texto` empty.
class Resposta {
public:
    // Polls every 10 ms for a modal QMessageBox. The window's question blocks the click that opens
    // it, so the object must be built before that click: its timer then fires inside the box's own
    // event loop.
    explicit Resposta(QMessageBox::StandardButton botao) {
        relogio_.setInterval(10);
        QObject::connect(&relogio_, &QTimer::timeout, [this, botao] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa)
                return;
            // Stops at the first box found, so only one box is ever answered and texto keeps that
            // box's text.
            relogio_.stop();
            texto = caixa->text();
            caixa->button(botao)->click();
        });
        relogio_.start();
    }
    // Stays empty until a box is answered, which lets a test tell "no question was asked" apart
    // from any real question.
    QString texto;

private:
    // Owned by value, so polling ends when the Resposta goes out of scope at the end of the test.
    QTimer relogio_;
};

// Every file below `pasta` with its bytes.
QMap<QString, QByteArray> retrato(const QString& pasta) {
    // Keys are full paths, so comparing two snapshots catches files that were added, removed or
    // changed in content.
    QMap<QString, QByteArray> r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        r[f.fileName()] = f.readAll();
    }
    return r;
}

}  // namespace

class TesteJanelaRestauracao : public QObject {
    Q_OBJECT

    teste::UnidadeTeste unidade_;
    // The school database restored in every scope; operacoes() is the second database, below
    // E3BASICO.
    QString banco() const { return unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB")); }
    QString operacoes() const { return unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB")); }

    // The window with VELHO.ZIP verified and the scope `escopo` chosen.
    std::unique_ptr<JanelaRestauracao> verificada(const QString& escopo) {
        // Backup and installation folders are given in drive-letter form, as the window receives
        // them in use.
        auto janela = std::make_unique<JanelaRestauracao>(QStringLiteral("C:\\BACKUP"), QStringLiteral("C:\\ELOVIA3"));
        janela->show();
        janela->arquivos()->setCurrentItem(janela->arquivos()->findItems(QStringLiteral("VELHO.ZIP"), Qt::MatchExactly).value(0));
        janela->botaoVerificar()->click();
        // QTRY_VERIFY leaves the enclosing function with a bare return, which a function returning
        // unique_ptr cannot do, so the check runs inside a void lambda. The replaced-files list is
        // filled only after verification succeeds.
        [&] { QTRY_VERIFY(janela->botaoVerificar()->isEnabled() && janela->substituidos()->topLevelItemCount() > 0); }();
        // findText gives -1 for a scope the window does not offer, which leaves no scope chosen
        // instead of keeping the current one.
        janela->escopo()->setCurrentIndex(janela->escopo()->findText(escopo));
        return janela;
    }

    // Archives the school folder and E3BASICO into the backup folder, then sets the archive's
    // modification time. The window orders its list by that time, so the fixed times make the
    // order of VELHO.ZIP and NOVO.ZIP certain.
    void arquivar(const QString& nome, const QDateTime& quando) {
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\*.*"), QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\") + nome;
        QVERIFY(compactar(pedido).gravado);
        QFile f(unidade_.caminho(QStringLiteral("BACKUP/") + nome));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }

private slots:
    // Order matters: VELHO.ZIP is taken while both databases hold "velho"; only ARQUIVO.MDB is
    // then changed to "novo" before NOVO.ZIP is taken. Restoring VELHO.ZIP therefore brings
    // "velho" back to both databases.
    void initTestCase() {
        QVERIFY(unidade_.valida());
        QDir().mkpath(unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO")));
        QDir().mkpath(unidade_.caminho(QStringLiteral("BACKUP")));
        unidade_.gravarBytes(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD"), "ESCOLA1\r\n");
        executarSql(banco(), "CREATE TABLE t(x); INSERT INTO t VALUES('velho')");
        executarSql(operacoes(), "CREATE TABLE t(x); INSERT INTO t VALUES('velho')");
        arquivar(QStringLiteral("VELHO.ZIP"), QDateTime(QDate(2026, 1, 2), QTime(22, 0)));
        executarSql(banco(), "UPDATE t SET x = 'novo'");
        arquivar(QStringLiteral("NOVO.ZIP"), QDateTime(QDate(2026, 1, 3), QTime(22, 0)));
        // Written last with the current time, so it is the newest entry, listed first and chosen
        // when the window opens.
        unidade_.gravarBytes(QStringLiteral("BACKUP/ESTRAGADO.ZIP"), "isto não é um zip");
    }

    // Newest first; the chosen one verified, what it replaces listed, restored with a summary.
    void escolheVerificaERestaura() {
        // Both databases differ from VELHO.ZIP and INICIO.DAD is gone. Of the three archived
        // files, two replace existing ones and one fills a gap, which gives "3 arquivos
        // restaurados; 2 anteriores".
        executarSql(banco(), "UPDATE t SET x = 'mudado'");
        executarSql(operacoes(), "UPDATE t SET x = 'mudado'");
        QVERIFY(QFile::remove(unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD"))));
        JanelaRestauracao janela(QStringLiteral("C:\\BACKUP"), QStringLiteral("C:\\ELOVIA3"));
        janela.show();
        // Two archives and the broken file; the backup folder holds nothing else.
        QCOMPARE(janela.arquivos()->topLevelItemCount(), 3);
        QCOMPARE(janela.arquivos()->currentItem()->text(0), QStringLiteral("ESTRAGADO.ZIP"));
        QCOMPARE(janela.arquivos()->topLevelItem(1)->text(0), QStringLiteral("NOVO.ZIP"));
        QCOMPARE(janela.arquivos()->topLevelItem(2)->text(0), QStringLiteral("VELHO.ZIP"));
        QCOMPARE(janela.arquivos()->topLevelItem(2)->text(3), QStringLiteral("ESCOLA1"));  // the schools it holds
        // The broken file has no schools to show; only verifying it reports the problem.
        QCOMPARE(janela.arquivos()->topLevelItem(0)->text(3), QString());  // not an archive: verifying says so
        // Restore stays off until the chosen archive has been verified without fault.
        QVERIFY(!janela.botaoRestaurar()->isEnabled());

        janela.botaoVerificar()->click();
        QTRY_VERIFY(janela.resumo()->text().startsWith(QStringLiteral("Arquivo recusado")));
        QVERIFY(!janela.botaoRestaurar()->isEnabled());

        // Choosing another entry discards the refusal and brings back the standing warning.
        janela.arquivos()->setCurrentItem(janela.arquivos()->topLevelItem(2));
        QCOMPARE(janela.resumo()->text(), QStringLiteral("As outras estações devem sair do sistema antes da restauração."));
        janela.botaoVerificar()->click();
        QTRY_VERIFY(janela.botaoRestaurar()->isEnabled());
        QCOMPARE(janela.barra()->value(), 100);  // the reading back moved the bar
        QVERIFY2(janela.resumo()->text().startsWith(QStringLiteral("Arquivo sem defeito: 3 arquivos a restaurar.")),
                 qPrintable(janela.resumo()->text()));
        // ARQUIVO.MDB, MSDOS7.MDB and INICIO.DAD; the missing file is listed too, marked as not
        // existing.
        QCOMPARE(janela.substituidos()->topLevelItemCount(), 3);
        const auto naoExiste = janela.substituidos()->findItems(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\INICIO.DAD"), Qt::MatchExactly);
        QCOMPARE(naoExiste.size(), 1);
        QCOMPARE(naoExiste[0]->text(2), QStringLiteral("não existe"));
        QCOMPARE(janela.escopo()->count(), 3);  // the whole installation, ESCOLA1, the databases checked
        // Verifying only reads the archive; the installation is untouched until restore is
        // confirmed.
        QCOMPARE(valor(banco()), QStringLiteral("mudado"));

        const Resposta sim(QMessageBox::Yes);
        // Records every value the bar takes, so the test can show that progress was reported
        // during the restore and not only at its end.
        QSignalSpy barra(janela.barra(), &QProgressBar::valueChanged);
        janela.botaoRestaurar()->click();
        QTRY_VERIFY(janela.resumo()->text().startsWith(QStringLiteral("Restauração concluída: 3 arquivos restaurados; 2 anteriores")));
        QVERIFY2(std::any_of(barra.cbegin(), barra.cend(), [](const QList<QVariant>& v) { return v[0].toInt() > 0 && v[0].toInt() < 100; }),
                 "the bar went from 0 to its end with nothing between");
        QVERIFY2(sim.texto.contains(QStringLiteral("Restaurar 3 arquivos deste backup? 2 arquivos instalados serão substituídos")),
                 qPrintable(sim.texto));
        QVERIFY(sim.texto.contains(QStringLiteral("As outras estações devem sair do sistema")));
        // The summary names the RESTAURACAO- folder where the two replaced files were kept.
        QVERIFY2(janela.resumo()->text().contains(QStringLiteral("RESTAURACAO-")), qPrintable(janela.resumo()->text()));
        QCOMPARE(janela.barra()->value(), 100);
        // Both databases are back to their archived values, and INICIO.DAD is recreated with its
        // archived bytes.
        QCOMPARE(valor(banco()), QStringLiteral("velho"));
        QCOMPARE(valor(operacoes()), QStringLiteral("velho"));
        QCOMPARE(unidade_.bytesDe(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD")), QByteArray("ESCOLA1\r\n"));
    }

    // "Não" at the question: no file changes, no emergency folder is made, nothing is logged.
    void naoNaPerguntaNadaMuda() {
        executarSql(banco(), "UPDATE t SET x = 'mudado'");
        QVERIFY(QFile::remove(unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD"))));
        // The snapshot is taken before the window exists, so it covers everything the window could
        // create, such as an emergency folder or a log.
        const auto antes = retrato(unidade_.caminho(QString()));
        auto janela = verificada(QStringLiteral("Toda a instalação"));
        QVERIFY(janela->botaoRestaurar()->isEnabled());
        const Resposta nao(QMessageBox::No);
        janela->botaoRestaurar()->click();
        // Checked right after the click with no waiting, because the click returns only once
        // Resposta has answered the box.
        QVERIFY(!nao.texto.isEmpty());
        QCOMPARE(janela->resumo()->text(), QStringLiteral("Restauração cancelada; nada foi alterado."));
        QVERIFY(janela->botaoVerificar()->isEnabled());  // no work was started
        // Destroying the window before the second snapshot means no work it started can still be
        // writing while the comparison runs.
        janela.reset();  // and none could still be running
        QCOMPARE(retrato(unidade_.caminho(QString())), antes);
    }

    // An archive of another installation (one below a folder): its schools are found below its
    // installation folder, its files listed where they go, and the question names both installations.
    void arquivoDeOutraInstalacao() {
        // Builds a second installation whose root is one folder deeper, and archives it with that
        // root recorded in raizes.instalacao.
        QVERIFY(QDir().mkpath(unidade_.caminho(QStringLiteral("Sistemas/Elovia3/ESCOLA7/E3BASICO"))));
        QVERIFY(QDir().mkpath(unidade_.caminho(QStringLiteral("OUTROS"))));
        unidade_.gravarBytes(QStringLiteral("Sistemas/Elovia3/ESCOLA7/E3BASICO/INICIO.DAD"), "ESCOLA7\r\n");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\Sistemas\\Elovia3\\ESCOLA7\\E3BASICO\\*.*")};
        pedido.raizes.instalacao = QStringLiteral("C:\\Sistemas\\Elovia3");
        pedido.arquivo = QStringLiteral("C:\\OUTROS\\SISTEMAS.ZIP");
        QVERIFY(compactar(pedido).gravado);
        const auto antes = retrato(unidade_.caminho(QString()));
        // Opened on OUTROS, so SISTEMAS.ZIP is the only entry and is chosen at once.
        JanelaRestauracao janela(QStringLiteral("C:\\OUTROS"), QStringLiteral("C:\\ELOVIA3"));
        janela.show();
        QCOMPARE(janela.arquivos()->currentItem()->text(3), QStringLiteral("ESCOLA7"));
        janela.botaoVerificar()->click();
        QTRY_VERIFY(janela.botaoRestaurar()->isEnabled());
        // The archived path below the other root is mapped onto the same school path below
        // C:\ELOVIA3.
        QCOMPARE(janela.substituidos()->topLevelItem(0)->text(0), QStringLiteral("C:\\ELOVIA3\\ESCOLA7\\E3BASICO\\INICIO.DAD"));
        // Answering No keeps the drive as it was, as the comparison with `antes` confirms.
        const Resposta nao(QMessageBox::No);
        janela.botaoRestaurar()->click();
        QVERIFY2(nao.texto.contains(QStringLiteral(
                     "O backup é da instalação em C:\\Sistemas\\Elovia3 e será restaurado na instalação em C:\\ELOVIA3.")),
                 qPrintable(nao.texto));
        QCOMPARE(retrato(unidade_.caminho(QString())), antes);
    }

    // One database checked: that file alone is restored; the other database and the deleted plain
    // file stay as they are.
    void bancoEscolhidoSozinho() {
        executarSql(banco(), "UPDATE t SET x = 'mudado'");
        executarSql(operacoes(), "UPDATE t SET x = 'mudado'");
        // Not checked: earlier tests already left INICIO.DAD deleted, so the removal can fail here
        // without any fault.
        QFile::remove(unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD")));
        const auto janela = verificada(QStringLiteral("Bancos escolhidos"));
        QTreeWidget* lista = janela->substituidos();
        // In this scope only the two databases are listed, and none starts checked, so nothing
        // would be restored yet.
        QCOMPARE(lista->topLevelItemCount(), 2);  // the databases only, none checked
        QVERIFY(!janela->botaoRestaurar()->isEnabled());
        const auto linha = lista->findItems(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB"), Qt::MatchExactly);
        QCOMPARE(linha.size(), 1);
        linha[0]->setCheckState(0, Qt::Checked);
        QVERIFY(janela->botaoRestaurar()->isEnabled());
        // Another scope and back: the check stays.
        janela->escopo()->setCurrentIndex(janela->escopo()->findText(QStringLiteral("Toda a instalação")));
        janela->escopo()->setCurrentIndex(janela->escopo()->findText(QStringLiteral("Bancos escolhidos")));
        QCOMPARE(lista->findItems(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB"), Qt::MatchExactly).value(0)->checkState(0), Qt::Checked);
        QCOMPARE(lista->findItems(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\MSDOS7.MDB"), Qt::MatchExactly).value(0)->checkState(0),
                 Qt::Unchecked);
        QVERIFY(janela->botaoRestaurar()->isEnabled());

        const Resposta sim(QMessageBox::Yes);
        janela->botaoRestaurar()->click();
        // Singular wording: one file restored and one previous copy kept.
        QTRY_VERIFY2(janela->resumo()->text().startsWith(QStringLiteral("Restauração concluída: 1 arquivo restaurado; 1 anterior guardado em")),
                     qPrintable(janela->resumo()->text()));
        QVERIFY2(sim.texto.startsWith(QStringLiteral("Restaurar 1 arquivo deste backup? 1 arquivo instalado será substituído;")),
                 qPrintable(sim.texto));
        QCOMPARE(valor(banco()), QStringLiteral("velho"));
        // The unchecked database keeps its changed value.
        QCOMPARE(valor(operacoes()), QStringLiteral("mudado"));
        // The plain file was outside the chosen scope, so it is still absent.
        QCOMPARE(unidade_.bytesDe(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD")), QByteArray("<ausente>"));
    }

    // Another archive chosen: nothing of the verified one stays, neither its verdict nor its schools.
    void outroArquivoApagaOAnterior() {
        // Verified with the school scope chosen, so the school entry is present in the scope list
        // before the switch.
        const auto janela = verificada(QStringLiteral("ESCOLA1"));
        QVERIFY(janela->resumo()->text().startsWith(QStringLiteral("Arquivo sem defeito")));
        janela->arquivos()->setCurrentItem(janela->arquivos()->findItems(QStringLiteral("NOVO.ZIP"), Qt::MatchExactly).value(0));
        QCOMPARE(janela->resumo()->text(), QStringLiteral("As outras estações devem sair do sistema antes da restauração."));
        // The verified archive's school entry is gone, leaving two scopes, and the choice falls
        // back to the whole installation.
        QCOMPARE(janela->escopo()->count(), 2);
        QCOMPARE(janela->escopo()->currentText(), QStringLiteral("Toda a instalação"));
        QCOMPARE(janela->substituidos()->topLevelItemCount(), 0);
        QVERIFY(!janela->botaoRestaurar()->isEnabled());
    }

    // While it reads an archive back or restores, the window stays open whatever closes it (Escape,
    // the close box) and says why; once the work is over it closes.
    void naoFechaDuranteOTrabalho() {
        // Verification and restore run while the event loop keeps turning, which is why Escape and
        // close() can arrive during the work.
        JanelaRestauracao janela(QStringLiteral("C:\\BACKUP"), QStringLiteral("C:\\ELOVIA3"));
        janela.show();
        janela.arquivos()->setCurrentItem(janela.arquivos()->findItems(QStringLiteral("VELHO.ZIP"), Qt::MatchExactly).value(0));
        janela.botaoVerificar()->click();
        // Sent straight after the verify click, while the archive is still being read back.
        QTest::keyClick(&janela, Qt::Key_Escape);
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.resumo()->text(), QStringLiteral("Aguarde o fim da verificação."));
        QTRY_VERIFY(janela.botaoRestaurar()->isEnabled());

        const Resposta sim(QMessageBox::Yes);
        janela.botaoRestaurar()->click();
        // close() returns false because the restore is still running, and the window explains why
        // it stays open.
        QVERIFY(!janela.close());
        QVERIFY(janela.isVisible());
        QCOMPARE(janela.resumo()->text(), QStringLiteral("Aguarde o fim da restauração."));
        QTRY_VERIFY(janela.resumo()->text().startsWith(QStringLiteral("Restauração concluída")));
        // With the work over, Escape closes the window normally.
        QTest::keyClick(&janela, Qt::Key_Escape);
        QVERIFY(!janela.isVisible());
    }

    // A restore that fails after replacing a database: when the replaced version goes back, the
    // summary says nothing changed; when it cannot (its kept copy is gone), it says so and where
    // the kept copies are, not that the installation is as it was.
    void falhaNoMeioDizOQueFicou() {
        // The first run shows a full rollback; the second deletes the kept copies first, so the
        // rollback cannot put them back.
        for (const bool copiasPerdidas : {false, true}) {
            executarSql(banco(), "UPDATE t SET x = 'mudado'");
            executarSql(operacoes(), "UPDATE t SET x = 'mudado'");
            auto janela = verificada(QStringLiteral("Toda a instalação"));
            // The hook runs after each replacement with the replaced path. Throwing from it makes
            // the restore fail after the first file has already been replaced.
            janela->aposSubstituir([this, copiasPerdidas](const QString&) {
                if (copiasPerdidas)
                    QDir(unidade_.caminho(QStringLiteral("ELOVIA/EMERGENCIA"))).removeRecursively();
                throw Erro(erros::ErroAcessoCaminho, QStringLiteral("falha provocada"));
            });
            const Resposta sim(QMessageBox::Yes);
            janela->botaoRestaurar()->click();
            QTRY_VERIFY(janela->resumo()->text().startsWith(QStringLiteral("Restauração não feita")));
            const QString resumo = janela->resumo()->text();
            QVERIFY2(resumo.contains(QStringLiteral("falha provocada")), qPrintable(resumo));
            QCOMPARE(resumo.contains(QStringLiteral("ficaram como estavam")), !copiasPerdidas);
            QCOMPARE(resumo.contains(QStringLiteral("nem todos os arquivos já substituídos puderam ser repostos")), copiasPerdidas);
            // The emergency path appears only when files could not be put back, so the user knows
            // where the kept copies were meant to be.
            QCOMPARE(resumo.contains(QStringLiteral("C:\\ELOVIA\\EMERGENCIA\\RESTAURACAO-")), copiasPerdidas);
            // On failure the bar is reset to 0 and does not stay at its last value.
            QCOMPARE(janela->barra()->value(), 0);
        }
    }

    // An archive picked outside the backup folder comes first in the list, chosen, once however
    // often it is picked, and is verified like the others.
    void arquivoDeOutraPasta() {
        // A folder outside the test drive stands for a removable drive.
        QTemporaryDir outra;
        const QString copia = outra.filePath(QStringLiteral("PENDRIVE.ZIP"));
        QVERIFY(QFile::copy(unidade_.caminho(QStringLiteral("BACKUP/VELHO.ZIP")), copia));
        JanelaRestauracao janela(QStringLiteral("C:\\BACKUP"), QStringLiteral("C:\\ELOVIA3"));
        janela.show();
        janela.adicionarArquivo(copia);
        // Adding the same path a second time must not create a second entry.
        janela.adicionarArquivo(copia);
        // The three entries of the backup folder plus the one added.
        QCOMPARE(janela.arquivos()->topLevelItemCount(), 4);
        QCOMPARE(janela.arquivos()->currentItem(), janela.arquivos()->topLevelItem(0));
        QCOMPARE(janela.arquivos()->currentItem()->text(0), QStringLiteral("PENDRIVE.ZIP"));
        janela.botaoVerificar()->click();
        QTRY_VERIFY(janela.botaoRestaurar()->isEnabled());
        // A byte-for-byte copy of VELHO.ZIP, so it lists the same three files.
        QCOMPARE(janela.substituidos()->topLevelItemCount(), 3);
    }

    // Each button and list has its access key, and Tab walks the window top to bottom.
    void teclado() {
        const auto janela = verificada(QStringLiteral("Toda a instalação"));
        // Alt shortcuts reach only the active window, so the test waits until it is active.
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        // Alt+S moves focus to the replaced-files list, and Alt+B moves it back to the archive
        // list.
        QTest::keyClick(janela.get(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), janela->substituidos());
        QTest::keyClick(janela.get(), Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), janela->arquivos());
        QList<QWidget*> caminho;
        // Six Tabs starting from the archive list must come back to it, which proves the tab order
        // is a closed loop of exactly these six widgets.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            caminho << QApplication::focusWidget();
        }
        QCOMPARE(caminho, (QList<QWidget*>{janela->botaoVerificar(), janela->botaoOutroArquivo(), janela->escopo(),
                                           janela->substituidos(), janela->botaoRestaurar(), janela->arquivos()}));
        QCOMPARE(QKeySequence::mnemonic(janela->botaoOutroArquivo()->text()), QKeySequence(Qt::ALT | Qt::Key_E));
        QSignalSpy verificacoes(janela->botaoVerificar(), &QPushButton::clicked);
        // Alt+V clicks Verificar and starts another verification.
        QTest::keyClick(janela.get(), Qt::Key_V, Qt::AltModifier);
        QTRY_COMPARE(verificacoes.count(), 1);
        // Waits for that verification to end so that no work is still running when the window is
        // destroyed.
        QTRY_VERIFY(janela->botaoVerificar()->isEnabled());
        QCOMPARE(QKeySequence::mnemonic(janela->botaoRestaurar()->text()), QKeySequence(Qt::ALT | Qt::Key_R));
    }
};

// Creates the QApplication that the widgets, timers and modal boxes need, then runs every slot in
// declaration order.
QTEST_MAIN(TesteJanelaRestauracao)
#include "tst_restauracao_janela.moc"
