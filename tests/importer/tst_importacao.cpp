// The importer over the Access files of ../shared/jet: types and values read back through the data
// layer, mdb-export as an independent judge of every value, the refusals.
#include "pasta_jet.h"
#include "importer/importacao.h"
#include "importer/leitor_access.h"

#include "data/banco_dados.h"
#include "data/sqlite/conexao.h"
#include "platform/erro.h"
#include "data/sqlite/esquema_sqlite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace painel;
using namespace painel::importacao;

namespace {

const QString Arquivo = QStringLiteral("instalacao-antiga/ELOVIA3/ESCOLA1/ARQUIVO.MDB");

// One column of a table as the new database holds it, as text the judge also prints.
struct Leitura {
    // Raw read-only handle on the new database: it reads values as SQLite stored them, without the
    // data layer, so that typeof() and exact text can be checked.
    sqlite3* db = nullptr;
    // Read-only, so checking a converted file cannot change it; the path goes through
    // QFile::encodeName to reach sqlite3 in the local file-name encoding.
    explicit Leitura(const QString& caminho) {
        sqlite3_open_v2(QFile::encodeName(caminho).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Leitura() { sqlite3_close(db); }
    // Runs one statement and returns every row as strings in the form mdb-export is asked to
    // print: NULO for Null, uppercase hex for blobs, 17 significant digits for floats, and the
    // text form of anything else, so an INTEGER arrives as its decimal digits.
    QList<QStringList> linhas(const QString& sql) {
        QList<QStringList> r;
        sqlite3_stmt* s = nullptr;
        // A statement that does not prepare gives an empty list, which then fails the caller's
        // comparison instead of stepping a null statement.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) return r;
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList l;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                switch (sqlite3_column_type(s, i)) {
                // Same spelling as mdb-export's -0 option, so a Null on both sides compares as
                // equal text.
                case SQLITE_NULL: l << QStringLiteral("NULO"); break;
                case SQLITE_BLOB:
                    // Blobs become uppercase hex, the form compared against mdb-export's -b hex
                    // output; photos are therefore checked byte for byte.
                    l << QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                                        sqlite3_column_bytes(s, i)).toHex().toUpper());
                    break;
                // Seventeen significant digits are enough to carry any double without loss, so
                // julgar's numeric comparisons for Simples and Duplo see the stored value.
                case SQLITE_FLOAT: l << QString::number(sqlite3_column_double(s, i), 'g', 17); break;
                default:
                    l << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
                }
            }
            r << l;
        }
        sqlite3_finalize(s);
        return r;
    }
    QString um(const QString& sql) {
        const auto l = linhas(sql);
        return l.isEmpty() || l[0].isEmpty() ? QString() : l[0][0];
    }
};

// mdb-export's rows: fields split by 0x1F, rows by 0x1E, no quotes, NULO for Null, binaries in hex.
QList<QStringList> exportar(const QString& arquivo, const QString& tabela) {
    // -H drops the header and -Q the quotes; -d and -R set the field and row separators that
    // julgar relies on; -0 sets NULO for Null; -b hex prints binaries in hex; -D and -T give dates
    // and times the same layout the importer writes.
    QProcess p;
    p.start(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("\x1f"),
                                           QStringLiteral("-R"), QStringLiteral("\x1e"), QStringLiteral("-0"), QStringLiteral("NULO"),
                                           QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-D"),
                                           QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-T"),
                                           QStringLiteral("%Y-%m-%d %H:%M:%S"), arquivo, tabela});
    // Waits up to a minute; if the program fails or times out the output is empty or short, and
    // the row-count comparison in julgar fails.
    p.waitForFinished(60000);
    QList<QStringList> r;
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // SkipEmptyParts applies only to rows, dropping the empty piece after the last row separator;
    // fields are split without it, so an empty field keeps its position. A table with no rows
    // gives an empty list.
    for (const QString& linha : texto.split(QLatin1Char('\x1e'), Qt::SkipEmptyParts)) r << linha.split(QLatin1Char('\x1f'));
    return r;
}

// Checks against mdb-export run only when it is on the PATH; every other assertion in the tests
// runs without it.
bool temMdbExport() { return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty(); }

