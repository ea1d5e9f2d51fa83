#include "data/banco_dados.h"

#include "data/conexao.h"
#include "data/esquema.h"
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

BancoDados::BancoDados(std::shared_ptr<Conexao> c) : conexao_(std::move(c)) {}
BancoDados::BancoDados(BancoDados&&) noexcept = default;
BancoDados& BancoDados::operator=(BancoDados&&) noexcept = default;
BancoDados::~BancoDados() = default;

BancoDados BancoDados::abrir(const QString& caminhoLogico) {
    const QString host = caminhos::paraHost(caminhoLogico);
    if (!QFileInfo(host).isFile())
        throw Erro(erros::ArquivoBancoNaoEncontrado, descricaoNaoEncontrado(caminhoLogico));
    auto conexao = conectar(caminhoLogico, host, SQLITE_OPEN_READWRITE);
    verificarCabecalho(*conexao, "main", caminhoLogico);
    prepararArquivo(*conexao);
    return BancoDados(std::move(conexao));
}

BancoDados BancoDados::criar(const QString& caminhoLogico) {
    const QString host = caminhos::paraHost(caminhoLogico);
    const QFileInfo info(host);
    if (info.exists()) throw Erro(erros::ArquivoJaExiste, QStringLiteral("O arquivo '%1' já existe.").arg(caminhoLogico));
    if (!info.dir().exists())
        throw Erro(erros::CaminhoNaoEncontrado, QStringLiteral("Caminho não encontrado: '%1'.").arg(caminhoLogico));
    auto conexao = conectar(caminhoLogico, host, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    prepararArquivo(*conexao);
    // An empty SQLite file has no header yet; the metadata table gives it one from the start.
    criarMetadados(*conexao);
    return BancoDados(std::move(conexao));
}

bool BancoDados::aberto() const { return conexao_ && conexao_->aberta(); }

void BancoDados::fechar() {
    if (conexao_) conexao_->fechar();
}

QString BancoDados::caminho() const { return conexao_ ? conexao_->caminhoLogico() : QString(); }

Conexao& BancoDados::exigirConexao() const {
    if (!conexao_) throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
    conexao_->exigirAberta();
    return *conexao_;
}

void BancoDados::executar(const QString& sql) { exigirConexao().executar(sql); }

void BancoDados::executar(const QString& sql, const std::vector<Valor>& valores) {
    Comando comando(exigirConexao(), sql);
    comando.ligar(valores);
    comando.executar();
}

std::vector<DefinicaoTabela> BancoDados::tabelas() const {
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

DefinicaoTabela BancoDados::tabela(const QString& nome) const {
    Conexao& conexao = exigirConexao();
    return lerDefinicao(conexao, exigirTabela(conexao, nome));
}

bool BancoDados::existeTabela(const QString& nome) const { return nomeDaTabela(exigirConexao(), nome).has_value(); }

void BancoDados::iniciarTransacao() { exigirConexao().executar(QStringLiteral("BEGIN IMMEDIATE")); }
void BancoDados::confirmarTransacao() { exigirConexao().executar(QStringLiteral("COMMIT")); }
void BancoDados::desfazerTransacao() { exigirConexao().executar(QStringLiteral("ROLLBACK")); }

Transacao::Transacao(BancoDados& banco) : banco_(banco) { banco_.iniciarTransacao(); }

Transacao::~Transacao() {
    if (!ativa_ || !banco_.aberto()) return;
    try {
        banco_.desfazerTransacao();
    } catch (const Erro&) {
        // SQLite has already rolled back when a failed statement ended the transaction.
    }
}

void Transacao::confirmar() {
    banco_.confirmarTransacao();
    ativa_ = false;
}

}  // namespace painel
