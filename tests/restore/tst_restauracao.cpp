#include "archive/motor_backup.h"
#include "backup/pasta_dos_backups.h"
#include "instalacao_demo.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "restore/restauracao.h"
#include "startup/trava_elovia3.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace painel;
using namespace painel::backup;

namespace {

constexpr int Ano = 2026;
const QString Banco1 = QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB");
const QString Banco2 = QStringLiteral("ELOVIA3/ESCOLA2/ARQUIVO.MDB");

void executarSql(const QString& host, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(host).constData(), &db);
    sqlite3_busy_timeout(db, 20000);
    char* erro = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), erro);
    sqlite3_close(db);
}

// Schema and every row of every table, in rowid order: two databases with the same are equal.
QStringList conteudoBanco(const QString& host) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(host).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList linhas;
    const auto consultar = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        QStringList resultado;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList campos;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                campos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            resultado << campos.join(u'|');
        }
        sqlite3_finalize(st);
        return resultado;
    };
    for (const QString& tabela : consultar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))) {
        linhas << consultar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(tabela));
        linhas << consultar(QStringLiteral("SELECT * FROM \"%1\"").arg(tabela));
    }
    sqlite3_close(db);
    return linhas;
}

bool ehBanco(const QString& host) {
    QFile f(host);
    return f.open(QIODevice::ReadOnly) && f.read(15) == "SQLite format 3";
}

// Every file below `pasta`: databases by content, other files by bytes.
QMap<QString, QStringList> retrato(const QString& pasta) {
    QMap<QString, QStringList> r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString host = it.next();
        QFile f(host);
        f.open(QIODevice::ReadOnly);
        r[QDir(pasta).relativeFilePath(host)] =
            ehBanco(host) ? conteudoBanco(host) : QStringList{QString::fromLatin1(f.readAll().toBase64())};
    }
    return r;
}

constexpr int Ocupado = -1;    // locked by the writer: read again
constexpr int Partido = 0;     // a state no commit ever had
constexpr int FalhaLeitura = -2;  // any other error: what a torn file gives

int versaoLida(sqlite3* db) {
    const auto falha = [&] {
        const int codigo = sqlite3_errcode(db) & 0xff;
        if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED)
            return Ocupado;
        std::fprintf(stderr, "leitor: %s\n", sqlite3_errmsg(db));
        return FalhaLeitura;
    };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*), min(versao), max(versao) FROM restauro", -1, &st, nullptr) != SQLITE_OK)
        return falha();
    int versao = Ocupado;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_int(st, 0), menor = sqlite3_column_int(st, 1), maior = sqlite3_column_int(st, 2);
        versao = menor == maior && n == menor * 1000 ? menor : Partido;
    } else {
        versao = falha();
    }
    sqlite3_finalize(st);
    return versao;
}

// Child process: reads the database in a loop until `parar` exists; prints each new version seen
// and exits 3 on a state that no commit had, 4 on an error other than a lock.
int leitorEmLaco(const QString& banco, const QString& parar) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(banco).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 20000);
    int ultima = -1;
    while (!QFile::exists(parar)) {
        const int v = versaoLida(db);
        if (v == Partido)
            return 3;
        if (v == FalhaLeitura)
            return 4;
        if (v > 0 && v != ultima) {
            std::printf("%d\n", v);
            std::fflush(stdout);
            ultima = v;
        }
    }
    const int v = versaoLida(db);
    std::printf("fim %d\n", v);
    sqlite3_close(db);
    return 0;
}

QString erroDe(const std::function<void()>& fazer) {
    try {
        fazer();
    } catch (const Erro& e) {
        return e.descricao();
    }
    return {};
}

// An archive that Python's zipfile writes: `linhas` are statements on `z`, the open ZipFile.
void zipPython(const QString& zip, const QStringList& linhas) {
    const QString script = QStringLiteral("import zipfile\nwith zipfile.ZipFile('%1', 'w') as z:\n    ").arg(zip) +
                           linhas.join(QStringLiteral("\n    ")) + u'\n';
    QCOMPARE(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script}), 0);
}

// While it lives, this thread is refused what a folder's permissions refuse, root included (which
// passes over them through its capabilities).
class SemPassarPorPermissoes {
public:
    SemPassarPorPermissoes() {
        ::syscall(SYS_capget, &cabecalho_, antes_);
        __user_cap_data_struct sem[2] = {antes_[0], antes_[1]};
        for (const int poder : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            sem[poder / 32].effective &= ~(1u << (poder % 32));
        ::syscall(SYS_capset, &cabecalho_, sem);
    }
    ~SemPassarPorPermissoes() { ::syscall(SYS_capset, &cabecalho_, antes_); }
    SemPassarPorPermissoes(const SemPassarPorPermissoes&) = delete;
    SemPassarPorPermissoes& operator=(const SemPassarPorPermissoes&) = delete;

private:
    __user_cap_header_struct cabecalho_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes_[2] = {};
};

}  // namespace

