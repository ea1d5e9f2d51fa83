// Backup and restore of an installation whose databases live on a PostgreSQL server (the test
// command starts one; run by hand without it, every case skips).
#include "archive/motor_backup.h"
#include "data/servidor.h"
#include "data/transferencia.h"
#include "instalacao_demo.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "restore/carga_no_servidor.h"
#include "restore/restauracao.h"
#include "servidor_teste.h"
#include "startup/instalacao.h"

#include <QDirIterator>
#include <QProcess>
#include <QTest>

using namespace painel;
using namespace painel::backup;

namespace {

// The demo's year; the restore tests' clock of 2026-05-06 07:08:09 gives a kept copy the mark
// "-20260506-070809".
constexpr int Ano = 2026;
// The same database named three ways: Banco is its logical path, Entrada its entry in an archive,
// and Esquema the quoted lower-case schema that psql queries, quoted because the name holds
// slashes and dots.
const QString Banco = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB");
const QString Entrada = QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB");
const QString Esquema = QStringLiteral("\"elovia3/escola1/arquivo.mdb\"");
// The backup takes the installation root and ESCOLA1, so the archive holds both PAINEL.INI and
// ARQUIVO.MDB.
const QStringList Padroes = {QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\*.*")};

// Gives the exit code only for a normal exit and -1 for a crash. Returns the trimmed standard
// output, so a psql count reads as a bare "3".
QString rodar(const QString& programa, const QStringList& argumentos, int* codigo = nullptr) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A file that cannot be opened reads as a marker rather than as empty bytes, so a vanished archive
// does not compare equal to an empty one.
QByteArray bytesDe(const QString& host) {
    QFile f(host);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Joins the failures as "numero - descricao" lines, both for messages and for checking that a
// failure names the server.
QString falhasDe(const ResultadoBackup& r) {
    QStringList linhas;
    for (const auto& f : r.falhas)
        linhas << QString::number(f.numero) + QStringLiteral(" - ") + f.descricao;
    return linhas.join(u'\n');
}

}  // namespace

// The slots run in order and share one installation and one server database. SERVIDOR.ZIP from the
// first backup test is restored by later ones, the MARCA rows that each test adds carry over to
// the next, and the last slot replaces the installation.
class TesteServidorBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::InstalacaoDemo> inst_;
    // The server database that the installation's databases are moved into.
    std::unique_ptr<teste::BancoServidorTeste> banco_;
    // The installation's server setting, which each test puts back after pointing the process
    // elsewhere.
    std::optional<ServidorDaInstalacao> servidor_;
    QString arquivoDeArquivos_;  // the installation archived in file mode, MARCA with 3 rows

    // Maps a name to its host path under the demo's drive C folder.
    QString host(const QString& nome) const { return inst_->unidadeC + u'/' + nome; }
    // The -A and -t flags give unaligned output with tuples only, one bare value per row.
    QString psql(const QString& sql) const {
        return rodar(QStringLiteral("psql"), {banco_->uri(), QStringLiteral("-Atc"), sql});
    }
    // unzip -p writes the archived database to standard output, which is saved to a fresh
    // extraido.mdb and counted with sqlite3. The count is therefore what the archive holds, not
    // what the server holds.
    QString contagemNoArquivo(const QString& zip) const {
        const QString extraido = host(QStringLiteral("extraido.mdb"));
        QFile::remove(extraido);
        QFile saida(extraido);
        saida.open(QIODevice::WriteOnly);
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, Entrada});
        unzip.waitForFinished(60000);
        saida.write(unzip.readAllStandardOutput());
        saida.close();
        return rodar(QStringLiteral("sqlite3"), {extraido, QStringLiteral("SELECT count(*) FROM MARCA")});
    }
    // Uses a single thread. aposGravar is handed to compactar as it stands; the tests use it to
    // act once, after the archive has started being written.
    ResultadoBackup backupEm(const QString& zip, const std::function<void(std::uint64_t)>& aposGravar = {}) const {
        PedidoBackup pedido;
        pedido.padroes = Padroes;
        pedido.arquivo = zip;
        pedido.raizes.instalacao = QStringLiteral("C:\\ELOVIA3");
        pedido.threads = 1;
        pedido.aposGravar = aposGravar;
        return compactar(pedido);
    }
    // Plans and restores with a fixed clock, so the names of kept copies can be predicted.
    ResultadoRestauracao restaurarDe(const QString& zip, const std::function<void(const QString&)>& aposSubstituir = {}) {
        PedidoRestauracao p;
        p.arquivo = zip;
        p.agora = QDateTime(QDate(Ano, 5, 6), QTime(7, 8, 9));
        p.aposSubstituir = aposSubstituir;
        return restaurar(p, planejarRestauracao(p));
    }