// Every value of every table against mdb-export, by the declared type of the new column.
void julgar(const QString& origem, const QString& novo) {
    // Table names come from the source file and columns from the new table's definition, in its
    // order. Our rows are read in rowid order, so they match mdb-export only if the importer
    // writes rows in the order the source yields them.
    BancoDados banco = BancoDados::abrir(novo);
    Leitura leitura(novo);
    for (const ResumoTabela& t : resumoDoArquivo(origem, {})) {
        const DefinicaoTabela def = banco.tabela(t.nome);
        QStringList colunas;
        for (const auto& c : def.campos) colunas << identificador(c.nome);
        // Column and table names go through identificador so that names holding spaces or keywords
        // still form valid SQL.
        const auto nossas = leitura.linhas(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(colunas.join(','), identificador(t.nome)));
        // The judge's separators are control characters 0x1E and 0x1F: a table whose texts hold
        // them cannot be split back, and is left to our own verification.
        bool separadores = false;
        for (const auto& linha : nossas)
            for (const QString& v : linha) separadores |= v.contains(QChar(0x1e)) || v.contains(QChar(0x1f));
        if (separadores) {
            qInfo("%s: texts hold the judge's separators, not compared with mdb-export", qPrintable(t.nome));
            continue;
        }
        const auto deles = exportar(origem, t.nome);
        // Row counts must agree before any values are compared by index.
        QCOMPARE(nossas.size(), deles.size());
        for (qsizetype l = 0; l < nossas.size(); ++l) {
            // Each of our rows must have one value per defined column, and mdb-export's row the
            // same count; a mismatch there means the split went wrong, named by table.
            QCOMPARE(nossas[l].size(), qsizetype(def.campos.size()));
            QVERIFY2(deles[l].size() == nossas[l].size(), qPrintable(t.nome));
            for (size_t c = 0; c < def.campos.size(); ++c) {
                QString nosso = nossas[l][qsizetype(c)];
                const QString dele = deles[l][qsizetype(c)];
                const QString onde = QStringLiteral("%1 linha %2 campo %3: nosso %4, mdb-export %5")
                                         .arg(t.nome).arg(l + 1).arg(def.campos[c].nome, nosso.left(80), dele.left(80));
                // mdb-export prints a zero-length text as Null: it cannot tell them apart.
                const bool texto = def.campos[c].tipo == TipoCampo::Texto || def.campos[c].tipo == TipoCampo::Memorando;
                // Only for text columns: our empty string against the judge's NULO is accepted,
                // because the judge cannot show the difference.
                if (texto && nosso.isEmpty() && dele == QLatin1String("NULO")) continue;
                // Once one side is Null, both must be; the typed comparisons below then never
                // receive NULO.
                if (nosso == QLatin1String("NULO") || dele == QLatin1String("NULO")) {
                    QVERIFY2(nosso == dele, qPrintable(onde));
                    continue;
                }
                switch (def.campos[c].tipo) {
                // Currency is stored as an integer count of ten-thousandths; the judge's decimal
                // text is turned into the same count. For "-3.5": the sign is removed, the parts
                // are "3" and "5", the fraction is padded to "5000", v = 35000, and ours must be
                // -35000. For "12" the missing fraction becomes "0000", giving 120000.
                case TipoCampo::Moeda: {
                    QString d = dele;
                    const bool negativo = d.startsWith('-');
                    if (negativo) d.remove(0, 1);
                    QStringList partes = d.split('.');
                    const QString frac = (partes.value(1) + QStringLiteral("0000")).left(4);
                    const qint64 v = (partes[0] + frac).toLongLong();
                    QVERIFY2(nosso.toLongLong() == (negativo ? -v : v), qPrintable(onde));
                    break;
                }
                // True is stored as -1 and the judge prints it as 1; false is 0 on both sides, and
                // any other pair fails.
                case TipoCampo::Booleano:
                    QVERIFY2((nosso == "-1" && dele == "1") || (nosso == "0" && dele == "0"), qPrintable(onde));
                    break;
                // A single-precision value is compared after both sides are narrowed to float, so
                // the extra digits the double carries do not count.
                case TipoCampo::Simples:
                    QVERIFY2(float(nosso.toDouble()) == dele.toFloat(), qPrintable(onde));
                    break;
                case TipoCampo::Duplo:
                    // Relative tolerance of 1e-15 of the judge's value covers text-conversion
                    // differences in the last digit; when the judge prints 0 the tolerance is zero
                    // and the match must be exact.
                    QVERIFY2(std::fabs(nosso.toDouble() - dele.toDouble()) <= 1e-15 * std::fabs(dele.toDouble()), qPrintable(onde));
                    break;
                case TipoCampo::Texto:
                case TipoCampo::Memorando:
                    // libmdb's iconv turns a byte the code page leaves undefined into '?'.
                    for (QChar& ch : nosso)
                        if (ch.unicode() >= 0x80 && ch.unicode() <= 0x9f && QStringLiteral("\u0081\u008d\u008f\u0090\u009d").contains(ch))
                            ch = QLatin1Char('?');
                    // 38 characters starting with a brace is the braced GUID form: 32 hex digits,
                    // 4 hyphens and 2 braces.
                    if (nosso.size() == 38 && nosso.startsWith('{')) {
                        // A GUID: mdb-export writes libmdb's text (in hex, as a binary) with one hyphen
                        // fewer than the standard form that we store.
                        const QString guid = QString::fromLatin1(QByteArray::fromHex(dele.toLatin1()));
                        // Removing every hyphen from both sides makes the two spellings
                        // comparable, since only the hyphen count differs.
                        QVERIFY2(QString(nosso).remove('-') == QString(guid).remove('-'), qPrintable(onde));
                        break;
                    }
                    QVERIFY2(nosso == dele, qPrintable(onde));
                    break;
                case TipoCampo::Data:
                    // libmdb prints no date before 1899-12-30 (negative days): tested in datas().
                    if (dele.startsWith(QLatin1String("1900-01-00")) && nosso < QLatin1String("1899-12-30")) break;
                    QVERIFY2(nosso == dele, qPrintable(onde));
                    break;
                // Byte, Inteiro, Longo and the remaining types must print the same decimal text on
                // both sides.
                default:
                    QVERIFY2(nosso == dele, qPrintable(onde));
                }
            }
        }
    }
}

}  // namespace

