#include "archive/execucao_backup.h"
#include "archive/falha_sistema.h"
#include "archive/motor_backup.h"
#include "archive/selecao.h"
#include "archive/status_zip.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "unidade_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <cstdio>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

using namespace painel;
using namespace painel::backup;

namespace {

QByteArray aoAcaso(qsizetype tamanho, quint32 semente) {
    QByteArray b(tamanho, Qt::Uninitialized);
    QRandomGenerator gerador(semente);
    gerador.fillRange(reinterpret_cast<quint32*>(b.data()), tamanho / 4);
    return b;
}

QByteArray texto(qsizetype tamanho) {
    QByteArray b;
    for (int i = 0; b.size() < tamanho; ++i)
        b += "aluno " + QByteArray::number(i) + " nota " + QByteArray::number(i * 7 % 11) + " turma B\r\n";
    return b.left(tamanho);
}

struct Comando {
    int codigo;
    QString saida;
};

Comando rodar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString falhasDe(const ResultadoBackup& r) {
    QStringList linhas;
    for (const auto& f : r.falhas)
        linhas << QString::number(f.numero) + QStringLiteral(" - ") + f.descricao;
    return linhas.join(u'\n');
}

void executarSql(sqlite3* banco, const char* sql) {
    char* erro = nullptr;
    if (sqlite3_exec(banco, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, erro);
        std::exit(2);
    }
}

// Child process: commits pairs of rows into the database until the file `parar` exists.
int escritorDePares(const QString& banco, const QString& parar) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(banco).constData(), &db);
    sqlite3_busy_timeout(db, 20000);
    std::fprintf(stdout, "pronto\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(parar)) {
        executarSql(db, "BEGIN IMMEDIATE");
        executarSql(db, "INSERT INTO PARES (TEXTO) VALUES (printf('%.3000c', 'a'))");
        executarSql(db, "INSERT INTO PARES (TEXTO) VALUES (printf('%.3000c', 'b'))");
        executarSql(db, "COMMIT");
        QThread::usleep(500);  // a busy workstation, not one that never lets go
    }
    sqlite3_close(db);
    return 0;
}

// Child process: a backup slowed down at every write, announced on its first one.
int backupLento(const QString& padrao, const QString& arquivo) {
    PedidoBackup pedido;
    pedido.padroes = {padrao};
    pedido.arquivo = arquivo;
    pedido.aposGravar = [](std::uint64_t) {
        std::fprintf(stdout, "gravando\n");
        std::fflush(stdout);
        QThread::msleep(50);
    };
    return compactar(pedido).gravado ? 0 : 1;
}

// Child process: a transaction that has spilled changed pages into the database file dies before
// its commit, leaving a hot journal.
int transacaoInterrompida(const QString& banco) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(banco).constData(), &db);
    executarSql(db, "PRAGMA cache_size = 10");
    executarSql(db, "BEGIN");
    executarSql(db, "UPDATE PARES SET TEXTO = 'estragado'");
    executarSql(db, "INSERT INTO PARES (TEXTO) VALUES ('sem par')");
    ::_exit(0);
}

}  // namespace

class TesteMotorBackup : public QObject {
    Q_OBJECT

    teste::UnidadeTeste unidade_;
    QTemporaryDir saida_;

    QString host(const QString& relativo) const { return unidade_.caminho(relativo); }
    void gravar(const QString& relativo, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(host(relativo)).absolutePath());
        unidade_.gravarBytes(relativo, bytes);
    }
    QStringList conteudoDe(const QString& pastaRelativa) const {
        return QDir(host(pastaRelativa)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString extrair(const QString& zip) {
        const QString destino = saida_.filePath(QStringLiteral("x%1").arg(QRandomGenerator::global()->generate()));
        const Comando c = rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), destino});
        [&] { QVERIFY2(c.codigo == 0, qPrintable(c.saida)); }();
        return destino;
    }
    void criarBancoDePares(const QString& relativo, int linhas) {
        QDir().mkpath(QFileInfo(host(relativo)).absolutePath());
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(host(relativo)).constData(), &db);
        executarSql(db, "CREATE TABLE PARES (ID INTEGER PRIMARY KEY, TEXTO TEXT)");
        executarSql(db, "BEGIN");
        for (int i = 0; i < linhas; ++i)
            executarSql(db, "INSERT INTO PARES (TEXTO) VALUES (printf('%.3000c', 'z'))");
        executarSql(db, "COMMIT");
        sqlite3_close(db);
    }
    // integrity_check of an extracted database, and its row count.
    static QPair<QString, int> examinar(const QString& banco) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(banco).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QPair<QString, int> r{QStringLiteral("<nada>"), -1};
        sqlite3_stmt* c = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &c, nullptr) == SQLITE_OK && sqlite3_step(c) == SQLITE_ROW)
            r.first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(c, 0)));
        sqlite3_finalize(c);
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM PARES", -1, &c, nullptr) == SQLITE_OK && sqlite3_step(c) == SQLITE_ROW)
            r.second = sqlite3_column_int(c, 0);
        sqlite3_finalize(c);
        sqlite3_close(db);
        return r;
    }