private slots:
    // A demo installation in files, archived, then moved to the server database by database.
    void initTestCase() {
        // Without a server URI, the whole case skips.
        const auto uri = teste::uriServidorTeste();
        if (!uri)
            QSKIP("no test server (run through ctest)");
        inst_ = std::make_unique<teste::InstalacaoDemo>(Ano);
        banco_ = std::make_unique<teste::BancoServidorTeste>(*uri);
        {
            // The block closes the file database before it is archived and copied.
            BancoDados arquivo = BancoDados::abrirArquivo(Banco);
            // MARCA has one long column N of 4 bytes and gets the rows 1, 2 and 3.
            arquivo.criarTabela({QStringLiteral("MARCA"), false, {{QStringLiteral("N"), TipoCampo::Longo, 4}}});
            for (int n = 1; n <= 3; ++n)
                arquivo.executar(QStringLiteral("INSERT INTO MARCA (N) VALUES (?)"), {Valor(n)});
        }
        // With no server set, the first backup archives the databases as files; that archive is
        // arquivoDeArquivos_.
        definirServidor(std::nullopt);
        arquivoDeArquivos_ = host(QStringLiteral("ARQUIVOS.ZIP"));
        QVERIFY(backupEm(arquivoDeArquivos_).gravado);

        servidor_ = ServidorDaInstalacao{QStringLiteral("C:\\"), banco_->uri()};
        // Each .MDB under ELOVIA3 is copied to the server under its logical path and then deleted,
        // so afterwards the server alone holds the databases.
        QDirIterator it(host(QStringLiteral("ELOVIA3")), {QStringLiteral("*.MDB")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList arquivos;
        while (it.hasNext())
            arquivos << it.next();
        QVERIFY(!arquivos.isEmpty());
        for (const QString& arquivo : arquivos) {
            const QString logico = caminhos::paraLogico(arquivo);
            {
                BancoDados origem = BancoDados::abrirArquivo(logico);
                BancoDados destino = BancoDados::criarNoServidor(*servidor_, logico);
                copiarBanco(origem, destino);
            }
            QVERIFY(QFile::remove(arquivo));
        }
        // PAINEL.INI now names the server, and definirServidor switches this process over to it.
        QVERIFY(GravarIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), banco_->uri(), QStringLiteral("C:\\ELOVIA3\\PAINEL.INI")));
        definirServidor(servidor_);
    }
    void cleanupTestCase() { definirServidor(std::nullopt); }

    void backupGuardaOsBancosDoServidorNumInstante() {
        const QString zip = host(QStringLiteral("SERVIDOR.ZIP"));
        bool escrito = false;
        // std::exchange returns the old false only on the first call, so row 99 is inserted
        // exactly once, while the archive is being written.
        const ResultadoBackup r = backupEm(zip, [&](std::uint64_t) {
            if (!std::exchange(escrito, true))
                psql(QStringLiteral("INSERT INTO %1.marca (n) VALUES (99)").arg(Esquema));
        });
        QVERIFY2(r.gravado, qPrintable(falhasDe(r)));
        int codigo = -1;
        // unzip -tq exits with 0 only when every entry passes the integrity test.
        rodar(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &codigo);
        QCOMPARE(codigo, 0);
        // the row written once the archive was being written is on the server, not in the archive
        QCOMPARE(psql(QStringLiteral("SELECT count(*) FROM %1.marca").arg(Esquema)), QStringLiteral("4"));
        // The server has 4 rows but the archive has 3: the backup reads the databases as they
        // stood before writing began.
        QCOMPARE(contagemNoArquivo(zip), QStringLiteral("3"));
        const QString nomes = rodar(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
        QVERIFY2(nomes.contains(QStringLiteral("ELOVIA3/PAINEL.INI")), qPrintable(nomes));
        // nothing of the copies is left beside the archive
        QCOMPARE(QDir(inst_->unidadeC).entryList({QStringLiteral("SERVIDOR.ZIP*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("SERVIDOR.ZIP")});
        // Row 99 is removed so that later tests start from 1, 2 and 3.
        psql(QStringLiteral("DELETE FROM %1.marca WHERE n = 99").arg(Esquema));
    }

    void servidorForaDeAlcanceNaoTrocaOArquivo() {
        // The target is filled with the file-mode archive first, so a failed backup can be checked
        // to leave its bytes untouched.
        const QString zip = host(QStringLiteral("FORA.ZIP"));
        QVERIFY(QFile::copy(arquivoDeArquivos_, zip));
        const QByteArray antes = bytesDe(zip);
        // Port 1 with connect_timeout=2 makes the connection fail within seconds.
        definirServidor(ServidorDaInstalacao{QStringLiteral("C:\\"), QStringLiteral("postgresql://127.0.0.1:1/nenhum?connect_timeout=2")});
        const ResultadoBackup r = backupEm(zip);
        // The real server is put back before any check, because a failing QVERIFY returns at once.
        definirServidor(servidor_);
        QVERIFY(!r.gravado);
        QVERIFY2(falhasDe(r).contains(QStringLiteral("127.0.0.1")), qPrintable(falhasDe(r)));
        QCOMPARE(bytesDe(zip), antes);
    }

    void conexaoCortadaNoMeioNaoTrocaOArquivo() {
        const QString zip = host(QStringLiteral("CORTADO.ZIP"));
        QVERIFY(QFile::copy(arquivoDeArquivos_, zip));
        const QByteArray antes = bytesDe(zip);
        bool cortado = false;
        // On the first write callback, every other connection to the test database is ended, which
        // includes the backup's own.
        const ResultadoBackup r = backupEm(zip, [&](std::uint64_t) {
            if (!std::exchange(cortado, true))
                psql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                    "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        });
        // Confirms that the cut really happened during the backup.
        QVERIFY(cortado);
        QVERIFY(!r.gravado);
        QVERIFY2(falhasDe(r).contains(banco_->nome()), qPrintable(falhasDe(r)));  // names the server
        QCOMPARE(bytesDe(zip), antes);
    }

    void restauracaoTrocaEGuardaNoServidor() {
        const QString zip = host(QStringLiteral("SERVIDOR.ZIP"));
        // The server now has 1, 2, 3, 7 and 8, five rows, while SERVIDOR.ZIP holds three.
        psql(QStringLiteral("INSERT INTO %1.marca (n) VALUES (7), (8)").arg(Esquema));
        // What a killed restore left half-loaded goes before this one loads.
        BancoDados::criarNoServidor(*servidorAtual(), QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB.restaurando")).fechar();
        // Built by hand, rather than through restaurarDe, so that the plan can be inspected before
        // it runs.
        PedidoRestauracao p;
        p.arquivo = zip;
        p.agora = QDateTime(QDate(Ano, 5, 6), QTime(7, 8, 9));
        const PlanoRestauracao plano = planejarRestauracao(p);
        const auto item = std::find_if(plano.itens.begin(), plano.itens.end(),
                                       [](const ItemRestauracao& i) { return i.nome == Entrada; });
        // The entry must be planned as an installed database on the server.
        QVERIFY(item != plano.itens.end() && item->instalado && item->noServidor);
        const ResultadoRestauracao r = restaurar(p, plano);
        QVERIFY2(r.feito, qPrintable(r.erro));
        // painel_linha orders the rows, so the result is "1,2,3" exactly as archived.
        QCOMPARE(psql(QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY painel_linha) FROM %1.marca").arg(Esquema)),
                 QStringLiteral("1,2,3"));
        // The replaced content, 5 rows, is kept under a schema with the mark made from p.agora.
        const QString guardado = QStringLiteral("\"elovia3/escola1/arquivo.mdb.restauracao-20260506-070809\"");
        QCOMPARE(psql(QStringLiteral("SELECT count(*) FROM %1.marca").arg(guardado)), QStringLiteral("5"));
        QVERIFY(r.guardadosNoServidor.contains(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB.RESTAURACAO-20260506-070809")));
        // No ".restaurando" schema is left, not even the one created above.
        QCOMPARE(psql(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname LIKE '%.restaurando%'")), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(host(Entrada)));  // into the server, not beside it

        // the kept copy is no part of the installation that the next backup takes
        const QString seguinte = host(QStringLiteral("SEGUINTE.ZIP"));
        // The next backup must hold the database but not the kept copy.
        const ResultadoBackup b = backupEm(seguinte);
        QVERIFY2(b.gravado, qPrintable(falhasDe(b)));
        const QString nomes = rodar(QStringLiteral("unzip"), {QStringLiteral("-Z1"), seguinte});
        QVERIFY2(nomes.contains(Entrada) && !nomes.contains(QStringLiteral("RESTAURACAO"), Qt::CaseInsensitive), qPrintable(nomes));
    }

    void restauracaoQueFalhaDeixaOServidorComoEstava() {
        // Adds row 9, so the content before the restore differs from the archive's 1, 2 and 3.
        psql(QStringLiteral("INSERT INTO %1.marca (n) VALUES (9)").arg(Esquema));
        const QString antes = psql(QStringLiteral("SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace"));
        // The callback throws a disk-full error for any replaced name that does not end in .MDB,
        // so the restore fails after the database step.
        const ResultadoRestauracao r = restaurarDe(host(QStringLiteral("SERVIDOR.ZIP")), [](const QString& nome) {
            if (!nome.endsWith(QLatin1String(".MDB")))
                throw Erro(erros::DiscoCheio, QStringLiteral("disco cheio"));
        });
        QVERIFY(!r.feito);
        QCOMPARE(psql(QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY painel_linha) FROM %1.marca").arg(Esquema)),
                 QStringLiteral("1,2,3,9"));
        // The schema list is unchanged: no kept copy and no partly loaded schema are left behind.
        QCOMPARE(psql(QStringLiteral("SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace")), antes);
    }

    // A schema's name holds 63 bytes: the kept copy's mark gets shorter, the path never does.
    void guardadoComMarcaMaisCurta_data() {
        QTest::addColumn<int>("bytes");  // of the replaced database's schema
        QTest::addColumn<QString>("marca");
        QTest::newRow("longa") << 35 << QStringLiteral(".RESTAURACAO-20260506-070809");
        QTest::newRow("data curta") << 49 << QStringLiteral(".R260506070809");
        QTest::newRow("só a letra") << 51 << QStringLiteral(".R");
        QTest::newRow("nenhuma cabe") << 62 << QString();
    }
    void guardadoComMarcaMaisCurta() {
        QFETCH(int, bytes);
        QFETCH(QString, marca);
        // The schema is "elovia3/" plus n L's plus ".mdb", so n = bytes - 12. For 35 bytes that is
        // 23 L's, and adding the 28-character long mark gives exactly 63. 49+14 and 51+2 also fit.
        // For 62, even ".R" makes 64, so the load must be refused.
        const QString logico = QStringLiteral("C:\\ELOVIA3\\") + QString(bytes - 12, u'L') + QStringLiteral(".MDB");
        // The database to be replaced, with a table T.
        BancoDados::criarNoServidor(*servidor_, logico).criarTabela(
            {QStringLiteral("T"), false, {{QStringLiteral("N"), TipoCampo::Longo, 4}}});
        // The file loaded in its place, with the same table.
        const QString arquivo = host(QStringLiteral("carga.mdb"));
        QFile::remove(arquivo);
        BancoDados::criarArquivo(caminhos::paraLogico(arquivo))
            .criarTabela({QStringLiteral("T"), false, {{QStringLiteral("N"), TipoCampo::Longo, 4}}});
        const QString antes = psql(QStringLiteral("SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace"));
        {
            // The block ends the load's lifetime before the schemas are compared and the databases
            // dropped.
            CargaNoServidor carga(*servidor_, QDateTime(QDate(Ano, 5, 6), QTime(7, 8, 9)));
            if (marca.isEmpty()) {
                try {
                    // The refusal must come as an Erro that names the logical path.
                    carga.carregar(logico, arquivo);
                    QFAIL("a path too long for any mark was loaded");
                } catch (const Erro& e) {
                    QVERIFY2(e.descricao().contains(logico), qPrintable(e.descricao()));
                }
            } else {
                carga.carregar(logico, arquivo);
                carga.trocar();
                // The kept copy is the full path with the mark appended; the path itself is never
                // cut.
                QCOMPARE(carga.guardados(), QStringList{logico + marca});
            }
        }
        // On refusal, nothing of the load may remain among the schemas.
        if (marca.isEmpty())
            QCOMPARE(psql(QStringLiteral("SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace")), antes);
        // Drops the test database, and the kept copy when there is one.
        excluirDoServidor(*servidor_, logico);
        if (!marca.isEmpty())
            excluirDoServidor(*servidor_, logico + marca);
    }

    void arquivoDeArquivosRestauraNoServidor() {
        // Empties MARCA, so the 3 rows found afterwards can only have come from the file-mode
        // archive.
        psql(QStringLiteral("DELETE FROM %1.marca").arg(Esquema));
        const ResultadoRestauracao r = restaurarDe(arquivoDeArquivos_);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(psql(QStringLiteral("SELECT count(*) FROM %1.marca").arg(Esquema)), QStringLiteral("3"));
        // the installation still keeps its databases on the server
        QCOMPARE(DadosInstalacao::ler(QStringLiteral("C:\\ELOVIA3\\PAINEL.INI")).servidorBanco, banco_->uri());
        QVERIFY(!QFileInfo::exists(host(Entrada)));
    }

    // Last: it moves drive C: to an installation in files.
    void arquivoDoServidorRestauraEmArquivos() {
        const QString zip = host(QStringLiteral("SERVIDOR.ZIP"));
        // The archive is copied outside the demo's drive before that demo is replaced below.
        const auto copia = std::make_unique<QTemporaryDir>();
        const QString zipCopia = copia->filePath(QStringLiteral("SERVIDOR.ZIP"));
        QVERIFY(QFile::copy(zip, zipCopia));
        // With no server set, the restore writes files: sqlite3 counts 3 rows, and PAINEL.INI
        // names no server.
        definirServidor(std::nullopt);
        inst_ = std::make_unique<teste::InstalacaoDemo>(Ano);
        const ResultadoRestauracao r = restaurarDe(zipCopia);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(rodar(QStringLiteral("sqlite3"), {host(Entrada), QStringLiteral("SELECT count(*) FROM MARCA")}),
                 QStringLiteral("3"));
        QVERIFY(DadosInstalacao::ler(QStringLiteral("C:\\ELOVIA3\\PAINEL.INI")).servidorBanco.isEmpty());
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TesteServidorBackup)
#include "tst_servidor_backup.moc"
