/*
 * Tests the scheduled backup run. It takes a backup computer's state on a test drive and a date,
 * and reports a code, a message and file counts, passing each status line to a callback.
 * Instalacao adds two database files to the MicroBackup layout. Each test changes one input (the
 * name parameter, the marker file or the school folder) and checks the result, the archive and the
 * error log. The last test calls conferirArquivoZip directly on good, damaged and missing
 * archives.
 */
#include "archive/conferencia_zip.h"
#include "backup/backup_agendado.h"
#include "backup/frmbackp.h"
#include "micro_backup.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace painel;
using namespace painel::backup;

class TesteBackupAgendado : public QObject {
    Q_OBJECT

    // The backup computer (no NOTALUNO folder) with the school's two databases.
    struct Instalacao : teste::MicroBackup {
        Instalacao() : MicroBackup({"ELOVIA3/E3BASICO"}) {
            QByteArray dados(100000, Qt::Uninitialized);  // does not shrink: stored as it is
            // Seed 7 gives the same bytes on every run. fillRange writes 100000 / 4 = 25000 words,
            // which covers the whole array because the size divides by four.
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(dados.data()), dados.size() / 4);
            unidade.gravarBytes("ELOVIA3/ESCOLA1/ARQUIVO.MDB", dados);
            unidade.gravarBytes("ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB", "operacoes");
        }
        BackupAgendado fazer(const QDate& hoje = QDate(2024, 12, 11)) {
            // The default date, 2024-12-11, is a Wednesday, which gives QUARTA when parameter 2 is
            // 0. The callback keeps every status line in `status`, so tests can see that progress
            // was reported.
            return fazerBackupAgendado(estado, hoje, [this](const QString& s) { status << s; });
        }
        QStringList status;
    };

private slots:
    void nomeadoPeloDia_data() {
        QTest::addColumn<QString>("parametro2");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("dia da semana") << "0" << "BACKUP/QUARTA.ZIP";
        // Any value other than 0 names the archive by day, month and two-digit year: 11/12/2024
        // gives 111224.
        QTest::newRow("DDMMAA de hoje") << "1" << "BACKUP/111224.ZIP";
    }
    void nomeadoPeloDia() {
        QFETCH(QString, parametro2);
        QFETCH(QString, arquivo);
        Instalacao i;
        i.estado.ParametrosAvancados[2] = Valor(parametro2);

        const BackupAgendado fim = i.fazer();

        QCOMPARE(fim.codigo, BackupAgendado::Completo);
        QCOMPARE(fim.mensagem, "Backup Concluído.");
        QCOMPARE(fim.resultado.arquivos, 2);
        QVERIFY(!i.status.isEmpty());
        // The check reads back the archive just written and counts the same two database files the
        // result reported.
        QCOMPARE(conferirArquivoZip(i.unidade.caminho(arquivo), {}), 2);
        // The missing NOTALUNO folder matches nothing, as the form's run finds it: no failing step.
        QVERIFY(!QFileInfo::exists(i.unidade.caminho("ELOVIA/erros.txt")));  // the name the log is made with
    }

    void semMarcadorNadaFaz() {
        Instalacao i;
        // Without the marker the backup folder counts as unusable. The run must then stop before
        // writing anything, so the folder ends empty.
        QVERIFY(QFile::remove(i.unidade.caminho("BACKUP/BAK.BAK")));
        const BackupAgendado fim = i.fazer();
        QCOMPARE(fim.codigo, BackupAgendado::NaoFeito);
        QCOMPARE(fim.mensagem, AvisoPastaBackup);
        QVERIFY(QDir(i.unidade.caminho("BACKUP")).isEmpty());
    }

    void pastaDaEscolaIncorretaNaoFazBackup() {
        Instalacao i;
        // A school folder of ".." leads out of the program folder. The run refuses it, writes a
        // line starting "52 - " to the log and makes no archive.
        i.estado.ConfigInicio[14] = "..";
        const BackupAgendado fim = i.fazer();
        QCOMPARE(fim.codigo, BackupAgendado::NaoFeito);
        QVERIFY(fim.mensagem.startsWith("ATENÇÃO, BACKUP NÃO REALIZADO"));
        // The log is made as erros.txt but read here as ERROS.TXT through its C: path, so the
        // lookup must not depend on case.
        QVERIFY(texto::lerLinhas("C:\\ELOVIA\\ERROS.TXT").front().startsWith("52 - "));
        QVERIFY(!QFile::exists(i.unidade.caminho("BACKUP/QUARTA.ZIP")));
    }

    // The check of an archive already there finds a changed byte, and a file that is not there.
    void conferencia() {
        Instalacao i;
        QCOMPARE(i.fazer().codigo, BackupAgendado::Completo);
        const QString zip = i.unidade.caminho("BACKUP/QUARTA.ZIP");
        QByteArray bytes = i.unidade.bytesDe("BACKUP/QUARTA.ZIP");
        // The database is stored uncompressed, so 5000 bytes past its name is still inside its
        // random data. XOR with 0x55 always changes that byte, and the copy's check must then
        // throw.
        const qsizetype meio = bytes.indexOf("ARQUIVO.MDB") + 5000;  // inside the database's data
        bytes[meio] = char(bytes[meio] ^ 0x55);
        i.unidade.gravarBytes("BACKUP/ESTRAGADO.ZIP", bytes);

        QCOMPARE(conferirArquivoZip("C:\\BACKUP\\QUARTA.ZIP", {}), 2);
        // chopped(10) strips "QUARTA.ZIP" (ten characters) from the host path, leaving the same
        // folder for ESTRAGADO.ZIP.
        QVERIFY_THROWS_EXCEPTION(Erro, conferirArquivoZip(zip.chopped(10) + "ESTRAGADO.ZIP", {}));
        try {
            conferirArquivoZip("C:\\BACKUP\\NAOHA.ZIP", {});
            QFAIL("a missing archive passed");
        } catch (const Erro& e) {
            // A missing archive fails with the path-not-found number, not with a general error.
            QCOMPARE(e.numero(), erros::CaminhoNaoEncontrado);
        }
    }
};

QTEST_GUILESS_MAIN(TesteBackupAgendado)
#include "tst_backup_agendado.moc"