private slots:
    void initTestCase() {
        QVERIFY(unidade_.valida());
        QVERIFY(saida_.isValid());
        for (const char* programa : {"unzip", "7z"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty())
                QSKIP("unzip and 7z are needed (scripts/install-deps.sh)");
    }

    void init() {
        QDir(host(QString())).removeRecursively();
        QDir().mkpath(host(QStringLiteral("BACKUP")));
    }

    // The archive passes two independent readers and extracts to the same bytes, under each file's
    // path below its drive, with its time; incompressible files are stored, the rest deflated
    // (a large one in joined pieces); subfolders are not taken; blank patterns and those of
    // folders that are not there match nothing, without a failing step.
    void arquivoFielParaLeitoresIndependentes() {
        QMap<QString, QByteArray> arquivos = {
            {QStringLiteral("ELOVIA3/PROGRAMA.EXE"), texto(300000)},
            {QStringLiteral("ELOVIA3/FOTO.JPG"), aoAcaso(200000, 1)},
            {QStringLiteral("ELOVIA3/GRANDE.DAT"), texto(7 << 20) + aoAcaso(1 << 20, 2) + texto(3 << 19)},
            {QStringLiteral("ELOVIA3/VIDEO.MP4"), aoAcaso(5 << 20, 3)},
            {QStringLiteral("ELOVIA3/VAZIO.TXT"), QByteArray()},
            {QStringLiteral("ELOVIA3/Relatório de notas.TXT"), texto(1000)},
            {QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/NOTAS.TXT"), texto(5000)},
        };
        for (auto i = arquivos.cbegin(); i != arquivos.cend(); ++i)
            gravar(i.key(), i.value());
        gravar(QStringLiteral("ELOVIA3/ESCOLA1/FORA.TXT"), "subpasta: fica de fora");
        const QDateTime quando(QDate(2021, 5, 6), QTime(10, 20, 30));
        QFile programa(host(QStringLiteral("ELOVIA3/PROGRAMA.EXE")));
        QVERIFY(programa.open(QIODevice::ReadWrite));
        QVERIFY(programa.setFileTime(quando, QFileDevice::FileModificationTime));
        programa.close();

        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("   "), QStringLiteral("C:\\NADA\\*.*"),
                          QStringLiteral("C:\\ELOVIA3\\*.XYZ"), QStringLiteral("c:\\elovia3\\escola1\\e3basico\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        pedido.threads = 2;
        QStringList status;
        pedido.progresso = [&](const QString& s) { status << s; };
        const ResultadoBackup r = compactar(pedido);

        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        QCOMPARE(r.arquivos, arquivos.size());
        QCOMPARE(r.omitidos, 0);
        QVERIFY2(r.falhas.isEmpty(), qPrintable(falhasDe(r)));  // a folder that is not there holds nothing
        QCOMPARE(conteudoDe(QStringLiteral("BACKUP")), QStringList{QStringLiteral("SEGUNDA.ZIP")});

        const QString zip = host(QStringLiteral("BACKUP/SEGUNDA.ZIP"));
        const Comando unzip = rodar(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
        QVERIFY2(unzip.codigo == 0, qPrintable(unzip.saida));
        const Comando seteZip = rodar(QStringLiteral("7z"), {QStringLiteral("t"), zip});
        QVERIFY2(seteZip.codigo == 0 && seteZip.saida.contains(QStringLiteral("Everything is Ok")), qPrintable(seteZip.saida));

        const QString extraido = extrair(zip);
        QDirIterator todos(extraido, QDir::Files, QDirIterator::Subdirectories);
        int achados = 0;
        for (; todos.hasNext(); ++achados) {
            const QString caminho = todos.next();
            const QString nome = QDir(extraido).relativeFilePath(caminho);
            QVERIFY2(arquivos.contains(nome), qPrintable(nome));
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == arquivos[nome], qPrintable(nome));
        }
        QCOMPARE(achados, arquivos.size());
        QCOMPARE(QFileInfo(extraido + QStringLiteral("/ELOVIA3/PROGRAMA.EXE")).lastModified(), quando);

        int erro = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &erro);
        QVERIFY(z);
        const auto metodo = [&](const char* nome) {
            zip_stat_t st;
            return zip_stat(z, nome, 0, &st) == 0 ? int(st.comp_method) : -1;
        };
        QCOMPARE(metodo("ELOVIA3/FOTO.JPG"), ZIP_CM_STORE);
        QCOMPARE(metodo("ELOVIA3/VIDEO.MP4"), ZIP_CM_STORE);
        QCOMPARE(metodo("ELOVIA3/GRANDE.DAT"), ZIP_CM_DEFLATE);
        QCOMPARE(metodo("ELOVIA3/PROGRAMA.EXE"), ZIP_CM_DEFLATE);
        zip_discard(z);

        // Progress: every file zipped to 100%, then the archive tested.
        QCOMPARE(status.filter(QRegularExpression(QStringLiteral("^ZIP\\|13\\|"))).size(), arquivos.size());
        QVERIFY(!status.filter(QRegularExpression(QStringLiteral("^ZIP\\|12\\|\\d+\\|C:\\\\ELOVIA3\\\\GRANDE.DAT\\|"))).isEmpty());
        QCOMPARE(textoProgresso(status.last()), QStringLiteral("Testado C:\\BACKUP\\SEGUNDA.ZIP -> 100%"));
    }

    // A second backup of the same name replaces the first whole; one with nothing to archive
    // writes nothing and leaves the older archive as it was.
    void segundoBackupSubstituiENadaNaoApaga() {
        gravar(QStringLiteral("ELOVIA3/A.TXT"), "primeiro");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\QUARTA.ZIP");
        QVERIFY(compactar(pedido).gravado);
        QFile::remove(host(QStringLiteral("ELOVIA3/A.TXT")));
        gravar(QStringLiteral("ELOVIA3/B.TXT"), "segundo");
        QVERIFY(compactar(pedido).gravado);
        const QString extraido = extrair(host(QStringLiteral("BACKUP/QUARTA.ZIP")));
        QCOMPARE(QDir(extraido + QStringLiteral("/ELOVIA3")).entryList(QDir::Files), QStringList{QStringLiteral("B.TXT")});

        const QByteArray antes = unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ZIP"));
        for (const QStringList& padroes : {QStringList(), QStringList{QStringLiteral("C:\\ELOVIA3\\*.XYZ")}}) {
            pedido.padroes = padroes;
            const ResultadoBackup r = compactar(pedido);
            QVERIFY(!r.gravado);
            QCOMPARE(r.arquivos, 0);
            QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ZIP")), antes);
            QCOMPARE(conteudoDe(QStringLiteral("BACKUP")), QStringList{QStringLiteral("QUARTA.ZIP")});
        }
    }

    // A file that cannot be read (here one that vanished: a link to nothing) is left out, counted
    // and named; the archive holds the rest. The archive itself, lying in an archived folder, is
    // not archived into itself.
    void arquivoIlegivelFicaDeFora() {
        gravar(QStringLiteral("ELOVIA3/BOM.TXT"), "bom");
        QVERIFY(QFile::link(host(QStringLiteral("ELOVIA3/NAOEXISTE")), host(QStringLiteral("ELOVIA3/SUMIU.DAT"))));
        gravar(QStringLiteral("ELOVIA3/SEXTA.ZIP"), "arquivo antigo");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\ELOVIA3\\SEXTA.ZIP");
        const ResultadoBackup r = compactar(pedido);
        QVERIFY(r.gravado);
        QCOMPARE(r.arquivos, 1);
        QCOMPARE(r.omitidos, 1);
        QCOMPARE(r.falhas.size(), 1);
        QVERIFY2(r.falhas[0].descricao.endsWith(QStringLiteral("C:\\ELOVIA3\\SUMIU.DAT")), qPrintable(r.falhas[0].descricao));
        const QString extraido = extrair(host(QStringLiteral("ELOVIA3/SEXTA.ZIP")));
        QCOMPARE(QDir(extraido + QStringLiteral("/ELOVIA3")).entryList(QDir::Files), QStringList{QStringLiteral("BOM.TXT")});
    }

    void nomesNoArquivo_data() {
        QTest::addColumn<QString>("logico");
        QTest::addColumn<QString>("nome");
        QTest::newRow("unidade") << "C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\MSDOS7.MDB" << "ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB";
        QTest::newRow("compartilhamento") << "\\\\SERVIDOR\\C\\ELOVIA3\\X.MDB" << "ELOVIA3/X.MDB";
        QTest::newRow("pasta do host") << "\\srv\\escola\\X.MDB" << "srv/escola/X.MDB";
    }
    void nomesNoArquivo() {
        QFETCH(QString, logico);
        QFETCH(QString, nome);
        QCOMPARE(nomeNoArquivo(logico), nome);
    }

    // A database's WAL files are never archived; its rollback journal follows it, marked, for the
    // reader to take only beside a database archived as its bytes; a file that only looks like a
    // journal is a file like any other.
    void diariosSeguemSeuBanco() {
        for (const char* nome : {"ARQUIVO.MDB", "ARQUIVO.MDB-journal", "ARQUIVO.MDB-wal", "ARQUIVO.MDB-shm", "B.TXT",
                                 "SOLTO.TXT-journal"})
            gravar(QStringLiteral("ELOVIA3/") + QString::fromLatin1(nome), "x");
        QStringList nomes;
        std::vector<std::optional<std::size_t>> diarios;
        for (const auto& a : selecionar({QStringLiteral("C:\\ELOVIA3\\*.*")}, QString()).arquivos) {
            nomes << a.nomeZip;
            diarios.push_back(a.diarioDe);
        }
        QCOMPARE(nomes.join(u' '), (QStringList{"ELOVIA3/ARQUIVO.MDB", "ELOVIA3/ARQUIVO.MDB-journal", "ELOVIA3/B.TXT",
                                     "ELOVIA3/SOLTO.TXT-journal"}).join(u' '));
        QCOMPARE(diarios, (std::vector<std::optional<std::size_t>>{std::nullopt, 0, std::nullopt, std::nullopt}));
    }

    // Whatever fails while the new archive is written (a write refused, as on a folder made
    // read-only; the folder taken away, as a share that drops) leaves the older archive as it
    // was and no temporary file behind.
    void falhaNoMeioPreservaOAntigo_data() {
        QTest::addColumn<bool>("removerPasta");
        QTest::addColumn<int>("numero");
        QTest::newRow("escrita recusada") << false << 70;
        QTest::newRow("pasta removida") << true << 76;
    }
    void falhaNoMeioPreservaOAntigo() {
        QFETCH(bool, removerPasta);
        QFETCH(int, numero);
        for (int i = 0; i < 6; ++i)
            gravar(QStringLiteral("ELOVIA3/F%1.TXT").arg(i), aoAcaso(100000, quint32(i)));
        gravar(QStringLiteral("BACKUP/TERCA.ZIP"), "o backup da semana passada");
        const QString pasta = host(QStringLiteral("BACKUP"));
        const QString longe = host(QStringLiteral("LONGE"));
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\TERCA.ZIP");
        pedido.aposGravar = [&](std::uint64_t gravados) {
            if (gravados < 200000)
                return;
            if (!removerPasta)
                throw painel::Erro(70, QStringLiteral("Permissão negada: C:\\BACKUP\\TERCA.ZIP"));
            if (QFileInfo::exists(pasta))
                QVERIFY(QDir().rename(pasta, longe));
        };
        const ResultadoBackup r = compactar(pedido);
        QVERIFY2(!r.gravado, qPrintable(falhasDe(r)));
        QVERIFY(!r.falhas.isEmpty());
        QCOMPARE(r.falhas.last().numero, numero);
        if (removerPasta) {
            QVERIFY(!QFileInfo::exists(pasta));
            QVERIFY(QDir().rename(longe, pasta));
        }
        QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/TERCA.ZIP")), QByteArray("o backup da semana passada"));
        QCOMPARE(conteudoDe(QStringLiteral("BACKUP")), QStringList{QStringLiteral("TERCA.ZIP")});
    }

    // A run killed half way: the older archive stays, nothing else is left.
    void processoMortoPreservaOAntigo() {
        for (int i = 0; i < 30; ++i)
            gravar(QStringLiteral("ELOVIA3/F%1.DAT").arg(i), aoAcaso(100000, quint32(i)));
        gravar(QStringLiteral("BACKUP/SABADO.ZIP"), "o backup anterior");
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ELOVIA_UNIDADES"), QStringLiteral("C=") + host(QString()));
        filho.setProcessEnvironment(ambiente);
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--backup-lento"), QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("C:\\BACKUP\\SABADO.ZIP")});
        QVERIFY(filho.waitForReadyRead(20000));
        QThread::msleep(200);
        QCOMPARE(filho.state(), QProcess::Running);
        ::kill(pid_t(filho.processId()), SIGKILL);
        QVERIFY(filho.waitForFinished(10000));
        QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/SABADO.ZIP")), QByteArray("o backup anterior"));
        QCOMPARE(conteudoDe(QStringLiteral("BACKUP")), QStringList{QStringLiteral("SABADO.ZIP")});
    }

    // A database archived while another process commits pairs of rows: each archived copy is one
    // committed state (integrity_check passes, the count is even).
    void bancoSobEscritaContinua() {
        criarBancoDePares(QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB"), 1000);
        const QString parar = saida_.filePath(QStringLiteral("parar"));
        QProcess escritor;
        escritor.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--escritor-de-pares"), host(QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB")), parar});
        QVERIFY(escritor.waitForReadyRead(20000));
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\DOMINGO.ZIP");
        QSet<int> contagens;
        for (int rodada = 0; rodada < 4; ++rodada) {
            QThread::msleep(150);
            const ResultadoBackup r = compactar(pedido);
            QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
            const auto [integridade, linhas] =
                examinar(extrair(host(QStringLiteral("BACKUP/DOMINGO.ZIP"))) + QStringLiteral("/ELOVIA3/ESCOLA1/ARQUIVO.MDB"));
            QCOMPARE(integridade, QStringLiteral("ok"));
            QVERIFY2(linhas >= 1000 && linhas % 2 == 0, qPrintable(QString::number(linhas)));
            contagens.insert(linhas);
        }
        QFile(parar).open(QIODevice::WriteOnly);
        QVERIFY(escritor.waitForFinished(30000));
        QCOMPARE(escritor.exitCode(), 0);
        QVERIFY2(contagens.size() > 1, "the writer committed nothing while the backups ran");
    }

    // A database left with a hot journal by a writer that died is recovered first: the archive
    // holds the state before the unfinished transaction.
    void bancoComDiarioQuenteERecuperado() {
        criarBancoDePares(QStringLiteral("ELOVIA3/ARQUIVO.MDB"), 400);
        const QString banco = host(QStringLiteral("ELOVIA3/ARQUIVO.MDB"));
        QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--transacao-interrompida"), banco});
        QVERIFY2(QFileInfo::exists(banco + QStringLiteral("-journal")), "no hot journal was left");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\QUINTA.ZIP");
        const ResultadoBackup r = compactar(pedido);
        QVERIFY(r.gravado);
        QCOMPARE(r.arquivos, 1);
        const QString copia = extrair(host(QStringLiteral("BACKUP/QUINTA.ZIP"))) + QStringLiteral("/ELOVIA3/ARQUIVO.MDB");
        QCOMPARE(examinar(copia), qMakePair(QStringLiteral("ok"), 400));
    }

    // A file over 4 GiB (sparse: it costs no disk) goes in with zip64 fields that both readers
    // accept, and so does a small file after it.
    void arquivoAcimaDe4GiB() {
        const QStorageInfo disco(host(QString()));
        if (disco.bytesAvailable() < (qint64(64) << 20))
            QSKIP("not enough disk for the compressed archive");
        const qint64 tamanho = (qint64(4) << 30) + (qint64(1) << 20);
        {
            QFile grande(host(QStringLiteral("ELOVIA3/GRANDE.BIN")));
            QDir().mkpath(host(QStringLiteral("ELOVIA3")));
            QVERIFY(grande.open(QIODevice::WriteOnly));
            QVERIFY(grande.resize(tamanho));
            QVERIFY(grande.seek(tamanho - 3));
            grande.write("FIM");
        }
        gravar(QStringLiteral("ELOVIA3/ZZ.TXT"), "depois do grande");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\GRANDE.ZIP");
        const ResultadoBackup r = compactar(pedido);
        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        QFile::remove(host(QStringLiteral("ELOVIA3/GRANDE.BIN")));
        const QString zip = host(QStringLiteral("BACKUP/GRANDE.ZIP"));
        const Comando lista = rodar(QStringLiteral("unzip"), {QStringLiteral("-lv"), zip});
        QVERIFY2(lista.codigo == 0 && lista.saida.contains(QString::number(tamanho)), qPrintable(lista.saida));
        // Listing is enough for the second reader: the engine has read every byte back already,
        // and extracting the file behind the big one needs the zip64 offsets right.
        const Comando seteZip = rodar(QStringLiteral("7z"), {QStringLiteral("l"), zip});
        QVERIFY2(seteZip.codigo == 0 && seteZip.saida.contains(QString::number(tamanho)), qPrintable(seteZip.saida));
        const Comando pequeno = rodar(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("ELOVIA3/ZZ.TXT")});
        QCOMPARE(pequeno.saida, QStringLiteral("depois do grande"));
    }

    // ELOVIA3 is writable by every workstation: what is planted there that is no regular file (a
    // link to a file outside, a FIFO, a socket) is left out and named, without being opened: the
    // run ends, and no byte of the link's target reaches the archive.
    void soArquivosComunsEntram() {
        gravar(QStringLiteral("ELOVIA3/BOM.TXT"), "bom");
        const QByteArray segredo = aoAcaso(200000, 7);  // does not shrink: it would be stored as it is
        QTemporaryDir fora;
        QFile alvo(fora.filePath(QStringLiteral("shadow")));
        QVERIFY(alvo.open(QIODevice::WriteOnly) && alvo.write(segredo) == segredo.size());
        alvo.close();
        QVERIFY(QFile::link(alvo.fileName(), host(QStringLiteral("ELOVIA3/NOTAS.TXT"))));
        QCOMPARE(::mkfifo(QFile::encodeName(host(QStringLiteral("ELOVIA3/FILA"))).constData(), 0666), 0);
        const int soquete = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un endereco{};
        endereco.sun_family = AF_UNIX;
        const QByteArray caminhoSoquete = QFile::encodeName(host(QStringLiteral("ELOVIA3/SOQUETE")));
        QVERIFY(size_t(caminhoSoquete.size()) < sizeof endereco.sun_path);
        std::memcpy(endereco.sun_path, caminhoSoquete.constData(), std::size_t(caminhoSoquete.size()));
        QCOMPARE(::bind(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);

        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        const ResultadoBackup r = compactar(pedido);
        ::close(soquete);
        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        QCOMPARE(r.arquivos, 1);
        QCOMPARE(r.omitidos, 3);
        for (const char* nome : {"NOTAS.TXT", "FILA", "SOQUETE"})
            QVERIFY2(falhasDe(r).contains(QStringLiteral("C:\\ELOVIA3\\") + QString::fromLatin1(nome)), nome);
        const QByteArray arquivo = unidade_.bytesDe(QStringLiteral("BACKUP/SEGUNDA.ZIP"));
        QVERIFY(!arquivo.contains(segredo.left(64)));
        const QString extraido = extrair(host(QStringLiteral("BACKUP/SEGUNDA.ZIP")));
        QCOMPARE(QDir(extraido + QStringLiteral("/ELOVIA3")).entryList(QDir::Files | QDir::System),
                 QStringList{QStringLiteral("BOM.TXT")});
    }

    // A plain file written to while it is read is read again; when it changes again it is left
    // out, never archived torn. The writes come from the run's own writer, while the reader is
    // still a few pieces ahead of it in the same file.
    void arquivoAlteradoDuranteALeitura_data() {
        QTest::addColumn<bool>("sempre");
        QTest::newRow("alterado uma vez: lido de novo") << false;
        QTest::newRow("alterado sempre: fica de fora") << true;
    }
    void arquivoAlteradoDuranteALeitura() {
        QFETCH(bool, sempre);
        gravar(QStringLiteral("ELOVIA3/DIARIO.TXT"), texto(40 << 20));
        const QString caminho = host(QStringLiteral("ELOVIA3/DIARIO.TXT"));
        int alteracoes = 0;
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        pedido.threads = 1;
        pedido.aposGravar = [&](std::uint64_t) {
            if (alteracoes > 0 && !sempre)
                return;
            QFile f(caminho);
            if (f.open(QIODevice::ReadWrite) && f.seek(qint64(alteracoes % 1000) * 7))
                f.write("ALTERADO", 8);
            ++alteracoes;
        };
        const ResultadoBackup r = compactar(pedido);
        if (sempre) {
            QVERIFY(!r.gravado);
            QCOMPARE(r.omitidos, 1);
            QVERIFY2(falhasDe(r).contains(QStringLiteral("alterado durante o backup: C:\\ELOVIA3\\DIARIO.TXT")),
                     qPrintable(falhasDe(r)));
            return;
        }
        QVERIFY2(r.gravado && r.omitidos == 0, qPrintable(falhasDe(r)));
        const Comando copia = rodar(QStringLiteral("unzip"), {QStringLiteral("-p"), host(QStringLiteral("BACKUP/SEGUNDA.ZIP"))});
        QFile final(caminho);
        QVERIFY(final.open(QIODevice::ReadOnly));
        QVERIFY(copia.saida.toUtf8() == final.readAll());
    }

    // A file with a database's header that SQLite cannot read is archived as its bytes, and its
    // journal beside it; a sound database's journal stays out; a database SQLite cannot read for
    // another reason (here its journal is a folder, so no hot journal can be told apart) is left
    // out, never archived as bytes that may be half-written.
    void bancosQueOSqliteNaoLe() {
        const QByteArray danificado = QByteArray("SQLite format 3", 16) + aoAcaso(8192, 5);
        gravar(QStringLiteral("ELOVIA3/DANIFICADO.MDB"), danificado);
        // a journal that begins with a zero is no hot one: SQLite leaves it where it is
        gravar(QStringLiteral("ELOVIA3/DANIFICADO.MDB-journal"), QByteArray("\0diario do danificado", 21));
        criarBancoDePares(QStringLiteral("ELOVIA3/BOM.MDB"), 3);
        gravar(QStringLiteral("ELOVIA3/BOM.MDB-journal"), QByteArray());
        QByteArray access(4096, '\0');
        access.replace(4, 15, "Standard Jet DB");
        gravar(QStringLiteral("ELOVIA3/ANTIGO.MDB"), access);
        criarBancoDePares(QStringLiteral("ESCOLA/TRAVADO.MDB"), 3);
        QVERIFY(QDir().mkpath(host(QStringLiteral("ESCOLA/TRAVADO.MDB-journal"))));
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("C:\\ESCOLA\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        pedido.esperaBloqueioMs = 100;
        const ResultadoBackup r = compactar(pedido);
        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        QVERIFY2(r.omitidos == 1 && falhasDe(r).contains(QStringLiteral("C:\\ESCOLA\\TRAVADO.MDB")), qPrintable(falhasDe(r)));
        QVERIFY2(falhasDe(r).contains(QStringLiteral("O banco C:\\ELOVIA3\\ANTIGO.MDB ainda está no formato do Access.")),
                 qPrintable(falhasDe(r)));
        const QString extraido = extrair(host(QStringLiteral("BACKUP/SEGUNDA.ZIP")));
        QCOMPARE(QDir(extraido + QStringLiteral("/ELOVIA3")).entryList(QDir::Files),
                 (QStringList{"ANTIGO.MDB", "BOM.MDB", "DANIFICADO.MDB", "DANIFICADO.MDB-journal"}));
        QFile copia(extraido + QStringLiteral("/ELOVIA3/DANIFICADO.MDB"));
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QVERIFY(copia.readAll() == danificado);
        QCOMPARE(examinar(extraido + QStringLiteral("/ELOVIA3/BOM.MDB")), qMakePair(QStringLiteral("ok"), 3));
    }

    // Telling a database from another file must not drop the locks this process holds on it
    // (POSIX locks go with any descriptor of the file that is closed): a write transaction open
    // here stays locked for another process through the whole backup.
    void bloqueiosDoProcessoSobrevivem() {
        criarBancoDePares(QStringLiteral("ELOVIA3/MSDOS7.MDB"), 3);
        const QString banco = host(QStringLiteral("ELOVIA3/MSDOS7.MDB"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(banco).constData(), &db), SQLITE_OK);
        executarSql(db, "BEGIN IMMEDIATE");
        executarSql(db, "INSERT INTO PARES (TEXTO) VALUES ('em andamento')");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        const ResultadoBackup r = compactar(pedido);
        const Comando outro = rodar(QStringLiteral("sqlite3"), {banco, QStringLiteral("BEGIN IMMEDIATE; COMMIT;")});
        executarSql(db, "COMMIT");
        sqlite3_close(db);
        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        QVERIFY2(outro.codigo != 0 && outro.saida.contains(QStringLiteral("locked")), qPrintable(outro.saida));
        const QString copia = extrair(host(QStringLiteral("BACKUP/SEGUNDA.ZIP"))) + QStringLiteral("/ELOVIA3/MSDOS7.MDB");
        QCOMPARE(examinar(copia), qMakePair(QStringLiteral("ok"), 3));  // the committed state
    }

    // The backup folder's own archives never go into a backup, wherever the patterns reach:
    // rotation names, transport names, kept previous ones, a killed run's temporary; a .ZIP
    // elsewhere is data like any other. Leaving them out is no failure.
    void arquivosDaPastaDeBackupNaoEntram() {
        for (const char* nome : {"SEGUNDA.ZIP", "121226.ZIP", "131226PT.ZIP", "131226NET_PT.ZIP", "QUARTA.ANTERIOR.ZIP",
                                 "TERCA.ZIP.~1a2b3c4d.tmp", "A.TXT"})
            gravar(QStringLiteral("ELOVIA3/") + QString::fromLatin1(nome), "x");
        gravar(QStringLiteral("ELOVIA3/ESCOLA1/ANEXO.ZIP"), "anexo de um aluno");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\ELOVIA3\\TERCA.ZIP");
        const ResultadoBackup r = compactar(pedido);
        QVERIFY2(r.gravado && r.omitidos == 0 && r.falhas.isEmpty(), qPrintable(falhasDe(r)));
        QCOMPARE(r.arquivos, 2);
        const QString extraido = extrair(host(QStringLiteral("ELOVIA3/TERCA.ZIP")));
        QCOMPARE(QDir(extraido + QStringLiteral("/ELOVIA3")).entryList(QDir::Files), QStringList{QStringLiteral("A.TXT")});
        QVERIFY(QFileInfo::exists(extraido + QStringLiteral("/ELOVIA3/ESCOLA1/ANEXO.ZIP")));
    }

    // A thread that cannot start ends the run with the library message and no archive; the
    // older one stays.
    void threadQueNaoIniciaNaoDerrubaOPrograma() {
        gravar(QStringLiteral("ELOVIA3/A.TXT"), "a");
        gravar(QStringLiteral("BACKUP/SEGUNDA.ZIP"), "o anterior");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        int iniciadas = 0;
        pedido.antesDeIniciarThread = [&] {
            if (++iniciadas == 2)
                throw std::system_error(EAGAIN, std::generic_category());
        };
        const ResultadoBackup r = compactar(pedido);
        QVERIFY(!r.gravado);
        QVERIFY(r.inicializacaoFalhou);
        QVERIFY2(falhasDe(r).contains(QStringLiteral("Erro inicializando bibliotecas ZIP")), qPrintable(falhasDe(r)));
        QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/SEGUNDA.ZIP")), QByteArray("o anterior"));
    }

    // A database locked by another workstation is tried again at the end of the run: released
    // meanwhile, the backup is complete; held throughout, the new archive is kept and so is the
    // one it would have replaced, as QUARTA.ANTERIOR.ZIP (one such copy, replaced the next time).
    void bancoBloqueadoTentadoDeNovoNoFim_data() {
        QTest::addColumn<int>("liberarAposMs");  // -1: held until the run ends
        QTest::newRow("liberado durante o backup") << 1500;
        QTest::newRow("bloqueado até o fim") << -1;
    }
    void bancoBloqueadoTentadoDeNovoNoFim() {
        QFETCH(int, liberarAposMs);
        criarBancoDePares(QStringLiteral("ELOVIA3/ARQUIVO.MDB"), 3);
        gravar(QStringLiteral("ELOVIA3/A.TXT"), "a");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\QUARTA.ZIP");
        pedido.esperaBloqueioMs = 1000;
        QVERIFY(compactar(pedido).gravado);
        gravar(QStringLiteral("BACKUP/QUARTA.ANTERIOR.ZIP"), "de uma semana atrás");
        const QByteArray completo = unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ZIP"));

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(host(QStringLiteral("ELOVIA3/ARQUIVO.MDB"))).constData(), &db), SQLITE_OK);
        executarSql(db, "BEGIN EXCLUSIVE");
        std::thread liberar;
        if (liberarAposMs >= 0)
            liberar = std::thread([&] {
                QThread::msleep(liberarAposMs);
                executarSql(db, "COMMIT");
            });
        const ResultadoBackup r = compactar(pedido);
        if (liberar.joinable())
            liberar.join();
        else
            executarSql(db, "COMMIT");
        sqlite3_close(db);

        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        if (liberarAposMs >= 0) {
            QVERIFY2(r.omitidos == 0 && r.falhas.isEmpty(), qPrintable(falhasDe(r)));
            QVERIFY(r.anterior.isEmpty());
            QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ANTERIOR.ZIP")), QByteArray("de uma semana atrás"));
            return;
        }
        QCOMPARE(r.omitidos, 1);
        QCOMPARE(r.anterior, QStringLiteral("C:\\BACKUP\\QUARTA.ANTERIOR.ZIP"));
        QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ANTERIOR.ZIP")), completo);
        const QString extraido = extrair(host(QStringLiteral("BACKUP/QUARTA.ZIP")));
        QCOMPARE(QDir(extraido + QStringLiteral("/ELOVIA3")).entryList(QDir::Files), QStringList{QStringLiteral("A.TXT")});
        QCOMPARE(conteudoDe(QStringLiteral("BACKUP")), (QStringList{"QUARTA.ANTERIOR.ZIP", "QUARTA.ZIP"}));
    }

    // A cause that lasts (a database locked every night) never costs the last complete backup: a
    // second incomplete run replaces the incomplete one and keeps the complete copy as it was.
    void doisBackupsIncompletosGuardamOCompleto() {
        criarBancoDePares(QStringLiteral("ELOVIA3/ARQUIVO.MDB"), 3);
        gravar(QStringLiteral("ELOVIA3/A.TXT"), "a");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\QUARTA.ZIP");
        pedido.esperaBloqueioMs = 100;
        QVERIFY(compactar(pedido).gravado);
        const QByteArray completo = unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ZIP"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(host(QStringLiteral("ELOVIA3/ARQUIVO.MDB"))).constData(), &db), SQLITE_OK);
        executarSql(db, "BEGIN EXCLUSIVE");
        for (int noite = 1; noite <= 2; ++noite) {
            gravar(QStringLiteral("ELOVIA3/A.TXT"), QByteArray::number(noite));
            const ResultadoBackup r = compactar(pedido);
            QVERIFY2(r.gravado && r.omitidos == 1, qPrintable(falhasDe(r)));
            QCOMPARE(r.anterior, QStringLiteral("C:\\BACKUP\\QUARTA.ANTERIOR.ZIP"));
            QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/QUARTA.ANTERIOR.ZIP")), completo);
        }
        executarSql(db, "COMMIT");
        sqlite3_close(db);
    }

    // The drive's own folder may lie below a link (a home folder, /var): that is configuration and
    // is followed; a link planted below it, to a folder outside, is not.
    void linksAcimaEAbaixoDaUnidade() {
        criarBancoDePares(QStringLiteral("ELOVIA3/ARQUIVO.MDB"), 3);
        gravar(QStringLiteral("ELOVIA3/A.TXT"), "a");
        QTemporaryDir fora;
        QFile segredo(fora.filePath(QStringLiteral("SEGREDO.TXT")));
        QVERIFY(segredo.open(QIODevice::WriteOnly) && segredo.write("segredo") == 7);
        segredo.close();
        QVERIFY(QFile::link(fora.path(), host(QStringLiteral("ELOVIA3/NOTALUNO"))));
        const QString atalho = saida_.filePath(QStringLiteral("atalho-da-unidade"));
        QVERIFY(QFile::link(host(QString()), atalho));
        caminhos::definirUnidades(QStringLiteral("C=") + atalho);
        const auto voltar = qScopeGuard([&] { caminhos::definirUnidades(QStringLiteral("C=") + host(QString())); });
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("C:\\ELOVIA3\\NOTALUNO\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        const ResultadoBackup r = compactar(pedido);
        QVERIFY2(r.gravado && r.arquivos == 2 && r.omitidos == 0, qPrintable(falhasDe(r)));
        QVERIFY2(falhasDe(r).contains(QStringLiteral("vínculo simbólico no caminho")), qPrintable(falhasDe(r)));
        QVERIFY(!unidade_.bytesDe(QStringLiteral("BACKUP/SEGUNDA.ZIP")).contains("SEGREDO"));
    }

    // A full disk says so, names the backup folder, logs the free bytes, and leaves the older
    // archive as it was.
    void discoCheio() {
        gravar(QStringLiteral("ELOVIA3/A.TXT"), texto(100000));
        gravar(QStringLiteral("BACKUP/SEGUNDA.ZIP"), "o anterior");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        pedido.aposGravar = [](std::uint64_t) { lancarFalhaSistema(ENOSPC, QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP")); };
        const ResultadoBackup r = compactar(pedido);
        QVERIFY(!r.gravado);
        QCOMPARE(r.discoCheioEm, QStringLiteral("C:\\BACKUP"));
        QCOMPARE(r.falhas.size(), 1);
        QCOMPARE(r.falhas[0].numero, 61);
        QVERIFY2(r.falhas[0].descricao.contains(QRegularExpression(QStringLiteral("^Disco cheio em C:\\\\BACKUP: \\d+ bytes livres"))),
                 qPrintable(r.falhas[0].descricao));
        QCOMPARE(unidade_.bytesDe(QStringLiteral("BACKUP/SEGUNDA.ZIP")), QByteArray("o anterior"));
        QCOMPARE(conteudoDe(QStringLiteral("BACKUP")), QStringList{QStringLiteral("SEGUNDA.ZIP")});
    }

    // Archives are for their owner's eyes (they hold pupils' data and code hashes), unless the one
    // replaced was given to a group on purpose; each entry keeps its file's permission bits, which
    // an independent reader puts back.
    void permissoes() {
        const mode_t mascara = ::umask(022);
        gravar(QStringLiteral("ELOVIA3/MODULO.EXE"), "programa");
        gravar(QStringLiteral("ELOVIA3/SENHAS.TXT"), "reservado");
        ::chmod(QFile::encodeName(host(QStringLiteral("ELOVIA3/MODULO.EXE"))).constData(), 0755);
        ::chmod(QFile::encodeName(host(QStringLiteral("ELOVIA3/SENHAS.TXT"))).constData(), 0600);
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        const QByteArray zip = QFile::encodeName(host(QStringLiteral("BACKUP/SEGUNDA.ZIP")));
        const auto modo = [&] {
            struct stat st {};
            ::stat(zip.constData(), &st);
            return QPair<unsigned, unsigned>(st.st_mode & 0777, st.st_gid);
        };
        QVERIFY(compactar(pedido).gravado);
        QCOMPARE(modo().first, 0600u);

        const bool superusuario = ::geteuid() == 0;
        const gid_t grupo = superusuario ? 4 : ::getegid();  // "adm" on Debian, or one of ours
        QCOMPARE(::chown(zip.constData(), ::geteuid(), grupo), 0);
        QCOMPARE(::chmod(zip.constData(), 0640), 0);
        QVERIFY(compactar(pedido).gravado);
        QCOMPARE(modo(), qMakePair(0640u, unsigned(grupo)));
        QCOMPARE(::chmod(zip.constData(), 0644), 0);  // not narrower: back to the owner only
        QVERIFY(compactar(pedido).gravado);
        QCOMPARE(modo().first, 0600u);

        const QString extraido = extrair(host(QStringLiteral("BACKUP/SEGUNDA.ZIP")));
        ::umask(mascara);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(extraido + QStringLiteral("/ELOVIA3/MODULO.EXE")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0755u);
        QCOMPARE(::stat(QFile::encodeName(extraido + QStringLiteral("/ELOVIA3/SENHAS.TXT")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    // More than 65,535 entries: the zip64 end record carries the count, and both readers agree.
    void maisDe65535Entradas() {
        const int quantos = 65536 + 10;
        QDir().mkpath(host(QStringLiteral("ELOVIA3/MUITOS")));
        for (int i = 0; i < quantos; ++i) {
            QFile f(host(QStringLiteral("ELOVIA3/MUITOS/%1").arg(i, 6, 10, QLatin1Char('0'))));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\MUITOS\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\MUITOS.ZIP");
        const ResultadoBackup r = compactar(pedido);
        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        QCOMPARE(r.arquivos, quantos);
        const QString zip = host(QStringLiteral("BACKUP/MUITOS.ZIP"));
        const Comando unzip = rodar(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip});
        QVERIFY2(unzip.codigo == 0, qPrintable(unzip.saida.right(2000)));
        const Comando seteZip = rodar(QStringLiteral("7z"), {QStringLiteral("t"), zip});
        QVERIFY2(seteZip.codigo == 0 && seteZip.saida.contains(QStringLiteral("Files: %1").arg(quantos)),
                 qPrintable(seteZip.saida.right(2000)));
    }

    // The archive's comment names the folders its entries came from; read back, a comment is
    // outside input: only absolute logical folders without ".." or control characters count.
    void raizesNoComentario() {
        gravar(QStringLiteral("Sistemas/Elovia3/A.TXT"), "a");
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\Sistemas\\Elovia3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        pedido.raizes = {QStringLiteral("C:\\Sistemas\\Elovia3"), QStringLiteral("C:\\ELOVIA\\ELOVIA3\\E3fotos")};
        QVERIFY(compactar(pedido).gravado);
        int erro = 0;
        zip_t* z = zip_open(QFile::encodeName(host(QStringLiteral("BACKUP/SEGUNDA.ZIP"))).constData(), ZIP_RDONLY, &erro);
        QVERIFY(z);
        int tamanho = 0;
        const char* comentario = zip_get_archive_comment(z, &tamanho, ZIP_FL_ENC_RAW);
        const auto lidas = raizesDoComentario(QByteArray(comentario, tamanho));
        zip_discard(z);
        QVERIFY(lidas);
        QCOMPARE(lidas->instalacao, pedido.raizes.instalacao);
        QCOMPARE(lidas->fotos, pedido.raizes.fotos);

        const auto ler = [](const char* texto) { return raizesDoComentario(QByteArray(texto)); };
        QVERIFY(ler("PAINEL-RAIZES 1\r\nINSTALACAO=\\\\SERVIDOR\\C\\ELOVIA3\r\n"));
        // an archive with files left out carries a mark after its roots
        const auto incompleto = ler("PAINEL-RAIZES 1\r\nINSTALACAO=D:\\Sistemas\\ELOVIA3\r\nCOMPLETO=N\r\n");
        QVERIFY(incompleto);
        QCOMPARE(incompleto->instalacao, QStringLiteral("D:\\Sistemas\\ELOVIA3"));
        for (const char* recusado : {"", "outro programa", "PAINEL-RAIZES 1\r\nFOTOS=C:\\FOTOS\r\n",
                                     "PAINEL-RAIZES 1\r\nINSTALACAO=C:\\ELOVIA3\\..\\..\r\n",
                                     "PAINEL-RAIZES 1\r\nINSTALACAO=ELOVIA3\r\n",
                                     "PAINEL-RAIZES 1\r\nINSTALACAO=/etc\r\n",
                                     "PAINEL-RAIZES 1\r\nINSTALACAO=C:\\ELOVIA3\tX\r\n",
                                     "PAINEL-RAIZES 2\r\nINSTALACAO=C:\\ELOVIA3\r\n"})
            QVERIFY2(!ler(recusado), recusado);
    }

    // The window's side: status texts and the end arrive in the thread that owns the runner, while
    // its event loop keeps running.
    void execucaoForaDaThreadDaJanela() {
        for (int i = 0; i < 8; ++i)
            gravar(QStringLiteral("ELOVIA3/F%1.DAT").arg(i), texto(1 << 20));
        PedidoBackup pedido;
        pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*")};
        pedido.arquivo = QStringLiteral("C:\\BACKUP\\SEGUNDA.ZIP");
        pedido.aposGravar = [](std::uint64_t) { QThread::msleep(20); };
        ExecucaoBackup execucao(pedido);
        QStringList textos;
        bool sempreNaJanela = true;
        connect(&execucao, &ExecucaoBackup::status, this, [&](const QString& s) {
            textos << s;
            sempreNaJanela = sempreNaJanela && QThread::currentThread() == thread();
        });
        int batidas = 0;
        QTimer relogio;
        connect(&relogio, &QTimer::timeout, this, [&] { ++batidas; });
        relogio.start(10);
        QSignalSpy fim(&execucao, &ExecucaoBackup::terminado);
        execucao.iniciar();
        QVERIFY(fim.wait(30000));
        QVERIFY(sempreNaJanela);
        QVERIFY(batidas > 3);
        QVERIFY(execucao.resultado().gravado);
        QCOMPARE(execucao.resultado().arquivos, 8);
        QCOMPARE(textos.filter(QRegularExpression(QStringLiteral("^ZIP\\|13\\|"))).size(), 8);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--escritor-de-pares"))
        return escritorDePares(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--backup-lento"))
        return backupLento(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("--transacao-interrompida"))
        return transacaoInterrompida(args[2]);
    TesteMotorBackup teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_motor_backup.moc"