class TesteRestauracao : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::InstalacaoDemo> inst_;
    QString arquivo_;  // host path of the archive of the installation as first made

    QString host(const QString& nome) const { return inst_->unidadeC + u'/' + nome; }
    QString elovia3() const { return host(QStringLiteral("ELOVIA3")); }

    PedidoRestauracao pedido() const {
        PedidoRestauracao p;
        p.arquivo = arquivo_;
        p.agora = QDateTime(QDate(Ano, 5, 6), QTime(7, 8, 9));
        return p;
    }
    ResultadoRestauracao restaurarCom(const PedidoRestauracao& p) { return restaurar(p, planejarRestauracao(p)); }

    // Changes that a restore must undo: rows in both schools' databases, a file deleted, one rewritten.
    void estragar() {
        executarSql(host(Banco1), QStringLiteral("CREATE TABLE depois(x); INSERT INTO depois VALUES(1)"));
        executarSql(host(Banco2), QStringLiteral("CREATE TABLE depois(x); INSERT INTO depois VALUES(2)"));
        QVERIFY(QFile::remove(host(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/SM.DAD"))));
        QVERIFY(QFile::remove(host(QStringLiteral("ELOVIA3/ESCOLA2/E3BASICO/SM.DAD"))));
        QFile f(host(QStringLiteral("ELOVIA3/E3BASICO/INICIO.DAD")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("outra escola\r\n");
    }

    // The archive of ELOVIA3 as it is now, made (again) at C:\BACKUP\B.ZIP.
    void fazerBackup() {
        PedidoBackup backup;
        for (const char* pasta : {"", "\\E3BASICO", "\\ESCOLA1", "\\ESCOLA1\\E3BASICO", "\\ESCOLA2", "\\ESCOLA2\\E3BASICO"})
            backup.padroes << QStringLiteral("C:\\ELOVIA3%1\\*.*").arg(QLatin1String(pasta));
        backup.arquivo = QStringLiteral("C:\\BACKUP\\B.ZIP");
        QDir().mkpath(host(QStringLiteral("BACKUP")));
        const ResultadoBackup r = compactar(backup);
        QVERIFY(r.gravado);
        QVERIFY(r.falhas.isEmpty());
        arquivo_ = host(QStringLiteral("BACKUP/B.ZIP"));
    }

private slots:
    void init() {
        inst_ = std::make_unique<teste::InstalacaoDemo>(Ano);
        // A second school, so that one can be restored without the other.
        QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), host(QStringLiteral("ELOVIA3/ESCOLA1")),
                                                       host(QStringLiteral("ELOVIA3/ESCOLA2"))}) == 0);
        executarSql(host(Banco1), QStringLiteral("CREATE TABLE restauro(versao); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                 "SELECT i+1 FROM n WHERE i<1000) INSERT INTO restauro SELECT 1 FROM n"));
        fazerBackup();
    }
    void cleanup() { inst_.reset(); }

    // The whole installation back as archived; what it replaced kept in the emergency folder.
    void restauraTudoEGuardaOSubstituido() {
        const auto original = retrato(elovia3());
        estragar();
        const auto estragado = retrato(elovia3());
        const ResultadoRestauracao r = restaurarCom(pedido());
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(retrato(elovia3()), original);
        QCOMPARE(r.pastaEmergencia, QStringLiteral("C:\\ELOVIA\\EMERGENCIA\\RESTAURACAO-20260506-070809"));
        // the kept copies hold pupils' data and code hashes: for the owner's eyes only
        QCOMPARE(QFileInfo(caminhos::paraHost(r.pastaEmergencia)).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        const auto guardado = retrato(caminhos::paraHost(r.pastaEmergencia) + QStringLiteral("/ELOVIA3"));
        // every archived file that was installed, as it was before the restore
        QCOMPARE(guardado.size(), r.copiasGuardadas);
        QCOMPARE(r.copiasGuardadas, r.restaurados.size() - 2);  // the two deleted SM.DAD had nothing to keep
        for (auto it = guardado.begin(); it != guardado.end(); ++it)
            QCOMPARE(it.value(), estragado.value(it.key()));
        QVERIFY(guardado.value(QStringLiteral("ESCOLA2/ARQUIVO.MDB")).contains(QStringLiteral("2")));
        QFile log(host(QStringLiteral("ELOVIA/erros.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("RESTAURACAO-20260506-070809")));
    }

    void restauraUmaEscolaSo() {
        const auto original = retrato(elovia3());
        estragar();
        const auto estragado = retrato(elovia3());
        PedidoRestauracao p = pedido();
        p.escola = QStringLiteral("escola2");
        const PlanoRestauracao plano = planejarRestauracao(p);
        QCOMPARE(plano.escolas, (QStringList{QStringLiteral("ESCOLA1"), QStringLiteral("ESCOLA2")}));
        for (const ItemRestauracao& item : plano.itens)
            QVERIFY2(item.nome.startsWith(QLatin1String("ELOVIA3/ESCOLA2/")), qPrintable(item.nome));
        const ResultadoRestauracao r = restaurar(p, plano);
        QVERIFY2(r.feito, qPrintable(r.erro));
        const auto agora = retrato(elovia3());
        for (auto it = original.begin(); it != original.end(); ++it)
            if (it.key().startsWith(QLatin1String("ESCOLA2/")))
                QCOMPARE(agora.value(it.key()), it.value());
        QCOMPARE(agora.value(QStringLiteral("ESCOLA1/ARQUIVO.MDB")), estragado.value(QStringLiteral("ESCOLA1/ARQUIVO.MDB")));
        QVERIFY(!QFile::exists(host(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/SM.DAD"))));
        QCOMPARE(agora.value(QStringLiteral("E3BASICO/INICIO.DAD")),
                 QStringList{QString::fromLatin1(QByteArray("outra escola\r\n").toBase64())});
    }

    // A damaged archive is refused before anything is touched, the emergency folder included.
    void arquivoDanificadoRecusado() {
        estragar();
        QFile f(arquivo_);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 3);
        const char byte = f.peek(1)[0];
        f.write(QByteArray(1, char(byte ^ 0x5a)));
        f.close();
        const auto danificado = retrato(inst_->unidadeC);
        QVERIFY_THROWS_EXCEPTION(Erro, planejarRestauracao(pedido()));
        QCOMPARE(retrato(inst_->unidadeC), danificado);
        QVERIFY(!QFile::exists(host(QStringLiteral("ELOVIA/EMERGENCIA"))));
    }

    void entradasForaDaInstalacaoRecusadas_data() {
        QTest::addColumn<QString>("python");
        QTest::newRow("subida") << QStringLiteral("z.writestr('ELOVIA3/../../fora.txt', 'x')");
        QTest::newRow("absoluta") << QStringLiteral("z.writestr('/tmp/fora.txt', 'x')");
        QTest::newRow("unidade") << QStringLiteral("z.writestr('D:/fora.txt', 'x')");
        QTest::newRow("barra invertida") << QStringLiteral("z.writestr('ELOVIA3\\\\..\\\\..\\\\fora.txt', 'x')");
        QTest::newRow("link") << QStringLiteral("i = zipfile.ZipInfo('ELOVIA3/link'); i.create_system = 3; "
                                                "i.external_attr = 0o120777 << 16; z.writestr(i, '/etc')");
        // names the file system cannot hold would fail half way through the restore
        QTest::newRow("pasta longa") << QStringLiteral("z.writestr('ELOVIA3/%1/X.TXT', 'x')").arg(QString(256, u'P'));
        QTest::newRow("nome provisório longo") << QStringLiteral("z.writestr('ELOVIA3/%1', 'x')").arg(QString(250, u'N'));
    }
    void entradasForaDaInstalacaoRecusadas() {
        QFETCH(QString, python);
        const QString zip = host(QStringLiteral("BACKUP/MAU.ZIP"));
        zipPython(zip, {QStringLiteral("z.writestr('ELOVIA3/ESCOLA1/NOVO.TXT', 'novo')"), python});
        const auto antes = retrato(inst_->unidadeC);
        PedidoRestauracao p = pedido();
        p.arquivo = zip;
        QVERIFY_THROWS_EXCEPTION(Erro, planejarRestauracao(p));
        QCOMPARE(retrato(inst_->unidadeC), antes);
        QVERIFY(!QFile::exists(inst_->unidadeC + QStringLiteral("/../fora.txt")));
    }

    // A FIFO planted where an installed file was is no reason to wait for ever: the file goes back
    // in its place.
    void fifoNoLugarDeUmArquivo() {
        const QString alvo = host(QStringLiteral("ELOVIA3/E3BASICO/INICIO.DAD"));
        const auto conteudo = [&] {
            QFile f(alvo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
        };
        const QByteArray original = conteudo();
        QVERIFY(QFile::remove(alvo));
        QCOMPARE(::mkfifo(QFile::encodeName(alvo).constData(), 0666), 0);
        const ResultadoRestauracao r = restaurarCom(pedido());
        QVERIFY2(r.feito, qPrintable(r.erro));
        QVERIFY(QFileInfo(alvo).isFile());
        QCOMPARE(conteudo(), original);
    }

    // A journal beside a database would be replayed into the restored one at its next opening:
    // such entries (a damaged database is archived with its own) are never written back, and the
    // rest of the archive restores.
    void diariosNuncaRestaurados() {
        const QString zip = host(QStringLiteral("BACKUP/DIARIOS.ZIP"));
        zipPython(zip, {QStringLiteral("z.writestr('ELOVIA3/ESCOLA1/NOVO.TXT', 'novo')"),
                        QStringLiteral("z.writestr('%1-journal', 'x')").arg(Banco1),
                        QStringLiteral("z.writestr('%1-WAL', 'x')").arg(Banco1),
                        QStringLiteral("z.writestr('%1-shm', 'x')").arg(Banco1)});
        PedidoRestauracao p = pedido();
        p.arquivo = zip;
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(r.restaurados, QStringList{QStringLiteral("ELOVIA3/ESCOLA1/NOVO.TXT")});
        for (const char* sufixo : {"-journal", "-WAL", "-shm", "-wal"})
            QVERIFY2(!QFile::exists(host(Banco1 + QLatin1String(sufixo))), sufixo);
    }

    // A failure just after a changed file was replaced puts back every file replaced, that one
    // included: among the databases, or among the plain files, where the rest of the batch is
    // written but not yet in place and must leave nothing behind.
    void falhaNoMeioDesfazTudo_data() {
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<bool>("erroDoSistema");  // an Erro, or any other exception
        QTest::newRow("banco") << Banco2 << true;
        QTest::newRow("arquivo") << QStringLiteral("ELOVIA3/E3BASICO/INICIO.DAD") << true;
        QTest::newRow("outra exceção") << QStringLiteral("ELOVIA3/E3BASICO/INICIO.DAD") << false;
    }
    void falhaNoMeioDesfazTudo() {
        QFETCH(QString, ultimo);
        QFETCH(bool, erroDoSistema);
        estragar();
        const auto estragado = retrato(elovia3());
        PedidoRestauracao p = pedido();
        QStringList substituidos;
        p.aposSubstituir = [&](const QString& nome) {
            substituidos << nome;
            if (nome == ultimo && erroDoSistema)
                throw Erro(erros::ErroAcessoCaminho, QStringLiteral("falha de teste"));
            if (nome == ultimo)
                throw std::runtime_error("falha de teste");
        };
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY(!r.feito);
        QVERIFY(r.erro.contains(QStringLiteral("falha de teste")));
        QVERIFY2(substituidos.size() > 1, qPrintable(substituidos.join(u' ')));
        QCOMPARE(retrato(elovia3()), estragado);
        QDirIterator sobra(elovia3(), {QStringLiteral("*.tmp")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!sobra.hasNext(), qPrintable(sobra.next()));
    }

    // A database another workstation is writing stops the restore when the wait runs out, and
    // nothing stays replaced.
    void bancoBloqueadoParaARestauracao() {
        estragar();
        const auto estragado = retrato(elovia3());
        sqlite3* outra = nullptr;
        sqlite3_open(QFile::encodeName(host(Banco2)).constData(), &outra);
        QCOMPARE(sqlite3_exec(outra, "BEGIN IMMEDIATE; INSERT INTO depois VALUES(9)", nullptr, nullptr, nullptr), SQLITE_OK);
        PedidoRestauracao p = pedido();
        p.esperaBloqueioMs = 300;
        const ResultadoRestauracao r = restaurarCom(p);
        sqlite3_exec(outra, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(outra);
        QVERIFY(!r.feito);
        QVERIFY2(r.erro.startsWith(QStringLiteral("3218 - ")), qPrintable(r.erro));
        QVERIFY(r.erro.contains(QStringLiteral("ESCOLA2")));
        QCOMPARE(retrato(elovia3()), estragado);
    }

    // Another process reads the database in a loop during the restore: it sees the changed state,
    // then the restored one, never anything between; the file it has open is the same file.
    void leitorEmOutroProcessoNuncaVeEstadoPartido() {
        executarSql(host(Banco1), QStringLiteral("UPDATE restauro SET versao = 2; INSERT INTO restauro SELECT versao FROM restauro"));
        QTemporaryDir saida;
        const QString parar = saida.filePath(QStringLiteral("parar"));
        QProcess leitor;
        leitor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--leitor"), host(Banco1), parar});
        QVERIFY(leitor.waitForReadyRead(20000));
        QCOMPARE(leitor.readLine().trimmed(), QByteArray("2"));
        const ResultadoRestauracao r = restaurarCom(pedido());
        QVERIFY2(r.feito, qPrintable(r.erro));
        QFile(parar).open(QIODevice::WriteOnly);
        QVERIFY(leitor.waitForFinished(20000));
        const QByteArray visto = leitor.readAll();
        QCOMPARE(leitor.exitCode(), 0);
        QVERIFY2(visto.endsWith("fim 1\n"), visto.constData());
    }

    // A replaced file keeps its mode (a program stays executable, a read-only file read-only); a
    // file that was not there gets the mode it was archived with.
    void restauraOsModos() {
        QVERIFY(::chmod(QFile::encodeName(host(QStringLiteral("ELOVIA3/ESCOLA2/E3BASICO/SM.DAD"))).constData(), 0750) == 0);
        fazerBackup();
        const struct {
            const char* nome;
            int antes;  // -1: deleted
            unsigned depois;
        } casos[] = {
            {"ELOVIA3/E3BASICO/INICIO.DAD", 0755, 0755},      // a program stays executable
            {"ELOVIA3/ESCOLA2/E3BASICO/SM.DAD", -1, 0750},    // the mode the archive holds
            {"ELOVIA3/ESCOLA1/E3BASICO/SM.DAD", 0444, 0444},  // a read-only file stays read-only
        };
        for (const auto& caso : casos)
            QVERIFY(caso.antes < 0 ? QFile::remove(host(QLatin1String(caso.nome)))
                                   : ::chmod(QFile::encodeName(host(QLatin1String(caso.nome))).constData(), mode_t(caso.antes)) == 0);
        const ResultadoRestauracao r = restaurarCom(pedido());
        QVERIFY2(r.feito, qPrintable(r.erro));
        for (const auto& caso : casos) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(host(QLatin1String(caso.nome))).constData(), &st), 0);
            QCOMPARE(unsigned(st.st_mode & 07777), caso.depois);
        }
    }

    // A database whose first page is damaged under an intact header cannot be read by SQLite: it
    // is kept byte for byte and replaced whole by the archive's.
    void bancoDanificadoRestaurado() {
        const auto original = retrato(elovia3());
        QFile f(host(Banco1));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(16));
        f.write(QByteArray(84, '\xee'));
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray danificado = f.readAll();
        f.close();
        const ResultadoRestauracao r = restaurarCom(pedido());
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(retrato(elovia3()), original);
        QFile guardado(caminhos::paraHost(r.pastaEmergencia) + u'/' + Banco1);
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QVERIFY(guardado.readAll() == danificado);
    }

    // An archive made before the installation was converted holds databases in the old suite's
    // format: they are restored as they are, and the result says what the start-up will say.
    void bancoDoAccessRestauradoEAvisado() {
        PedidoRestauracao p = pedido();
        p.arquivo = host(QStringLiteral("BACKUP/ANTIGO.ZIP"));
        zipPython(p.arquivo, {QStringLiteral("z.writestr('ELOVIA3/ESCOLA1/ANTIGO.MDB', b'\\0\\1\\0\\0Standard Jet DB' + bytes(4096))")});
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(r.bancosDoAccess, QStringList{QStringLiteral("O banco C:\\ELOVIA3\\ESCOLA1\\ANTIGO.MDB ainda está no formato "
                                                              "do Access. Converta a instalação com painel-importar.")});
        QVERIFY(QFile::exists(host(QStringLiteral("ELOVIA3/ESCOLA1/ANTIGO.MDB"))));
    }

    // What is not the suite's backup, or names a database it does not hold, is refused by the plan.
    void pedidoForaDoBackupRecusado_data() {
        QTest::addColumn<QStringList>("python");
        QTest::addColumn<QStringList>("bancos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("arquivo alheio") << QStringList{QStringLiteral("z.writestr('Documentos/carta.txt', 'x')")}
                                        << QStringList() << QStringLiteral("ELOVIA3");
        QTest::newRow("banco ausente") << QStringList()
                                       << QStringList{QStringLiteral("ESCOLA1/ARQUIVO.MDB"), QStringLiteral("ESCOLA9/ARQUIVO.MDB")}
                                       << QStringLiteral("não está no backup: ESCOLA9/ARQUIVO.MDB");
    }
    void pedidoForaDoBackupRecusado() {
        QFETCH(QStringList, python);
        QFETCH(QStringList, bancos);
        QFETCH(QString, mensagem);
        PedidoRestauracao p = pedido();
        if (!python.isEmpty()) {
            p.arquivo = host(QStringLiteral("BACKUP/ALHEIO.ZIP"));
            zipPython(p.arquivo, python);
        }
        p.bancos = bancos;
        const auto antes = retrato(inst_->unidadeC);
        const QString erro = erroDe([&] { planejarRestauracao(p); });
        QVERIFY2(erro.contains(mensagem, Qt::CaseInsensitive), qPrintable(erro));
        QCOMPARE(retrato(inst_->unidadeC), antes);
    }

    // A backup made while the lock of ELOVIA3 was held holds it: the restore leaves the lock it
    // holds itself in place and takes no other.
    void travaArquivadaNaoERestaurada() {
        PedidoRestauracao p = pedido();
        p.arquivo = host(QStringLiteral("BACKUP/TRAVA.ZIP"));
        zipPython(p.arquivo, {QStringLiteral("z.writestr('ELOVIA3/NOVO.TXT', 'novo')"),
                              QStringLiteral("z.writestr('ELOVIA3/%1', '99999\\nhost\\n')").arg(NomeTravaElovia3)});
        const PlanoRestauracao plano = planejarRestauracao(p);
        QCOMPARE(plano.itens.size(), std::size_t(1));
        QCOMPARE(plano.itens[0].nome, QStringLiteral("ELOVIA3/NOVO.TXT"));
    }

    // Under a database's name the archive holds a file too short to be one: it goes in as a file.
    void arquivoCurtoNoLugarDeBanco() {
        PedidoRestauracao p = pedido();
        p.arquivo = host(QStringLiteral("BACKUP/CURTO.ZIP"));
        zipPython(p.arquivo, {QStringLiteral("z.writestr('%1', 'curto')").arg(Banco1)});
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QFile f(host(Banco1));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("curto"));
    }

    // A commit made by another workstation while the restore runs is in the kept copy: each
    // database is kept right before it is overwritten, not all of them first.
    void commitDuranteARestauracaoFicaGuardado() {
        estragar();
        QString outro;
        PedidoRestauracao p = pedido();
        p.aposSubstituir = [&](const QString& nome) {
            if (outro.isEmpty() && (nome == Banco1 || nome == Banco2)) {
                outro = nome == Banco1 ? Banco2 : Banco1;
                executarSql(host(outro), QStringLiteral("INSERT INTO depois VALUES('entre')"));
            }
        };
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QVERIFY(!outro.isEmpty());
        QVERIFY(conteudoBanco(caminhos::paraHost(r.pastaEmergencia) + u'/' + outro).contains(QStringLiteral("entre")));
    }

    // A workstation that commits while the restore waits for its lock: what it committed is kept.
    void commitEnquantoARestauracaoEsperaFicaGuardado() {
        estragar();
        sqlite3* outra = nullptr;
        sqlite3_open(QFile::encodeName(host(Banco2)).constData(), &outra);
        sqlite3_busy_timeout(outra, 20000);
        QCOMPARE(sqlite3_exec(outra, "BEGIN IMMEDIATE; INSERT INTO depois VALUES('entre')", nullptr, nullptr, nullptr), SQLITE_OK);
        int commit = -1;
        std::unique_ptr<QThread> estacao(QThread::create([&] {
            QThread::msleep(500);
            commit = sqlite3_exec(outra, "COMMIT", nullptr, nullptr, nullptr);
        }));
        estacao->start();
        const ResultadoRestauracao r = restaurarCom(pedido());
        estacao->wait();
        sqlite3_close(outra);
        QCOMPARE(commit, SQLITE_OK);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QVERIFY(conteudoBanco(caminhos::paraHost(r.pastaEmergencia) + u'/' + Banco2).contains(QStringLiteral("entre")));
    }

    // The nightly backup rewrote the archive after it was verified: nothing is written from it.
    void arquivoMudouDepoisDaVerificacao() {
        estragar();
        const PlanoRestauracao plano = planejarRestauracao(pedido());
        QFile f(host(QStringLiteral("ELOVIA3/E3BASICO/INICIO.DAD")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bem mais longo que o anterior\r\n");
        f.close();
        fazerBackup();
        const auto antes = retrato(inst_->unidadeC);
        const ResultadoRestauracao r = restaurar(pedido(), plano);
        QVERIFY(!r.feito);
        QVERIFY2(r.erro.contains(QStringLiteral("mudou desde a verificação")), qPrintable(r.erro));
        QCOMPARE(retrato(inst_->unidadeC), antes);
    }

    // An installation below a folder (D:\Sistemas\Elovia3) with its photos on C:, archived with the
    // folders they came from, damaged, then restored: each file goes back below its own folder,
    // and nothing is written below any other.
    void instalacaoEFotosVoltamCadaUmaASuaPasta() {
        const QString d = inst_->raiz.filePath(QStringLiteral("d"));
        const QString instalacao = d + QStringLiteral("/Sistemas/Elovia3");
        QVERIFY(QDir().mkpath(d + QStringLiteral("/Sistemas")));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), elovia3(), instalacao}), 0);
        caminhos::definirUnidades(QStringLiteral("C=%1;D=%2").arg(inst_->unidadeC, d));
        const QString fotos = host(QStringLiteral("ELOVIA/ELOVIA3/E3fotos"));
        QVERIFY(QDir().mkpath(fotos));
        const auto gravar = [](const QString& arquivo, const QByteArray& bytes) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        gravar(fotos + QStringLiteral("/ALUNO1.JPG"), "foto");
        const QString programa = QStringLiteral("D:\\Sistemas\\Elovia3");
        PedidoBackup backup;
        for (const char* pasta : {"", "\\E3BASICO", "\\ESCOLA1", "\\ESCOLA1\\E3BASICO"})
            backup.padroes << programa + QLatin1String(pasta) + QStringLiteral("\\*.*");
        backup.padroes << QStringLiteral("C:\\ELOVIA\\ELOVIA3\\E3fotos\\*.*");
        backup.raizes = {programa, QStringLiteral("C:\\ELOVIA\\ELOVIA3\\E3fotos")};
        backup.arquivo = QStringLiteral("C:\\BACKUP\\D.ZIP");
        const ResultadoBackup feito = compactar(backup);
        QVERIFY(feito.gravado && feito.falhas.isEmpty());
        const auto original = retrato(instalacao);
        const auto fotosOriginais = retrato(fotos);
        executarSql(instalacao + QStringLiteral("/ESCOLA1/ARQUIVO.MDB"), QStringLiteral("CREATE TABLE depois(x)"));
        QVERIFY(QFile::remove(instalacao + QStringLiteral("/ESCOLA1/E3BASICO/SM.DAD")));
        gravar(fotos + QStringLiteral("/ALUNO1.JPG"), "outra foto");
        const auto c = retrato(elovia3());

        PedidoRestauracao p = pedido();
        p.arquivo = host(QStringLiteral("BACKUP/D.ZIP"));
        p.programa = programa;
        const PlanoRestauracao plano = planejarRestauracao(p);
        QCOMPARE(plano.escolas, QStringList{QStringLiteral("ESCOLA1")});
        PedidoRestauracao soAEscola = p;
        soAEscola.escola = QStringLiteral("escola1");
        const PlanoRestauracao daEscola = planejarRestauracao(soAEscola);
        QVERIFY(!daEscola.itens.empty());
        for (const ItemRestauracao& item : daEscola.itens)
            QVERIFY2(item.logico.startsWith(QLatin1String("D:\\Sistemas\\Elovia3\\ESCOLA1\\")), qPrintable(item.logico));
        {
            QLockFile outra(instalacao + u'/' + NomeTravaElovia3);  // the lock is the installation's own
            QVERIFY(outra.tryLock(0));
            const ResultadoRestauracao r = restaurar(p, plano);
            QVERIFY2(r.erro.contains(QStringLiteral("em andamento em D:\\Sistemas\\Elovia3")), qPrintable(r.erro));
        }
        const ResultadoRestauracao r = restaurar(p, plano);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(retrato(instalacao), original);
        QCOMPARE(retrato(fotos), fotosOriginais);
        QCOMPARE(retrato(elovia3()), c);
        QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Sistemas")});
        QCOMPARE(QDir(d + QStringLiteral("/Sistemas")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Elovia3")});
        QVERIFY(!QFileInfo::exists(host(QStringLiteral("Sistemas"))));
    }

    // A symbolic link below the drive's root, planted on the way to a restored file (a folder) or
    // in its place (a database), before the plan or between the plan and the restore: the restore
    // is refused and nothing is written where the link points.
    void linkNoCaminhoRecusado_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("depoisDoPlano");
        for (const bool depois : {false, true}) {
            QTest::addRow("pasta%s", depois ? " depois do plano" : "") << QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO") << depois;
            QTest::addRow("banco%s", depois ? " depois do plano" : "") << Banco2 << depois;
            QTest::addRow("pasta de emergência%s", depois ? " depois do plano" : "") << QStringLiteral("ELOVIA/EMERGENCIA") << depois;
        }
    }
    void linkNoCaminhoRecusado() {
        QFETCH(QString, link);
        QFETCH(bool, depoisDoPlano);
        estragar();
        const QString fora = inst_->raiz.filePath(QStringLiteral("fora"));
        QVERIFY(QDir().mkpath(fora));
        const QString alvo = fora + u'/' + QFileInfo(link).fileName();
        const auto plantar = [&] {
            QVERIFY(QFileInfo::exists(host(link)) ? QDir().rename(host(link), alvo) : QDir().mkpath(alvo));
            QVERIFY(QDir().mkpath(QFileInfo(host(link)).path()));
            QVERIFY(QFile::link(alvo, host(link)));
        };
        PlanoRestauracao plano;
        if (depoisDoPlano)
            plano = planejarRestauracao(pedido());
        plantar();
        const auto antesFora = retrato(fora);
        const auto antes = retrato(elovia3());
        const QString erro = depoisDoPlano ? restaurar(pedido(), plano).erro : erroDe([&] { planejarRestauracao(pedido()); });
        QVERIFY2(erro.contains(QStringLiteral("link simbólico")), qPrintable(erro));
        QCOMPARE(retrato(fora), antesFora);
        QCOMPARE(retrato(elovia3()), antes);
    }

    // A link planted during the restore, then a failure: putting back what was replaced does not
    // follow it either.
    void linkPlantadoAntesDeDesfazer() {
        estragar();
        const QString fora = inst_->raiz.filePath(QStringLiteral("fora"));
        const QString pasta = host(QStringLiteral("ELOVIA3/E3BASICO"));
        QMap<QString, QStringList> plantado;
        PedidoRestauracao p = pedido();
        p.aposSubstituir = [&](const QString& nome) {
            if (nome != QLatin1String("ELOVIA3/E3BASICO/INICIO.DAD"))
                return;
            QVERIFY(QDir().rename(pasta, fora));
            QVERIFY(QFile::link(fora, pasta));
            plantado = retrato(fora);
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("falha de teste"));
        };
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY(!r.feito);
        QVERIFY2(r.erro.contains(QStringLiteral("ao desfazer")) && r.erro.contains(QStringLiteral("link simbólico")),
                 qPrintable(r.erro));
        QVERIFY(!plantado.isEmpty());
        QCOMPARE(retrato(fora), plantado);
    }

    // The lock of ELOVIA3 cannot be made (a folder the restore may not write in; a school's
    // folders are writable): the restore does not go on without it.
    void travaQueNaoSeFazRecusada() {
        estragar();
        const auto estragado = retrato(elovia3());
        PedidoRestauracao p = pedido();
        p.escola = QStringLiteral("ESCOLA1");
        const PlanoRestauracao plano = planejarRestauracao(p);
        QVERIFY(::chmod(QFile::encodeName(elovia3()).constData(), 0555) == 0);
        ResultadoRestauracao r;
        {
            const SemPassarPorPermissoes comoUsuario;
            r = restaurar(p, plano);
        }
        QVERIFY(::chmod(QFile::encodeName(elovia3()).constData(), 0755) == 0);
        QVERIFY(!r.feito);
        QVERIFY2(r.erro.contains(QStringLiteral("trava")), qPrintable(r.erro));
        QCOMPARE(retrato(elovia3()), estragado);
    }

    // One restore (or remote update) at a time on an installation.
    void outraRestauracaoEmAndamentoRecusada() {
        estragar();
        const auto estragado = retrato(inst_->unidadeC);
        QLockFile outra(host(QStringLiteral("ELOVIA3/")) + NomeTravaElovia3);
        QVERIFY(outra.tryLock(0));
        const ResultadoRestauracao r = restaurarCom(pedido());
        QVERIFY(!r.feito);
        QVERIFY2(r.erro.contains(QStringLiteral("em andamento")), qPrintable(r.erro));
        outra.unlock();
        QCOMPARE(retrato(inst_->unidadeC), estragado);
    }

    // A copy that cannot be put back does not stop the others from being put back.
    void desfazerSegueDepoisDeUmaFalha() {
        estragar();
        const auto estragado = retrato(elovia3());
        PedidoRestauracao p = pedido();
        QString emergencia;
        p.aposSubstituir = [&](const QString& nome) {
            if (nome != QLatin1String("ELOVIA3/E3BASICO/INICIO.DAD"))
                return;
            emergencia = caminhos::paraHost(QStringLiteral("C:\\ELOVIA\\EMERGENCIA\\RESTAURACAO-20260506-070809"));
            QVERIFY(QFile::remove(emergencia + u'/' + Banco2));
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("falha de teste"));
        };
        const ResultadoRestauracao r = restaurarCom(p);
        QVERIFY(!r.feito);
        QVERIFY2(r.erro.contains(QStringLiteral("ao desfazer")) && r.erro.contains(QStringLiteral("ESCOLA2")), qPrintable(r.erro));
        auto agora = retrato(elovia3());
        auto esperado = estragado;
        agora.remove(QStringLiteral("ESCOLA2/ARQUIVO.MDB"));
        esperado.remove(QStringLiteral("ESCOLA2/ARQUIVO.MDB"));
        QCOMPARE(agora, esperado);
    }

    // The folder whose archives the window lists when it is given none: parameter 3, read
    // through the start-up; a blank one is no folder.
    void pastaDosBackupsDaInstalacao() {
        teste::PartidaDemo partida(Ano);
        QCOMPARE(pastaDosBackups(partida.plataforma), QStringLiteral("D:\\BACKUP\\"));
        executarSql(host(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB")),
                    QStringLiteral("UPDATE CONFIGURACAO SET OPCAO = '  ' WHERE rowid = "
                                   "(SELECT rowid FROM CONFIGURACAO ORDER BY rowid LIMIT 1 OFFSET 2)"));
        teste::PartidaDemo semPasta(Ano);
        QCOMPARE(pastaDosBackups(semPasta.plataforma), QString());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--leitor"))
        return leitorEmLaco(args[2], args[3]);
    TesteRestauracao teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_restauracao.moc"
