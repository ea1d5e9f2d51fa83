// One Access file into a new database of ours: the tables through the data layer's catalogue,
// the rows streamed through one prepared INSERT, then every value read back and compared with
// the original read again, and only then the file put in place under its name.
#include "importer/importacao.h"
#include "importer/leitor_access.h"

#include "data/banco_dados.h"
#include "data/sqlite/conexao.h"
#include "data/sqlite/esquema_sqlite.h"
#include "platform/erro.h"
#include "platform/mover_arquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace painel::importacao {

namespace teste {
// Test hook: when set, it receives the raw sqlite3 handle after each table is written and before
// that table is verified.
std::function<void(void*)> aposEscrita;
}

namespace {

// Progress is reported every 2048 rows, both while writing and while verifying.
constexpr qint64 PassoProgresso = 2048;
// Given to cache_size as a negative number, which SQLite reads as KiB, so 2048 KiB.
constexpr int CacheKiB = 2 * 1024;

// Prepared statement over the raw handle: the hot loop binds without any wrapper.
class Instrucao {
public:
    // Prepared as persistent, a hint to SQLite that it is stepped many times; a preparation error
    // goes to the connection's falhar.
    Instrucao(Conexao& conexao, const QString& sql) : conexao_(conexao) {
        const QByteArray texto = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(conexao.db(), texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT,
                                          &stmt_, nullptr);
        if (rc != SQLITE_OK) conexao.falhar(rc);
    }
    // Finalizing here is why copies are deleted: two copies would finalize the same statement.
    ~Instrucao() { sqlite3_finalize(stmt_); }
    Instrucao(const Instrucao&) = delete;
    Instrucao& operator=(const Instrucao&) = delete;
    sqlite3_stmt* stmt() const { return stmt_; }
    void falhar(int rc) const { conexao_.falhar(rc); }

private:
    Conexao& conexao_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The target field for one Access column, with an optional warning to report and an optional
// refusal; a non-empty recusa stops the import.
struct Tipo {
    DefinicaoCampo campo;
    QString aviso;  // no exact counterpart: what was stored instead
    QString recusa;
};

Tipo tipoDe(const ColunaAccess& c) {
    Tipo t;
    t.campo.nome = c.nome;
    // A zero-length string is allowed only for text and memo columns.
    t.campo.permiteVazio = c.permiteVazio && (c.tipoMdb == MDB_TEXT || c.tipoMdb == MDB_MEMO);
    // Access fills an unset Yes/No with No: NOT NULL there would only refuse later rows that omit it.
    t.campo.obrigatorio = c.obrigatorio && c.tipoMdb != MDB_BOOL;
    switch (c.tipoMdb) {
    case MDB_BOOL: t.campo.tipo = TipoCampo::Booleano; t.campo.tamanho = 1; break;
    case MDB_BYTE: t.campo.tipo = TipoCampo::Byte; t.campo.tamanho = 1; break;
    case MDB_INT: t.campo.tipo = TipoCampo::Inteiro; t.campo.tamanho = 2; break;
    case MDB_LONGINT:
        t.campo.tipo = TipoCampo::Longo;
        t.campo.tamanho = 4;
        if (c.autoNumero) t.campo.atributos = AtributoAutoIncremento;
        break;
    case MDB_MONEY: t.campo.tipo = TipoCampo::Moeda; t.campo.tamanho = 8; break;
    case MDB_FLOAT: t.campo.tipo = TipoCampo::Simples; t.campo.tamanho = 4; break;
    case MDB_DOUBLE: t.campo.tipo = TipoCampo::Duplo; t.campo.tamanho = 8; break;
    case MDB_DATETIME: t.campo.tipo = TipoCampo::Data; t.campo.tamanho = 8; break;
    // A text column without a positive size gets 255.
    case MDB_TEXT: t.campo.tipo = TipoCampo::Texto; t.campo.tamanho = c.tamanho > 0 ? c.tamanho : 255; break;
    case MDB_MEMO:
        t.campo.tipo = TipoCampo::Memorando;
        if (c.hiperlink)
            t.aviso = QStringLiteral("hiperlink guardado como texto longo (LONGTEXT), no formato do Access "
                                     "texto#endereço#subendereço#");
        break;
    case MDB_OLE:
    case MDB_BINARY: t.campo.tipo = TipoCampo::Binario; break;
    case MDB_REPID:
        t.campo.tipo = TipoCampo::Texto;
        // 38 characters fit the braced form shown below: 32 hex digits, 4 hyphens and 2 braces.
        t.campo.tamanho = 38;
        t.aviso = c.guidAutomatico ? QStringLiteral("GUID (código de replicação automático) guardado como texto {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; "
                                                    "novas linhas não recebem um GUID")
                                   : QStringLiteral("GUID guardado como texto {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
        break;
    case MDB_NUMERIC:
        t.campo.tipo = TipoCampo::Texto;
        // Precision 18 gives a 21-character text field.
        t.campo.tamanho = c.precisao + 3;
        t.aviso = QStringLiteral("Decimal (%1, %2) guardado como texto decimal exato").arg(c.precisao).arg(c.escala);
        break;
    case MDB_COMPLEX:
        // The row holds only a reference into hidden tables: taking it alone would lose the values.
        t.recusa = QStringLiteral("campo complexo do Access 2007 (anexos ou vários valores), cujos valores o "
                                  "importador ainda não traz; o original fica no lugar");
        break;
    default:
        // Any other Access type code is refused, naming the code.
        t.recusa = QStringLiteral("tipo de dados %1 desconhecido").arg(c.tipoMdb);
    }
    return t;
}

// Short forms for refusal messages: texts over 60 characters become 57 plus "...", and reals use
// 17 digits so that two distinct doubles never print alike.
QString resumoValor(const ValorLido& v) {
    if (v.nulo) return QStringLiteral("Null");
    switch (v.forma) {
    case Forma::Inteiro: return QString::number(v.inteiro);
    case Forma::Real: return QString::number(v.real, 'g', 17);
    case Forma::Texto: {
        QString t = QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size()));
        if (t.size() > 60) t = t.left(57) + QStringLiteral("...");
        return QLatin1Char('"') + t + QLatin1Char('"');
    }
    case Forma::Bytes: return QStringLiteral("%1 bytes").arg(v.bytes.size());
    }
    return {};
}

// The same short forms for a column of the new database; the default case covers BLOBs.
QString resumoColuna(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return QStringLiteral("Null");
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(s, i), 'g', 17);
    case SQLITE_TEXT: {
        QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
        if (t.size() > 60) t = t.left(57) + QStringLiteral("...");
        return QLatin1Char('"') + t + QLatin1Char('"');
    }
    default: return QStringLiteral("%1 bytes").arg(sqlite3_column_bytes(s, i));
    }
}

