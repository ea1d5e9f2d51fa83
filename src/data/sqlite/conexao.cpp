/*
 * Wraps one SQLite handle with a busy handler, a bounded cache of prepared statements and the
 * error mapping that every SQLite failure goes through. Comando and TransacaoInterna are built on
 * it. Comando takes a statement from the cache when constructed and returns it when destroyed, so
 * repeated SQL is prepared once. Commit and rollback hooks bump process-wide counters; with the
 * connection's own change count and the file's data_version they form a Marca, which marcaAtual
 * checks to tell whether data read earlier may be stale. verificarCabecalho reads a file's first
 * bytes directly to refuse the old engine's format.
 */
#include "data/sqlite/conexao.h"

#include "data/banco_dados.h"
#include "data/espera.h"
#include "platform/erro.h"
#include "platform/formato_access.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <sqlite3.h>

namespace painel {

namespace {

// Commits and rollbacks of any connection of this process; a record set sees them at once. A
// rollback counts too: rows read ahead inside the transaction may hold values it undid.
std::atomic<std::uint64_t> geracaoProcesso{0};
std::atomic<std::uint64_t> desfeitasProcesso{0};

// Asked once per row that becomes current: a coarse clock is plenty for the check interval and
// costs a fraction of the precise one.
std::int64_t milissegundos() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // Only differences between readings are used, so the clock's epoch does not matter.
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// Returning 0 lets the commit go ahead; a nonzero value would turn it into a rollback.
int contarConfirmacao(void*) {
    geracaoProcesso.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// A rollback bumps both counters: the generation, so that every Marca goes stale, and the rollback
// count that Conexao::desfeitas reports.
void contarDesfeita(void*) {
    geracaoProcesso.fetch_add(1, std::memory_order_relaxed);
    desfeitasProcesso.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Conexao::Conexao(const QString& caminhoLogico, sqlite3* db) : caminhoLogico_(caminhoLogico), db_(db) {
    // The hooks take no user data because the counters are process-wide. The busy handler gets
    // this so it can track inicioEspera_, so the object must stay at its address while the handle
    // is open.
    sqlite3_commit_hook(db_, contarConfirmacao, nullptr);
    sqlite3_rollback_hook(db_, contarDesfeita, nullptr);
    sqlite3_busy_handler(db_, aguardarBloqueio, this);
}

// SQLite asks again after each pause while the lock is held. The pauses grow as SQLite's own
// timeout grows them; each is charged to the thread's bound before it is taken, so the bound is
// never overrun by a pause.
int Conexao::aguardarBloqueio(void* dados, int vezes) {
    // Example: on the fourth call (vezes 3) the pause is 10 ms, cut to what remains of
    // esperaBloqueio and of the thread's bound. From the twelfth call on, each pause stays at 100
    // ms.
    static constexpr int pausasMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto* conexao = static_cast<Conexao*>(dados);
    const auto agora = std::chrono::steady_clock::now();
    // The first call of each wait marks its start, so esperaBloqueio is measured per lock wait,
    // not over the connection's life.
    if (vezes == 0) conexao->inicioEspera_ = agora;
    const auto esperado = std::chrono::duration_cast<std::chrono::milliseconds>(agora - conexao->inicioEspera_);
    // Returning 0 makes SQLite give up; the statement then fails with SQLITE_BUSY, which falhar
    // reports as BancoBloqueado.
    if (esperado >= esperaBloqueio) return 0;
    auto pausa = std::min(std::chrono::milliseconds(pausasMs[std::min<size_t>(size_t(vezes), std::size(pausasMs) - 1)]),
                          esperaBloqueio - esperado);
    if (orcamentoEspera().limitado) {
        pausa = std::min(pausa, orcamentoEspera().restante);
        orcamentoEspera().restante -= pausa;
    }
    // A bound already used up leaves a zero pause, which ends the wait here.
    if (pausa.count() <= 0) return 0;
    sqlite3_sleep(int(pausa.count()));
    return 1;
}

Conexao::~Conexao() { fechar(); }

namespace {
constexpr size_t ComandosGuardados = 48;
}

// Searches from the newest end and removes a match from the cache, so two live Comandos never hold
// the same statement. A miss is prepared as persistent because it is expected to come back.
sqlite3_stmt* Conexao::tomarComando(const QByteArray& sql) {
    exigirAberta();
    for (auto it = guardados_.rbegin(); it != guardados_.rend(); ++it) {
        if (it->first == sql) {
            sqlite3_stmt* stmt = it->second;
            // std::next(it).base() is the forward iterator to the element that it points to.
            guardados_.erase(std::next(it).base());
            return stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) falhar(rc);
    return stmt;
}

void Conexao::devolverComando(QByteArray sql, sqlite3_stmt* stmt) {
    if (!stmt) return;
    // A statement left before its last row would keep its read lock on the file.
    sqlite3_reset(stmt);
    // Clearing the bindings makes every parameter NULL for the next user, so values from the last
    // use cannot carry over.
    sqlite3_clear_bindings(stmt);
    guardados_.emplace_back(std::move(sql), stmt);
    // Beyond ComandosGuardados the front entry, the one returned longest ago, is finalised.
    if (guardados_.size() > ComandosGuardados) {
        sqlite3_finalize(guardados_.front().second);
        guardados_.erase(guardados_.begin());
    }
}

void Conexao::fechar() {
    if (!db_) return;
    sqlite3_finalize(versao_);
    versao_ = nullptr;
    for (auto& [sql, stmt] : guardados_) sqlite3_finalize(stmt);
    guardados_.clear();
    // Statements of record sets still alive are finalised later; close_v2 waits for them.
    sqlite3_close_v2(db_);
    // A null db_ marks the connection closed: calling fechar again does nothing, and exigirAberta
    // throws.
    db_ = nullptr;
}

void Conexao::exigirAberta() const {
    if (!db_) throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
}

void Conexao::executar(const QString& sql) {
    exigirAberta();
    char* mensagem = nullptr;
    // sqlite3_exec runs every statement in the text, so one call can take several statements
    // separated by ';'. Its message is freed unused because falhar reads sqlite3_errmsg instead.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &mensagem);
    sqlite3_free(mensagem);
    if (rc != SQLITE_OK) falhar(rc);
}

void Conexao::falhar(int codigoSqlite) const {
    const QString arquivo = caminhoLogico_;
    const QString detalhe = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    // Every branch throws, so falhar never returns. Masking with 0xff keeps only the primary code:
    // SQLITE_BUSY_SNAPSHOT (517) becomes SQLITE_BUSY (5).
    switch (codigoSqlite & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Erro(erros::BancoBloqueado,
                   QStringLiteral("Não foi possível usar '%1'; o arquivo está bloqueado por outro usuário.").arg(arquivo));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw Erro(erros::FormatoNaoReconhecido,
                   QStringLiteral("O arquivo '%1' não é um banco de dados reconhecido ou está danificado.").arg(arquivo));
    case SQLITE_READONLY:
        throw Erro(erros::BancoSomenteLeitura,
                   QStringLiteral("Não é possível atualizar. O banco de dados '%1' é somente leitura.").arg(arquivo));
    case SQLITE_CANTOPEN:
        throw Erro(erros::BancoNaoAbre, QStringLiteral("Não foi possível abrir o arquivo '%1'.").arg(arquivo));
    default:
        if (detalhe.startsWith(QLatin1String("table ")) && detalhe.endsWith(QLatin1String(" already exists"))) {
            // Drops the 6 characters of "table " and the 15 of " already exists": "table x already
            // exists" gives "x".
            const QString tabela = detalhe.mid(6, detalhe.size() - 6 - 15);
            throw Erro(erros::TabelaJaExiste, QStringLiteral("A tabela %1 já existe.").arg(tabela));
        }
        if (detalhe.startsWith(QLatin1String("no such table: ")))
            throw Erro(erros::TabelaNaoEncontrada, QStringLiteral("Tabela ou consulta de entrada '%1' não encontrada.")
                                                       .arg(detalhe.mid(15)));
        throw Erro(erros::ErroSql, QStringLiteral("Erro no banco de dados '%1': %2").arg(arquivo, detalhe));
    }
}

std::int64_t Conexao::versaoArquivo() const {
    exigirAberta();
    // Prepared once on first use and kept outside the cache; fechar finalises it.
    if (!versao_) {
        const int rc = sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &versao_, nullptr);
        if (rc != SQLITE_OK) falhar(rc);
    }
    const int rc = sqlite3_step(versao_);
    // data_version changes when other connections commit to the file, but not for this
    // connection's own writes. That is why marca also records sqlite3_total_changes64.
    const std::int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(versao_, 0) : 0;
    sqlite3_reset(versao_);
    if (rc != SQLITE_ROW) falhar(rc);
    return v;
}

std::uint64_t Conexao::desfeitas() { return desfeitasProcesso.load(std::memory_order_relaxed); }

Conexao::Marca Conexao::marca() const {
    Marca m;
    m.geracaoProcesso = geracaoProcesso.load(std::memory_order_relaxed);
    m.mudancasProprias = sqlite3_total_changes64(db_);
    m.versaoArquivo = versaoArquivo();
    // marca is const but refreshes the cached file version and check time, which marcaAtual
    // reuses.
    ultimaVersao_ = m.versaoArquivo;
    verificadoEm_ = milissegundos();
    return m;
}

// The cheap tests come first: any commit or rollback in the process, or any change through this
// connection, invalidates the mark without touching the file. The file is asked at most once per
// intervaloVerificacao, so another process's commit can go unseen for up to that interval.
bool Conexao::marcaAtual(const Marca& m) const {
    if (!db_ || m.geracaoProcesso != geracaoProcesso.load(std::memory_order_relaxed) ||
        m.mudancasProprias != sqlite3_total_changes64(db_))
        return false;
    const std::int64_t agora = milissegundos();
    if (agora - verificadoEm_ >= intervaloVerificacao.count()) {
        ultimaVersao_ = versaoArquivo();
        verificadoEm_ = agora;
    }
    return ultimaVersao_ == m.versaoArquivo;
}

Comando::Comando(Conexao& conexao, const QString& sql) : conexao_(conexao), sql_(sql.toUtf8()) {
    stmt_ = conexao_.tomarComando(sql_);
}

Comando::~Comando() {
    // Once the connection is closed the cache is gone, so the statement is finalised directly.
    if (conexao_.aberta())
        conexao_.devolverComando(std::move(sql_), stmt_);
    else
        sqlite3_finalize(stmt_);
}

void Comando::ligar(int indice, const Valor& valor) {
    const QVariant& v = valor.variante();
    int rc;
    if (valor.nulo()) {
        rc = sqlite3_bind_null(stmt_, indice);
    } else if (v.typeId() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(stmt_, indice, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(stmt_, indice, v.toDouble());
    } else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed at
        // the end of the block.
        rc = sqlite3_bind_blob64(stmt_, indice, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray t = valor.texto().toUtf8();
        rc = sqlite3_bind_text64(stmt_, indice, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) conexao_.falhar(rc);
}

void Comando::ligar(const std::vector<Valor>& valores) {
    // SQLite parameters count from 1, so element 0 binds to parameter 1.
    for (size_t i = 0; i < valores.size(); ++i) ligar(int(i) + 1, valores[i]);
}

bool Comando::proximo() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The statement is reset before falhar throws, so it can be used again or go back to the
    // cache.
    sqlite3_reset(stmt_);
    conexao_.falhar(rc);
}

void Comando::executar() {
    Uso uso(*this);
    while (proximo()) {
    }
}

void Comando::reiniciar() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Comando::colunas() const { return sqlite3_column_count(stmt_); }

qint64 Comando::inteiro(int coluna) const { return sqlite3_column_int64(stmt_, coluna); }

QString Comando::texto(int coluna) const {
    // The pointer is taken before the byte count so the length matches the UTF-8 conversion. A
    // NULL column gives a string with no characters.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, coluna));
    return QString::fromUtf8(t, sqlite3_column_bytes(stmt_, coluna));
}

bool Comando::nulo(int coluna) const { return sqlite3_column_type(stmt_, coluna) == SQLITE_NULL; }

TransacaoInterna::TransacaoInterna(Conexao& conexao, Inicio inicio)
    : conexao_(conexao), aninhada_((conexao.exigirAberta(), sqlite3_get_autocommit(conexao.db()) == 0)) {
    conexao_.executar(aninhada_                     ? QStringLiteral("SAVEPOINT painel_interna")
                      : inicio == Inicio::Imediato ? QStringLiteral("BEGIN IMMEDIATE")
                                                   : QStringLiteral("BEGIN"));
}

TransacaoInterna::~TransacaoInterna() {
    if (!ativa_ || !conexao_.aberta()) return;
    // ROLLBACK TO leaves the savepoint on the stack, so it must also be released. Errors are
    // ignored because a destructor must not throw.
    const char* desfazer = aninhada_ ? "ROLLBACK TO painel_interna; RELEASE painel_interna" : "ROLLBACK";
    sqlite3_exec(conexao_.db(), desfazer, nullptr, nullptr, nullptr);
}

void TransacaoInterna::confirmar() {
    conexao_.executar(aninhada_ ? QStringLiteral("RELEASE painel_interna") : QStringLiteral("COMMIT"));
    // ativa_ is cleared only after the confirm succeeds, so if COMMIT throws, the destructor still
    // rolls back.
    ativa_ = false;
}

// Files of the old engine are refused by name, before SQLite would call them merely damaged.
void verificarCabecalho(Conexao& conexao, const char* esquema, const QString& arquivoLogico) {
    sqlite3_file* arquivo = nullptr;
    // When the file handle cannot be obtained, the check is skipped and the file is left to
    // SQLite.
    if (sqlite3_file_control(conexao.db(), esquema, SQLITE_FCNTL_FILE_POINTER, &arquivo) != SQLITE_OK || !arquivo ||
        !arquivo->pMethods)
        return;
    char cabecalho[20] = {};
    // A short file reads as zeros, which is what we want here.
    arquivo->pMethods->xRead(arquivo, cabecalho, sizeof cabecalho, 0);
    if (cabecalhoDoAccess(cabecalho))
        throw Erro(erros::FormatoNaoReconhecido, mensagemBancoDoAccess(arquivoLogico));
}

}  // namespace painel
