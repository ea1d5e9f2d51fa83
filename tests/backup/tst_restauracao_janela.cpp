/*
 * Checks the restore window against real archives. initTestCase builds a school folder on a test
 * drive, with a SQLite ARQUIVO.MDB and an INICIO.DAD, and archives it twice with different
 * contents and modification times. It also adds a file that is not a zip. escolheVerificaERestaura
 * then changes the live data and drives the window through its steps: the listing order, a refused
 * verification, a good verification that lists the files to be replaced, and a restore that brings
 * the older contents back.
 */
#include "backup/motor_backup.h"
#include "backup/restauracao_janela.h"
#include "unidade_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <sqlite3.h>

using namespace painel;
using namespace painel::backup;

namespace {

// Opens the database file at a host path (sqlite3_open creates it if absent) and runs the
// statements. A failure is recorded through QCOMPARE.
void executarSql(const QString& host, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The x column of the first row of t, or an empty string when the table has no row.
QString valor(const QString& host) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &st, nullptr);
    const QString v = sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : QString();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

}  // namespace

class TesteJanelaRestauracao : public QObject {
    Q_OBJECT

    teste::UnidadeTeste unidade_;
    // Host path of the database that both archive patterns include.
    QString banco() const { return unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB")); }

    // Compacts both patterns into C:\BACKUP\<nome>, then sets the file's modification time. The
    // window's newest-first order then follows the given times, not the moment each archive was
    // written. setFileTime needs the file open, hence the ReadWrite open.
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
    // Runs once for the class. VELHO.ZIP holds x = 'velho', NOVO.ZIP (one day later) holds 'novo',
    // and ESTRAGADO.ZIP keeps its write time, so it is the newest of the three.
    void initTestCase() {
        QVERIFY(unidade_.valida());
        QDir().mkpath(unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO")));
        QDir().mkpath(unidade_.caminho(QStringLiteral("BACKUP")));
        unidade_.gravarBytes(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD"), "ESCOLA1\r\n");
        executarSql(banco(), "CREATE TABLE t(x); INSERT INTO t VALUES('velho')");
        arquivar(QStringLiteral("VELHO.ZIP"), QDateTime(QDate(2026, 1, 2), QTime(22, 0)));
        executarSql(banco(), "UPDATE t SET x = 'novo'");
        arquivar(QStringLiteral("NOVO.ZIP"), QDateTime(QDate(2026, 1, 3), QTime(22, 0)));
        unidade_.gravarBytes(QStringLiteral("BACKUP/ESTRAGADO.ZIP"), "isto não é um zip");
    }

    // Newest first; the chosen one verified, what it replaces listed, restored with a summary.
    void escolheVerificaERestaura() {
        // Diverges the live data from every archive, and deletes INICIO.DAD so that the restore
        // must recreate it.
        executarSql(banco(), "UPDATE t SET x = 'mudado'");
        QVERIFY(QFile::remove(unidade_.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD"))));
        // Arguments: the backup folder to list and the drive to restore into.
        JanelaRestauracao janela(QStringLiteral("C:\\BACKUP"), QStringLiteral("C:"));
        janela.show();
        QCOMPARE(janela.arquivos()->topLevelItemCount(), 3);
        // The newest entry, the broken file, is selected first.
        QCOMPARE(janela.arquivos()->currentItem()->text(0), QStringLiteral("ESTRAGADO.ZIP"));
        QCOMPARE(janela.arquivos()->topLevelItem(1)->text(0), QStringLiteral("NOVO.ZIP"));
        QCOMPARE(janela.arquivos()->topLevelItem(2)->text(0), QStringLiteral("VELHO.ZIP"));
        // Restoring stays disabled until a verification of the selected archive succeeds.
        QVERIFY(!janela.botaoRestaurar()->isEnabled());

        // Verifying the non-zip file ends with a summary starting "Arquivo recusado" and keeps
        // Restaurar disabled.
        janela.botaoVerificar()->click();
        QTRY_VERIFY(janela.resumo()->text().startsWith(QStringLiteral("Arquivo recusado")));
        QVERIFY(!janela.botaoRestaurar()->isEnabled());

        janela.arquivos()->setCurrentItem(janela.arquivos()->topLevelItem(2));
        janela.botaoVerificar()->click();
        // QTRY processes events until verification of VELHO.ZIP enables Restaurar.
        QTRY_VERIFY(janela.botaoRestaurar()->isEnabled());
        // Two files would be replaced. INICIO.DAD is among them and is marked "não existe",
        // because it was deleted above.
        QCOMPARE(janela.substituidos()->topLevelItemCount(), 2);
        const auto naoExiste = janela.substituidos()->findItems(QStringLiteral("ELOVIA3\\ESCOLA1\\E3BASICO\\INICIO.DAD"), Qt::MatchExactly);
        QCOMPARE(naoExiste.size(), 1);
        QCOMPARE(naoExiste[0]->text(2), QStringLiteral("não existe"));
        QCOMPARE(janela.escopo()->count(), 2);  // the whole installation, and ESCOLA1
        // Verification alone leaves the live database as it was.
        QCOMPARE(valor(banco()), QStringLiteral("mudado"));

        janela.botaoRestaurar()->click();
        QTRY_VERIFY(janela.resumo()->text().startsWith(QStringLiteral("Restauração concluída")));
        QVERIFY2(janela.resumo()->text().contains(QStringLiteral("RESTAURACAO-")), qPrintable(janela.resumo()->text()));
        // After the restore the progress bar reads 100, the database holds the archived 'velho',
        // and INICIO.DAD has its archived bytes again.
        QCOMPARE(janela.barra()->value(), 100);
        QCOMPARE(valor(banco()), QStringLiteral("velho"));
        QCOMPARE(unidade_.bytesDe(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/INICIO.DAD")), QByteArray("ESCOLA1\r\n"));
    }
};

QTEST_MAIN(TesteJanelaRestauracao)
#include "tst_restauracao_janela.moc"
