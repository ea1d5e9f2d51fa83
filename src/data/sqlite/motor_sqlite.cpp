#include "data/sqlite/motor_sqlite.h"

#include "data/sqlite/conexao.h"
#include "data/sqlite/esquema_sqlite.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace painel {

namespace {

constexpr int tamanhoCacheKiB = 64 * 1024;

QString descricaoNaoEncontrado(const QString& logico) {
    return QStringLiteral("Não foi possível encontrar o arquivo '%1'.").arg(logico);
}

std::shared_ptr<Conexao> conectar(const QString& logico, const QString& host, int modo) {
    sqlite3* db = nullptr;
    // A connection serves one thread at a time, so SQLite need not lock it on every call.
    const int rc = sqlite3_open_v2(host.toUtf8().constData(), &db, modo | SQLITE_OPEN_NOMUTEX, nullptr);
    auto conexao = std::make_shared<Conexao>(logico, db);
    if (rc != SQLITE_OK) conexao->falhar(rc);
    sqlite3_extended_result_codes(db, 1);
    return conexao;
}

// A rollback journal, never WAL: the file may lie on a network share, where WAL's shared memory
// does not work. Reading the schema also proves that the file is a database at all.
void prepararArquivo(Conexao& conexao) {
    conexao.executar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // Record sets read a table once for their keyset and again for their rows: a page cache
    // that holds the school's usual tables serves the second reading without the file.
    conexao.executar(QStringLiteral("PRAGMA cache_size = -%1").arg(tamanhoCacheKiB));
    conexao.executar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
}

}  // namespace

std::unique_ptr<MotorSqlite> MotorSqlite::abrir(const QString& caminhoLogico) {
    const QString host = caminhos::paraHost(caminhoLogico);
    if (!QFileInfo(host).isFile())
        throw Erro(erros::ArquivoBancoNaoEncontrado, descricaoNaoEncontrado(caminhoLogico));
    auto conexao = conectar(caminhoLogico, host, SQLITE_OPEN_READWRITE);
    verificarCabecalho(*conexao, "main", caminhoLogico);
    prepararArquivo(*conexao);
    return std::make_unique<MotorSqlite>(std::move(conexao));
}

std::unique_ptr<MotorSqlite> MotorSqlite::criar(const QString& caminhoLogico) {
    const QString host = caminhos::paraHost(caminhoLogico);
    const QFileInfo info(host);
    if (info.exists()) throw Erro(erros::ArquivoJaExiste, QStringLiteral("O arquivo '%1' já existe.").arg(caminhoLogico));
    if (!info.dir().exists())
        throw Erro(erros::CaminhoNaoEncontrado, QStringLiteral("Caminho não encontrado: '%1'.").arg(caminhoLogico));
    auto conexao = conectar(caminhoLogico, host, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    prepararArquivo(*conexao);
    // An empty SQLite file has no header yet; the metadata table gives it one from the start.
    criarMetadados(*conexao);
    return std::make_unique<MotorSqlite>(std::move(conexao));
}

bool MotorSqlite::aberto() const { return conexao_ && conexao_->aberta(); }

void MotorSqlite::fechar() {
    if (conexao_) conexao_->fechar();
}

QString MotorSqlite::caminhoLogico() const { return conexao_ ? conexao_->caminhoLogico() : QString(); }

Conexao& MotorSqlite::exigirConexao() const {
    if (!conexao_) throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
    conexao_->exigirAberta();
    return *conexao_;
}

void MotorSqlite::executar(const QString& sql) { exigirConexao().executar(sql); }

void MotorSqlite::executar(const QString& sql, const std::vector<Valor>& valores) {
    Comando comando(exigirConexao(), sql);
    comando.ligar(valores);
    comando.executar();
}

std::vector<DefinicaoTabela> MotorSqlite::tabelas() {
    Conexao& conexao = exigirConexao();
    QStringList nomes{QStringLiteral("sqlite_schema")};
    {
        Comando c(conexao, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid"));
        Comando::Uso uso(c);
        while (c.proximo()) nomes << c.texto(0);
    }
    std::vector<DefinicaoTabela> definicoes;
    for (const QString& nome : nomes) definicoes.push_back(lerDefinicao(conexao, nome));
    return definicoes;
}

DefinicaoTabela MotorSqlite::tabela(const QString& nome) {
    Conexao& conexao = exigirConexao();
    return lerDefinicao(conexao, exigirTabela(conexao, nome));
}

bool MotorSqlite::existeTabela(const QString& nome) { return nomeDaTabela(exigirConexao(), nome).has_value(); }

void MotorSqlite::iniciarTransacao() { exigirConexao().executar(QStringLiteral("BEGIN IMMEDIATE")); }
void MotorSqlite::confirmarTransacao() { exigirConexao().executar(QStringLiteral("COMMIT")); }
void MotorSqlite::desfazerTransacao() { exigirConexao().executar(QStringLiteral("ROLLBACK")); }

}  // namespace painel