// Each conversion writes into pasta_, a temporary folder removed with its contents at the end.
// Tests that must see a folder left empty make their own QTemporaryDir.
class TesteImportacao : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    QString destino(const QString& nome) const { return pasta_.filePath(nome); }
    // Converts a file named relative to the jet folder into pasta_ under the given name, returning
    // the importer's report.
    Relatorio converter(const QString& relativo, const QString& nome, const OpcoesImportacao& opcoes = {}) {
        return converterArquivo(jet(relativo), destino(nome), opcoes);
    }
    QStringList arquivosDaPasta() const { return QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

private slots:
    // Without the jet folder every test is skipped; the temporary folder must exist before any
    // conversion writes into it.
    void initTestCase() {
        if (semPastaJet())
            QSKIP("../shared/jet is missing");
        QVERIFY(pasta_.isValid());
    }

    void formatos() {
        QCOMPARE(formatoDoArquivo(jet("access/testV1997.mdb")), FormatoAccess::Jet3);
        QCOMPARE(formatoDoArquivo(jet("access/testV2000.mdb")), FormatoAccess::Jet4);
        QCOMPARE(formatoDoArquivo(jet("access/testV2007.accdb")), FormatoAccess::Ace);
        QCOMPARE(formatoDoArquivo(jet(Arquivo)), FormatoAccess::Jet4);
        // A text file, a folder and a missing path are all Nenhum, with no exception.
        QCOMPARE(formatoDoArquivo(jet("README.md")), FormatoAccess::Nenhum);
        QCOMPARE(formatoDoArquivo(pastaJet()), FormatoAccess::Nenhum);
        QCOMPARE(formatoDoArquivo(destino("nao-existe.mdb")), FormatoAccess::Nenhum);
        QCOMPARE(nomeDoFormato(FormatoAccess::Jet3), QStringLiteral("Access 97 (Jet 3)"));
        QCOMPARE(nomeDoFormato(FormatoAccess::Jet4), QStringLiteral("Access 2000-2003 (Jet 4)"));
        QCOMPARE(nomeDoFormato(FormatoAccess::Ace), QStringLiteral("Access 2007+ (ACE)"));
        // Whatever the extension; never through a link; a FIFO neither blocks nor counts.
        const QString copia = destino("copia.dad");
        // The format is judged from the contents: a copy with an unrelated extension is still Jet
        // 4.
        QVERIFY(QFile::copy(jet("access/testV2000.mdb"), copia));
        QCOMPARE(formatoDoArquivo(copia), FormatoAccess::Jet4);
        const QString ligacao = destino("ligacao.mdb");
        // A symbolic link to a valid file is not followed, so it counts as no Access file.
        QVERIFY(QFile::link(copia, ligacao));
        QCOMPARE(formatoDoArquivo(ligacao), FormatoAccess::Nenhum);
        const QString fifo = destino("fifo.mdb");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(formatoDoArquivo(fifo), FormatoAccess::Nenhum);
        // A version byte no format of ours has: listed as the old engine's, refused as unknown.
        const QString futuro = destino("futuro.accdb");
        QFile arquivo(futuro);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // One page of zeros with the ACE signature in its first 20 bytes and, at offset 0x14, a
        // version value that matches none of the known formats.
        QByteArray cabecalho(4096, '\0');
        cabecalho.replace(0, 20, QByteArray("\0\1\0\0Standard ACE DB\0", 20));
        cabecalho[0x14] = char(0x7f);
        arquivo.write(cabecalho);
        arquivo.close();
        QCOMPARE(formatoDoArquivo(futuro), FormatoAccess::Desconhecida);
        // The unknown version is refused with its reason, and no destination file is left behind.
        const Relatorio r = converterArquivo(futuro, destino("futuro.db"), {});
        QVERIFY(!r.convertido && !QFile::exists(destino("futuro.db")));
        QVERIFY2(r.recusas.join(' ').contains("versão do Access que o importador não conhece"), qPrintable(r.recusas.join(' ')));
        // Removed so that later tests do not find these files in pasta_.
        for (const QString& f : {copia, ligacao, fifo, futuro}) QFile::remove(f);
    }

    // The summary lists no system tables, whose names start with MSys in any case, counts ALUNOS
    // at exactly 500 rows, and throws Erro for a file that is not Access.
    void resumo() {
        const auto tabelas = resumoDoArquivo(jet(Arquivo), {});
        bool achou = false;
        for (const auto& t : tabelas) {
            QVERIFY(!t.nome.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive));
            if (t.nome == QLatin1String("ALUNOS")) {
                achou = true;
                QCOMPARE(t.linhas, qint64(500));
            }
        }
        QVERIFY(achou);
        QVERIFY_THROWS_EXCEPTION(Erro, resumoDoArquivo(jet("README.md"), {}));
    }

    // The same test database in the three formats, so each engine's reader is checked against the
    // same expected values.
    void table1_data() {
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("Jet 3") << QStringLiteral("access/testV1997.mdb");
        QTest::newRow("Jet 4") << QStringLiteral("access/testV2000.mdb");
        QTest::newRow("ACE") << QStringLiteral("access/testV2007.accdb");
    }
    void table1() {
        QFETCH(QString, arquivo);
        // The destination is named after the source file, so the three data rows do not collide in
        // pasta_.
        const QString novo = destino(QFileInfo(arquivo).fileName() + QStringLiteral(".db"));
        const Relatorio r = converterArquivo(jet(arquivo), novo, {});
        QVERIFY2(r.convertido, qPrintable(r.recusas.join('\n')));
        BancoDados banco = BancoDados::abrir(novo);
        const DefinicaoTabela def = banco.tabela(QStringLiteral("Table1"));
        const std::vector<std::pair<TipoCampo, int>> esperados = {
            {TipoCampo::Texto, 50},  {TipoCampo::Texto, 100}, {TipoCampo::Byte, 1},   {TipoCampo::Inteiro, 2}, {TipoCampo::Longo, 4},
            {TipoCampo::Duplo, 8},   {TipoCampo::Data, 8},    {TipoCampo::Moeda, 8},  {TipoCampo::Booleano, 1}};
        QCOMPARE(def.campos.size(), esperados.size());
        for (size_t i = 0; i < esperados.size(); ++i) {
            // Column i is named by the letter 'A' + i: 0 gives A and 8 gives I.
            QCOMPARE(def.campos[i].nome, QString(QChar('A' + int(i))));
            QCOMPARE(def.campos[i].tipo, esperados[i].first);
            QCOMPARE(def.campos[i].tamanho, esperados[i].second);
        }
        Registros rs = banco.abrirRegistros(QStringLiteral("SELECT * FROM Table1 WHERE A = 'abcdefg'"));
        QVERIFY(!rs.eof());
        QCOMPARE(rs.campo("B").texto(), QStringLiteral("hijklmnop"));
        QCOMPARE(rs.campo("C").variante().toLongLong(), 2);
        QCOMPARE(rs.campo("D").variante().toLongLong(), 222);
        QCOMPARE(rs.campo("E").variante().toLongLong(), 333333333);
        QCOMPARE(rs.campo("F").numero(), 444.555);
        QCOMPARE(rs.campo("G").texto(), QStringLiteral("1974-09-21 00:00:00"));
        QCOMPARE(rs.campo("H").variante().toLongLong(), 35000);  // 3.5 in ten-thousandths
        // A true Yes/No value reads back as -1 and false as 0.
        QCOMPARE(rs.campo("I").variante().toLongLong(), -1);
        rs = banco.abrirRegistros(QStringLiteral("SELECT * FROM Table1 WHERE A = 'a'"));
        QCOMPARE(rs.campo("G").texto(), QStringLiteral("1981-12-12 00:00:00"));
        QCOMPARE(rs.campo("I").variante().toLongLong(), 0);
        // Table2's texts allow zero length in the file: the data layer reads it back.
        const DefinicaoTabela t2 = banco.tabela(QStringLiteral("Table2"));
        // Checked only for the Jet 4 and ACE files; the Jet 3 file is left out of this check.
        if (arquivo != QLatin1String("access/testV1997.mdb")) QVERIFY(t2.campos.front().permiteVazio);
        // Primary keys are unique indexes under their names (another table's PrimaryKey is prefixed).
        Leitura l(novo);
        // "unique" is quoted because it is an SQL keyword; 1 means a unique index.
        QCOMPARE(l.um("SELECT \"unique\" FROM pragma_index_list('Table1') WHERE name = 'PrimaryKey'"), QStringLiteral("1"));
        QCOMPARE(l.um("SELECT name FROM pragma_index_info('PrimaryKey')"), QStringLiteral("A"));
        if (temMdbExport()) julgar(jet(arquivo), novo);
    }

    void textoCp1252() {
        const Relatorio r = converter("access/testIndexCodesV1997.mdb", "codigos.db");
        QVERIFY2(r.convertido, qPrintable(r.recusas.join('\n')));
        // The five bytes cp1252 leaves undefined are reported with table, field and row.
        for (const char* b : {"0x81", "0x8D", "0x8F", "0x90", "0x9D"}) {
            // Warnings are matched by the byte's hex text; each undefined byte must appear at
            // least once, and its first warning must name the table, the field and a row.
            const QStringList achados = r.avisos.filter(QLatin1String(b));
            QVERIFY2(!achados.isEmpty(), b);
            QVERIFY(achados.front().contains(QLatin1String("Tabela 'Table1', campo 'data', linha")));
        }
        Leitura l(destino("codigos.db"));
        for (const QString& c : {QStringLiteral("¡"), QStringLiteral("¢"), QStringLiteral("Á"), QStringLiteral("ÿ")})
            QVERIFY2(l.um(QStringLiteral("SELECT count(*) FROM Table1 WHERE data LIKE '%' || ? || '%'").replace("?", "'" + c + "'")).toInt() > 0,
                     qPrintable(c));
        if (temMdbExport()) julgar(jet("access/testIndexCodesV1997.mdb"), destino("codigos.db"));
        // Another code page decodes the same bytes otherwise: 0x81 is 'ü' in 850.
        OpcoesImportacao opcoes;
        // Under code page 850 the same bytes decode without warnings; 0x81 in particular is
        // defined there.
        opcoes.paginaCodigo = QStringLiteral("850");
        const Relatorio r850 = converter("access/testIndexCodesV1997.mdb", "codigos850.db", opcoes);
        QVERIFY2(r850.convertido, qPrintable(r850.recusas.join('\n')));
        QVERIFY(r850.avisos.filter(QLatin1String("0x81")).isEmpty());
        opcoes.paginaCodigo = QStringLiteral("nao-existe");
        const Relatorio rx = converter("access/testIndexCodesV1997.mdb", "codigosx.db", opcoes);
        // An unknown code page name refuses the conversion and creates no destination file.
        QVERIFY(!rx.convertido);
        QVERIFY(!QFile::exists(destino("codigosx.db")));
    }

    // Files whose rows spill into overflow pages must convert and, where the judge is available,
    // match it value for value.
    void linhasLongas() {
        for (const char* f : {"access/overflowTestV1997.mdb", "access/test2V1997.mdb"}) {
            const QString nome = QFileInfo(QString::fromLatin1(f)).fileName() + QStringLiteral(".db");
            const Relatorio r = converter(QString::fromLatin1(f), nome);
            QVERIFY2(r.convertido, qPrintable(r.recusas.join('\n')));
            if (temMdbExport()) julgar(jet(QString::fromLatin1(f)), destino(nome));
        }
        Leitura l(destino("overflowTestV1997.mdb.db"));
        // SQLite's own integrity check must report ok on the converted file.
        QCOMPARE(l.um("PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    void decimal() {
        const Relatorio r = converter("access/fixedNumericTestV2000.mdb", "decimal.db");
        QVERIFY2(r.convertido, qPrintable(r.recusas.join('\n')));
        // Each Decimal column is reported with its precision and scale, here (18, 0).
        for (const char* c : {"col2", "col3", "col4", "col5", "col6", "col7"})
            QVERIFY2(!r.avisos.filter(QStringLiteral("campo '%1': Decimal (18, 0)").arg(QLatin1String(c))).isEmpty(), c);
        BancoDados banco = BancoDados::abrir(destino("decimal.db"));
        // The Decimal column is declared as text, so its exact digits survive.
        QCOMPARE(banco.tabela(QStringLiteral("test")).campos[1].tipo, TipoCampo::Texto);
        Leitura l(destino("decimal.db"));
        // One row; typeof confirms that the Decimal value is stored as text, not as a rounded
        // number.
        QCOMPARE(l.linhas("SELECT col2, col3, col4, col5, col6, col7, typeof(col6) FROM test"),
                 (QList<QStringList>{{"1", "0", "0", "4", "-1", "1", "text"}}));
        if (temMdbExport()) julgar(jet("access/fixedNumericTestV2000.mdb"), destino("decimal.db"));
        // The exact text of a 28-digit Decimal and of a scale: 17 bytes, sign first, 4 groups of 4.
        unsigned char bytes[17] = {0x80};
        // The least significant group is the last four bytes, least significant byte first. Scale
        // 2 places two digits after the point, giving -123.45; scale 7 pads with zeros, giving
        // -0.0012345.
        bytes[13] = 0x39;  // 12345 = 0x3039 in the least significant group
        bytes[14] = 0x30;
        QCOMPARE(decimalExato(bytes, 2), std::string("-123.45"));
        QCOMPARE(decimalExato(bytes, 7), std::string("-0.0012345"));
        // Sign byte 0 means positive. The top group, bytes 1 to 4 read least significant byte
        // first, is 0x0FFFFFFF, 28 bits; the three lower groups of 0xFF bytes add 96 more. That
        // makes 124 one-bits, a value past any exact double.
        unsigned char maior[17] = {0x00, 0xff, 0xff, 0xff, 0x0f};  // beyond a double's 53 bits
        for (int i = 5; i < 17; ++i) maior[i] = 0xff;
        QCOMPARE(decimalExato(maior, 0), std::string("21267647932558653966460912964485513215"));  // 2^124 - 1
    }

    // Dates are days from 1899-12-30 with the fraction as the time of day. For negative values the
    // whole part gives the day and the fraction's magnitude gives the time: -1.25 is day -1 at
    // 0.25 of a day, 06:00, and -0.5 is day 0 at 12:00. 86399.6 seconds rounds to 86400, carrying
    // into 1 March. NaN gives false.
    void datas() {
        std::string s;
        const auto iso = [&](double d) {
            s.clear();
            return dataIso(d, s) ? QString::fromStdString(s) : QStringLiteral("invalida");
        };
        QCOMPARE(iso(0), QStringLiteral("1899-12-30 00:00:00"));
        QCOMPARE(iso(0.5), QStringLiteral("1899-12-30 12:00:00"));                     // a time of day
        QCOMPARE(iso(36585), QStringLiteral("2000-02-29 00:00:00"));
        QCOMPARE(iso(-1.25), QStringLiteral("1899-12-29 06:00:00"));                  // day before, time as magnitude
        QCOMPARE(iso(-0.5), QStringLiteral("1899-12-30 12:00:00"));
        QCOMPARE(iso(-36522), QStringLiteral("1800-01-01 00:00:00"));
        QCOMPARE(iso(36585 + (86399.6 / 86400.0)), QStringLiteral("2000-03-01 00:00:00"));  // rounds across midnight
        QCOMPARE(iso(36585 + (13 * 3600 + 45 * 60 + 30) / 86400.0), QStringLiteral("2000-02-29 13:45:30"));
        QCOMPARE(iso(2958465 + 86399.0 / 86400.0), QStringLiteral("9999-12-31 23:59:59"));
        QCOMPARE(iso(std::nan("")), QStringLiteral("invalida"));
        // The first three groups are stored least significant byte first, so 33 22 11 00 prints as
        // 00112233, 55 44 as 4455 and 77 66 as 6677; the last eight bytes print in the order
        // stored.
        QCOMPARE(QString::fromStdString(textoGuid(reinterpret_cast<const unsigned char*>("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xaa\xbb\xcc\xdd\xee\xff"))),
                 QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    }

    void arquivoAntigo() {
        const QString novo = destino("ARQUIVO.MDB");
        const Relatorio r = converter(Arquivo, "ARQUIVO.MDB");
        QVERIFY2(r.convertido, qPrintable(r.recusas.join('\n')));
        Leitura l(novo);
        // The largest currency, exactly, as an INTEGER the CURRENCY column's affinity keeps.
        QCOMPARE(l.linhas("SELECT MENSALIDADE, typeof(MENSALIDADE) FROM ALUNOS WHERE MENSALIDADE = 9223372036854775807"),
                 (QList<QStringList>{{"9223372036854775807", "integer"}}));
        // A leap day, day zero and at least one value with a time of day must all survive as text.
        QCOMPARE(l.um("SELECT count(*) FROM ALUNOS WHERE NASCIMENTO = '2000-02-29 00:00:00'").toInt() > 0, true);
        QCOMPARE(l.um("SELECT count(*) FROM ALUNOS WHERE NASCIMENTO = '1899-12-30 00:00:00'").toInt() > 0, true);
        QCOMPARE(l.um("SELECT count(*) FROM ALUNOS WHERE NASCIMENTO NOT LIKE '% 00:00:00'").toInt() > 0, true);
        QCOMPARE(l.um("SELECT typeof(NASCIMENTO) FROM ALUNOS WHERE NASCIMENTO IS NOT NULL LIMIT 1"), QStringLiteral("text"));
        QVERIFY(l.um("SELECT count(*) FROM ALUNOS WHERE NASCIMENTO IS NULL").toInt() > 0);
        // A memo longer than 255 characters shows that memos are not cut to a text column's
        // length.
        QVERIFY(l.um("SELECT count(*) FROM ALUNOS WHERE length(OBS) > 255").toInt() > 0);
        QCOMPARE(l.um("SELECT count(*) FROM ALUNOS WHERE FOTO IS NOT NULL AND typeof(FOTO) = 'blob'").toInt(), 2);
        QCOMPARE(l.um("SELECT NOME FROM ALUNOS WHERE ID = 1"), QStringLiteral("JOSÉ CARLOS 1"));
        // Indexes: the primary key and MATRICULA, both unique, under their names.
        QCOMPARE(l.linhas("SELECT name, \"unique\" FROM pragma_index_list('ALUNOS') ORDER BY name"),
                 (QList<QStringList>{{"MATRICULA", "1"}, {"PrimaryKey", "1"}}));
        QCOMPARE(l.um("SELECT name FROM pragma_index_info('PrimaryKey')"), QStringLiteral("ID"));
        QCOMPARE(l.um("SELECT name FROM pragma_index_info('MATRICULA')"), QStringLiteral("MATRICULA"));
        QCOMPARE(l.um("PRAGMA integrity_check"), QStringLiteral("ok"));
        if (temMdbExport()) julgar(jet(Arquivo), novo);  // photos byte for byte (hex), memos, currency, dates

        // The counter follows the highest imported number.
        BancoDados banco = BancoDados::abrir(novo);
        const DefinicaoTabela def = banco.tabela(QStringLiteral("ALUNOS"));
        // The first column must carry the autoincrement attribute for the insert below to number
        // itself.
        QVERIFY(def.campos[0].atributos & AtributoAutoIncremento);
        const qint64 maior = l.um("SELECT max(ID) FROM ALUNOS").toLongLong();
        // The insert gives no ID; the new row's ID must be one above the highest imported ID.
        banco.executar(QStringLiteral("INSERT INTO ALUNOS (MATRICULA, NOME, ATIVO) VALUES ('NOVA', 'Nova', 0)"));
        Registros rs = banco.abrirRegistros(QStringLiteral("SELECT ID FROM ALUNOS WHERE MATRICULA = 'NOVA'"));
        QCOMPARE(rs.campo(0).variante().toLongLong(), maior + 1);
        // The template's other tables came across too.
        QVERIFY(r.tabelas > 1);
    }

    // The data layer's required flag becomes NOT NULL: the flag reads back per column, and an
    // insert that leaves A unset throws Erro.
    void obrigatorio() {
        // Required: NOT NULL written by the data layer and read back.
        const QString novo = destino("obrigatorio.db");
        BancoDados banco = BancoDados::criar(novo);
        DefinicaoTabela def;
        def.nome = QStringLiteral("T");
        DefinicaoCampo a;
        a.nome = QStringLiteral("A");
        a.tamanho = 10;
        a.obrigatorio = true;
        DefinicaoCampo b = a;
        b.nome = QStringLiteral("B");
        b.obrigatorio = false;
        def.campos = {a, b};
        banco.criarTabela(def);
        const DefinicaoTabela lida = banco.tabela(QStringLiteral("T"));
        QVERIFY(lida.campos[0].obrigatorio);
        QVERIFY(!lida.campos[1].obrigatorio);
        QVERIFY_THROWS_EXCEPTION(Erro, banco.executar(QStringLiteral("INSERT INTO T (B) VALUES ('x')")));
    }

    void verificacaoRecusa() {
        QTemporaryDir propria;
        const QString novo = propria.filePath("ARQUIVO.db");
        // The hook changes row 7 after the rows are written, so the importer's own check against
        // the source must see the difference and refuse.
        teste::aposEscrita = [](void* db) {
            sqlite3_exec(static_cast<sqlite3*>(db), "UPDATE ALUNOS SET NOME = 'OUTRO' WHERE rowid = 7", nullptr, nullptr, nullptr);
        };
        const Relatorio r = converterArquivo(jet(Arquivo), novo, {});
        // The hook is cleared before any assertion, because a failing QVERIFY returns at once and
        // would leave it set for later conversions.
        teste::aposEscrita = nullptr;
        QVERIFY(!r.convertido);
        QCOMPARE(r.recusas.size(), 1);
        // Exactly one refusal, naming the table, row and field, and showing the changed value.
        QVERIFY2(r.recusas[0].contains(QLatin1String("Tabela 'ALUNOS', linha 7, campo 'NOME'")), qPrintable(r.recusas[0]));
        QVERIFY(r.recusas[0].contains(QLatin1String("OUTRO")));
        // Nothing left behind: no destination, no temporary file.
        QVERIFY(QDir(propria.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    }

    void destinoExistente() {
        const QString novo = destino("existe.db");
        {
            QFile f(novo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("conteudo");
        }
        // An existing destination is refused and its contents are left byte for byte as they were.
        const Relatorio r = converterArquivo(jet("access/testV2000.mdb"), novo, {});
        QVERIFY(!r.convertido);
        QVERIFY(r.recusas.join(' ').contains(QStringLiteral("já existe")));
        QFile f(novo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("conteudo"));
        // A dangling link counts as taken too.
        const QString ligacao = destino("ligacao-solta.db");
        // The link points at a name that does not exist; the conversion must still treat the path
        // as taken.
        QVERIFY(QFile::link(destino("ninguem"), ligacao));
        QVERIFY(!converterArquivo(jet("access/testV2000.mdb"), ligacao, {}).convertido);
    }

    void naoAccess() {
        QTemporaryDir propria;
        const Relatorio r = converterArquivo(jet("README.md"), propria.filePath("x.db"), {});
        QVERIFY(!r.convertido);
        QVERIFY(r.recusas.join(' ').contains(QStringLiteral("não é um banco do Access")));
        // A damaged file with a good header: refused naming the file, never a crash.
        QFile original(jet(Arquivo));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Only the first three 4096-byte pages are kept, so the header is valid but the tables
        // cannot be read.
        QByteArray bytes = original.read(4096 * 3);  // the header and a few pages only
        const QString danificado = propria.filePath("DANIFICADO.MDB");
        {
            QFile f(danificado);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const Relatorio rd = converterArquivo(danificado, propria.filePath("d.db"), {});
        QVERIFY(!rd.convertido);
        // The refusal names the damaged file's path.
        QVERIFY2(rd.recusas.join(' ').contains(danificado), qPrintable(rd.recusas.join(' ')));
        // A count of one means no d.db and no temporary file were left beside the damaged file.
        QCOMPARE(QDir(propria.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // only the damaged file
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TesteImportacao)
#include "tst_importacao.moc"