// The value read back equals the canonical one: same storage class and the same bits (a Single
// or Double that SQLite's NUMERIC affinity kept as an INTEGER compares by its exact value).
bool igual(sqlite3_stmt* s, int i, const ValorLido& v) {
    const int tipo = sqlite3_column_type(s, i);
    if (v.nulo) return tipo == SQLITE_NULL;
    switch (v.forma) {
    // An integer must come back with the INTEGER storage class and the same value.
    case Forma::Inteiro: return tipo == SQLITE_INTEGER && sqlite3_column_int64(s, i) == v.inteiro;
    case Forma::Real:
        if (tipo == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(s, i);
            return d == v.real;
        }
        if (tipo == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_column_int64(s, i);
            // Within ±2^53 every integer converts to a double exactly, so the comparison is exact;
            // outside that range it is refused.
            return std::llabs(n) <= (1LL << 53) && double(n) == v.real;
        }
        return false;
    case Forma::Texto:
    case Forma::Bytes: {
        // Text must come back as TEXT and bytes as BLOB, then match byte for byte.
        if (tipo != (v.forma == Forma::Texto ? SQLITE_TEXT : SQLITE_BLOB)) return false;
        const void* p = v.forma == Forma::Texto ? static_cast<const void*>(sqlite3_column_text(s, i)) : sqlite3_column_blob(s, i);
        const size_t n = size_t(sqlite3_column_bytes(s, i));
        // For a zero-length BLOB sqlite3_column_blob returns a null pointer, so memcmp is skipped
        // when there is nothing to compare.
        return n == v.bytes.size() && (n == 0 || std::memcmp(p, v.bytes.data(), n) == 0);
    }
    }
    return false;
}

// Binds with SQLITE_STATIC, so SQLite reads the caller's bytes without copying: valores must not
// change until the row is stepped, and the caller refills it only on the next read.
int ligar(sqlite3_stmt* s, int i, const ValorLido& v) {
    if (v.nulo) return sqlite3_bind_null(s, i);
    // An empty vector's data() may be null, and SQLite binds a null pointer as SQL NULL; this
    // address keeps an empty text or blob empty.
    static const char vazio = 0;
    switch (v.forma) {
    case Forma::Inteiro: return sqlite3_bind_int64(s, i, v.inteiro);
    case Forma::Real: return sqlite3_bind_double(s, i, v.real);
    case Forma::Texto:
        return sqlite3_bind_text(s, i, v.bytes.empty() ? &vazio : v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
    case Forma::Bytes:
        return sqlite3_bind_blob(s, i, v.bytes.empty() ? &vazio : v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
    }
    return SQLITE_MISUSE;
}

// The trigger name the DROP TRIGGER in escreverTabela uses for a table's counter field.
QString nomeContador(const QString& tabela, const QString& campo) {
    return QStringLiteral("painel_contador_%1_%2").arg(tabela, campo);
}

// A temporary name in the destination's folder that does not exist yet.
QString nomeTemporario(const QString& destino) {
    const QFileInfo info(destino);
    for (;;) {
        // The name sits in the destination's folder, so the final rename stays within one file
        // system; it is hidden by the leading dot and made unique by the pid and 8 random hex
        // digits.
        const QString nome = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                             QStringLiteral(".importando-%1-%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        struct stat st {};
        // lstat is used, so even a dangling symlink counts as taken; any answer other than ENOENT
        // makes the loop try another name.
        if (::lstat(QFile::encodeName(nome).constData(), &st) != 0 && errno == ENOENT) return nome;
    }
}

// The workstations reach the new database as they reached the old one: same permission bits, owner
// and group (the owner only where this process may give it).
void darPermissoesDoOriginal(const QString& original, const QString& novo) {
    struct stat st {};
    // If the original cannot be stat'ed, the new file keeps the permissions it was created with.
    if (::stat(QFile::encodeName(original).constData(), &st) != 0) return;
    const QByteArray caminho = QFile::encodeName(novo);
    // Owner and group together need privilege; without it only the group is attempted.
    if (::chown(caminho.constData(), st.st_uid, st.st_gid) != 0)
        (void)::chown(caminho.constData(), uid_t(-1), st.st_gid);
    ::chmod(caminho.constData(), st.st_mode & 07777);
}

void sincronizar(const QString& caminho, bool pasta) {
    // A directory is opened read-only with O_DIRECTORY so that fsync persists its entries, such as
    // a rename; open and fsync errors are ignored.
    const int fd = ::open(QFile::encodeName(caminho).constData(), (pasta ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// What was written for one table: its name, the Access columns in write order and the rows
// inserted, which verification checks against.
struct TabelaEscrita {
    QString nome;
    std::vector<ColunaAccess> colunas;
    qint64 linhas = 0;
};

// Holds references to the options, progress callback and report, so converterArquivo's objects
// must outlive it.
class Conversao {
public:
    Conversao(const QString& origem, const QString& temporario, const OpcoesImportacao& opcoes, const Progresso& progresso,
              Relatorio& relatorio)
        : origem_(origem), temporario_(temporario), opcoes_(opcoes), progresso_(progresso), r_(relatorio) {}

    // Writes every table, each verified right after it is written, then checks the file's integrity.
    void escrever();

private:
    void escreverTabela(ArquivoAccess& arquivo, BancoDados& banco, const QString& nome, QSet<QString>& nomesUsados);
    void verificarTabela(ArquivoAccess& arquivo, Conexao& conexao, const TabelaEscrita& t);
    void avisar(const QString& t) { r_.avisos << t; }
    void progresso(const QString& tabela, qint64 feitas, qint64 total) {
        if (progresso_) progresso_(tabela, feitas, total);
    }

    QString origem_, temporario_;
    const OpcoesImportacao& opcoes_;
    const Progresso& progresso_;
    Relatorio& r_;
    std::vector<TabelaEscrita> escritas_;
};

void Conversao::escrever() {
    ArquivoAccess arquivo(origem_, opcoes_);
    // The original read again, by a handle of its own, for the verification of each table.
    ArquivoAccess outraLeitura(origem_, opcoes_);
    // Linked tables are skipped with a warning.
    for (const QString& ligada : arquivo.ignoradas())
        avisar(QStringLiteral("Tabela vinculada '%1' não importada: os dados estão no arquivo para onde ela aponta.").arg(ligada));
    BancoDados banco = BancoDados::criar(temporario_);
    Conexao& conexao = *banco.conexao();
    // A file nobody else sees until it is verified and renamed: no journal, no sync per commit;
    // it is synced once before the rename. A small page cache: dirty pages spill to the file, so
    // memory does not grow with the rows (bench_importacao: flat at 2 MiB, no slower than 16 MiB).
    conexao.executar(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -%1")
                         .arg(CacheKiB));
    QSet<QString> nomesUsados;
    // Tables and indexes share one namespace in SQLite, so every table name and the metadata table
    // are reserved before any index is named, compared in lower case.
    for (const QString& t : arquivo.tabelas()) nomesUsados.insert(t.toLower());
    nomesUsados.insert(TabelaMetadados.toLower());
    // All tables are written in one transaction, committed only after every table has been
    // verified.
    conexao.executar(QStringLiteral("BEGIN"));
    // Each table is written, then read back and compared (inside the same transaction).
    for (const QString& t : arquivo.tabelas()) {
        escreverTabela(arquivo, banco, t, nomesUsados);
        if (teste::aposEscrita) teste::aposEscrita(conexao.db());
        // Verification runs on the same connection inside the open transaction, so it sees the
        // rows just written.
        verificarTabela(outraLeitura, conexao, escritas_.back());
        r_.linhas += escritas_.back().linhas;
        // Stops at the first refused table, without COMMIT.
        if (!r_.recusas.isEmpty()) return;  // the temporary file goes
    }
    r_.tabelas = qint64(escritas_.size());
    conexao.executar(QStringLiteral("COMMIT"));
    // integrity_check yields a single "ok" row, or one row per problem.
    Instrucao integridade(conexao, QStringLiteral("PRAGMA integrity_check"));
    QStringList problemas;
    while (sqlite3_step(integridade.stmt()) == SQLITE_ROW)
        problemas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(integridade.stmt(), 0)));
    // Anything but exactly one "ok" row refuses the file.
    if (problemas != QStringList{QStringLiteral("ok")})
        r_.recusas << QStringLiteral("O banco novo não passou na verificação de integridade: %1").arg(problemas.join(QStringLiteral("; ")));
    sqlite3_reset(integridade.stmt());
}

void Conversao::escreverTabela(ArquivoAccess& arquivo, BancoDados& banco, const QString& nome, QSet<QString>& nomesUsados) {
    Conexao& conexao = *banco.conexao();
    auto tabela = arquivo.abrirTabela(nome);
    // A table whose name the new database reserves stops the whole import through the exception.
    if (tabelaDoSistema(nome))
        throw Erro(erros::OperacaoNaoSuportada,
                   QStringLiteral("A tabela '%1' tem um nome que o banco novo reserva para si.").arg(nome));
    TabelaEscrita escrita{nome, tabela->colunas(), 0};
    DefinicaoTabela def;
    def.nome = nome;
    for (const ColunaAccess& c : escrita.colunas) {
        const Tipo t = tipoDe(c);
        // One unsupported column refuses the whole file, not just the column.
        if (!t.recusa.isEmpty())
            throw Erro(erros::TipoCampoInvalido, QStringLiteral("Tabela '%1', campo '%2': %3.").arg(nome, c.nome, t.recusa));
        if (!t.aviso.isEmpty()) avisar(QStringLiteral("Tabela '%1', campo '%2': %3.").arg(nome, c.nome, t.aviso));
        def.campos.push_back(t.campo);
    }
    banco.criarTabela(def);
    // Counters are set once after the rows: the data layer's trigger would cost a write per row.
    std::vector<int> contadores;
    for (size_t i = 0; i < def.campos.size(); ++i)
        if (def.campos[i].atributos & AtributoAutoIncremento) {
            contadores.push_back(int(i));
            // Dropped for the bulk load and made again below with sqlGatilhoContador, after the
            // counter has been set.
            conexao.executar(QStringLiteral("DROP TRIGGER %1").arg(identificador(nomeContador(nome, def.campos[i].nome))));
        }

    QStringList colunas, marcas;
    for (const auto& c : def.campos) {
        colunas << identificador(c.nome);
        marcas << QStringLiteral("?");
    }
    // One single-row INSERT is prepared per table and reused for every row.
    Instrucao inserir(conexao, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(identificador(nome), colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
    sqlite3_stmt* s = inserir.stmt();
    std::vector<ValorLido> valores;
    // The largest value seen in each autoincrement column, starting at 0: values 5, 12 and 7 leave
    // 12.
    std::vector<qint64> maiores(contadores.size(), 0);
    const qint64 total = tabela->linhasDeclaradas();
    // Writing and verifying each count as half the work: 1000 declared rows report against 2000,
    // writing reaching 1000 and verification the rest.
    progresso(nome, 0, 2 * total);
    while (tabela->proxima(valores)) {
        for (size_t i = 0; i < valores.size(); ++i) {
            // SQLite parameters are 1-based.
            const int rc = ligar(s, int(i) + 1, valores[i]);
            if (rc != SQLITE_OK) inserir.falhar(rc);
        }
        for (size_t k = 0; k < contadores.size(); ++k) {
            const ValorLido& v = valores[size_t(contadores[k])];
            if (!v.nulo) maiores[k] = std::max(maiores[k], qint64(v.inteiro));
        }
        const int rc = sqlite3_step(s);
        // The statement is reset right after stepping, so it is ready for the next row even if
        // this one fails.
        sqlite3_reset(s);
        // Extended result codes keep the primary code in the low byte, so every kind of constraint
        // failure matches. Only a missing required value gets its own message, numbered with
        // linhas + 1 because linhas counts finished rows; any other failure goes to falhar below.
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            for (size_t i = 0; i < valores.size(); ++i)
                if (valores[i].nulo && def.campos[i].obrigatorio)
                    throw Erro(erros::TextoVazioRecusado,
                               QStringLiteral("Tabela '%1', linha %2, campo '%3': o campo é obrigatório (Requerido) no "
                                              "Access mas a linha não tem valor; preencha-o ou desmarque Requerido no "
                                              "Access e importe de novo.")
                                   .arg(nome).arg(escrita.linhas + 1).arg(def.campos[i].nome));
        if (rc != SQLITE_DONE) inserir.falhar(rc);
        // The total uses the larger of the declared and written counts: with 1000 declared rows,
        // at 2048 written it reports 2048 of 4096, never past the end.
        if (++escrita.linhas % PassoProgresso == 0) progresso(nome, escrita.linhas, 2 * std::max(total, escrita.linhas));
    }
    // Clears the bindings, which still point into valores' buffers.
    sqlite3_clear_bindings(s);
    for (const QString& aviso : tabela->tomarAvisosTexto()) avisar(aviso);

    for (size_t k = 0; k < contadores.size(); ++k) {
        const QString campo = def.campos[size_t(contadores[k])].nome;
        // The metadata row takes the largest value found, so new rows number on from it.
        Instrucao contador(conexao, QStringLiteral("UPDATE %1 SET contador = ? WHERE tabela = ? AND campo = ?").arg(TabelaMetadados));
        sqlite3_bind_int64(contador.stmt(), 1, maiores[k]);
        const QByteArray t = nome.toUtf8(), c = campo.toUtf8();
        // SQLITE_STATIC is enough because t and c outlive the step.
        sqlite3_bind_text(contador.stmt(), 2, t.constData(), int(t.size()), SQLITE_STATIC);
        sqlite3_bind_text(contador.stmt(), 3, c.constData(), int(c.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(contador.stmt());
        if (rc != SQLITE_DONE) contador.falhar(rc);
        conexao.executar(sqlGatilhoContador(QStringLiteral("main"), nome, campo));
    }

    // Indexes after the rows (one sort each). SQLite's index names are the database's, Jet's the
    // table's: a name another table or index took already is prefixed with the table's name.
    for (const IndiceAccess& ind : tabela->indices()) {
        QString nomeIndice = ind.nome;
        // Index names that are empty, already used or begin with SQLite's reserved "sqlite_" take
        // the table's name as prefix: "PrimaryKey" in Clientes becomes "Clientes.PrimaryKey", then
        // "Clientes.PrimaryKey (2)", "(3)" while taken.
        if (nomeIndice.isEmpty() || nomesUsados.contains(nomeIndice.toLower()) ||
            nomeIndice.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            nomeIndice = nome + QLatin1Char('.') + ind.nome;
        for (int n = 2; nomesUsados.contains(nomeIndice.toLower()); ++n)
            nomeIndice = QStringLiteral("%1.%2 (%3)").arg(nome, ind.nome).arg(n);
        // Recorded so that later indexes of any table avoid the name.
        nomesUsados.insert(nomeIndice.toLower());
        QStringList campos;
        // Index columns are positions in the column list, the same order def.campos was built in.
        for (size_t k = 0; k < ind.colunas.size(); ++k)
            campos << identificador(def.campos[size_t(ind.colunas[k])].nome) +
                          (ind.descendente[k] ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        conexao.executar(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg(ind.unico ? QStringLiteral("UNIQUE ") : QString(), identificador(nomeIndice),
                                  identificador(nome), campos.join(QStringLiteral(", "))));
    }
    escritas_.push_back(std::move(escrita));
}

void Conversao::verificarTabela(ArquivoAccess& arquivo, Conexao& conexao, const TabelaEscrita& t) {
    // Reads the original through the second handle, from the start of the table.
    auto tabela = arquivo.abrirTabela(t.nome);
    const auto& colunas = tabela->colunas();
    if (colunas.size() != t.colunas.size()) {
        r_.recusas << QStringLiteral("Tabela '%1': o original mudou durante a conversão.").arg(t.nome);
        return;
    }
    QStringList nomes;
    for (const auto& c : colunas) nomes << identificador(c.nome);
    // rowid follows insertion order, which is the order the original was read in when the table
    // was written.
    Instrucao ler(conexao, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(nomes.join(QLatin1Char(',')), identificador(t.nome)));
    sqlite3_stmt* s = ler.stmt();
    std::vector<ValorLido> valores;
    qint64 linha = 0;
    for (;;) {
        // Both sides advance one row per pass, in lockstep.
        const bool original = tabela->proxima(valores);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) ler.falhar(rc);
        const bool novo = rc == SQLITE_ROW;
        // If only one side ended, the row counts differ: with 10 original rows and 9 new, at row 9
        // the message reads "mais de 9" against "9". If both ended, the count read back must also
        // match what was written.
        if (!original || !novo) {
            if (original || novo)
                r_.recusas << QStringLiteral("Tabela '%1': o original tem %2 linhas e o banco novo %3.")
                                  .arg(t.nome)
                                  .arg(original ? QStringLiteral("mais de %1").arg(linha) : QString::number(linha))
                                  .arg(novo ? QStringLiteral("mais de %1").arg(linha) : QString::number(linha));
            else if (linha != t.linhas)
                r_.recusas << QStringLiteral("Tabela '%1': %2 linhas escritas, %3 lidas de volta.").arg(t.nome).arg(t.linhas).arg(linha);
            break;
        }
        ++linha;
        for (size_t i = 0; i < valores.size(); ++i) {
            // The SELECT lists the columns in the reader's order, so column i pairs with value i.
            if (igual(s, int(i), valores[i])) continue;
            r_.recusas << QStringLiteral("Tabela '%1', linha %2, campo '%3': o original tem %4 e o banco novo %5.")
                              .arg(t.nome)
                              .arg(linha)
                              .arg(colunas[i].nome, resumoValor(valores[i]), resumoColuna(s, int(i)));
            return;  // the first difference of a table is enough to refuse the file
        }
        // Verification progress starts after the written rows, filling the second half.
        if (linha % PassoProgresso == 0) progresso(t.nome, t.linhas + linha, 2 * t.linhas);
    }
    progresso(t.nome, 2 * t.linhas, 2 * t.linhas);
}

}  // namespace

// Lists each table with its declared row count, opening every table but converting nothing.
std::vector<ResumoTabela> resumoDoArquivo(const QString& caminhoHost, const OpcoesImportacao& opcoes) {
    ArquivoAccess arquivo(caminhoHost, opcoes);
    std::vector<ResumoTabela> resumo;
    for (const QString& nome : arquivo.tabelas()) resumo.push_back({nome, arquivo.abrirTabela(nome)->linhasDeclaradas()});
    return resumo;
}

Relatorio converterArquivo(const QString& origemHost, const QString& destinoHost, const OpcoesImportacao& opcoes,
                           const Progresso& progresso) {
    Relatorio r;
    const QString destino = QFileInfo(destinoHost).absoluteFilePath();
    // The importer only creates: an existing destination is refused before anything is written.
    if (existeEntrada(destino)) {
        r.recusas << QStringLiteral("O destino '%1' já existe: o importador só cria um banco novo.").arg(destinoHost);
        return r;
    }
    if (!QFileInfo(QFileInfo(destino).absolutePath()).isDir()) {
        r.recusas << QStringLiteral("A pasta do destino '%1' não existe.").arg(destinoHost);
        return r;
    }
    // The format is checked before any temporary file is made.
    const FormatoAccess formato = formatoDoArquivo(origemHost);
    if (formato == FormatoAccess::Nenhum || formato == FormatoAccess::Desconhecida) {
        r.recusas << (formato == FormatoAccess::Nenhum
                          ? QStringLiteral("O arquivo '%1' não é um banco do Access (Jet 3, Jet 4 ou ACE).").arg(origemHost)
                          : QStringLiteral("O arquivo '%1' é de uma versão do Access que o importador não conhece.").arg(origemHost));
        return r;
    }
    const QString temporario = nomeTemporario(destino);
    const auto apagarTemporario = [&] {
        // Removes the temporary file and any SQLite side files; names that do not exist are simply
        // skipped.
        for (const char* sufixo : {"", "-journal", "-wal", "-shm"}) QFile::remove(temporario + QLatin1String(sufixo));
    };
    try {
        Conversao conversao(origemHost, temporario, opcoes, progresso, r);
        conversao.escrever();
        if (!r.recusas.isEmpty()) {
            apagarTemporario();
            return r;
        }
        // Permissions go on before the sync and rename, so the file appears under its name already
        // with them.
        darPermissoesDoOriginal(origemHost, temporario);
        // With synchronous off, nothing was synced during the import: the file is synced here,
        // before the rename.
        sincronizar(temporario, false);
        porNoLugar(temporario, destino);
        // Syncs the folder so the renamed entry itself persists.
        sincronizar(QFileInfo(destino).absolutePath(), true);
        r.convertido = true;
    } catch (const Erro& e) {
        apagarTemporario();
        r.recusas << QStringLiteral("%1: %2").arg(origemHost, e.descricao());
    } catch (const std::exception& e) {
        apagarTemporario();
        r.recusas << QStringLiteral("%1: %2").arg(origemHost, QString::fromLocal8Bit(e.what()));
    }
    return r;
}

}  // namespace painel::importacao
