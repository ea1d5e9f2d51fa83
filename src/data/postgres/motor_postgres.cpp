/*
 * Opens, creates and serves a database kept as one PostgreSQL schema, reached through a shared
 * ConexaoPg. abrir and criar both go through conectar, which refuses an over-long schema name
 * before any connection is made. abrir then requires the schema to exist, while criar requires it
 * to be absent and makes it together with its catalog in one transaction. Each instance method
 * first passes through exigirConexao and then hands its work to the catalog helpers.
 * abrirNoMesmoInstante and copiarTabela open further engines on the same URI.
 */
#include "data/postgres/motor_postgres.h"

#include "data/esquema.h"
#include "data/postgres/catalogo_pg.h"
#include "data/postgres/conexao_pg.h"
#include "data/servidor.h"
#include "platform/erro.h"

namespace painel {

namespace {

// The server's limit on a name, in bytes.
constexpr qsizetype tamanhoMaximoEsquema = 63;

bool existeEsquema(ConexaoPg& conexao, const QString& esquema) {
    return conexao.executar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {esquema}).linhas() > 0;
}

std::shared_ptr<ConexaoPg> conectar(const QString& uri, const QString& esquema, const QString& caminhoLogico) {
    // Counts UTF-8 bytes, not characters, so a 40-character name made of two-byte characters
    // counts as 80 and is refused. The check runs before a ConexaoPg is built, so a refused name
    // never opens a connection.
    if (esquema.toUtf8().size() > tamanhoMaximoEsquema)
        throw Erro(erros::NomeArquivoIncorreto,
                   QStringLiteral("O caminho '%1' é longo demais para o servidor de banco de dados.").arg(caminhoLogico));
    return std::make_shared<ConexaoPg>(uri, esquema, caminhoLogico);
}

}  // namespace

MotorPostgres::MotorPostgres(QString uri, std::shared_ptr<ConexaoPg> conexao)
    : uri_(std::move(uri)), conexao_(std::move(conexao)) {}

std::unique_ptr<MotorPostgres> MotorPostgres::abrir(const QString& uri, const QString& esquema, const QString& caminhoLogico) {
    auto conexao = conectar(uri, esquema, caminhoLogico);
    if (!existeEsquema(*conexao, esquema))
        throw Erro(erros::ArquivoBancoNaoEncontrado, QStringLiteral("Não foi possível encontrar o arquivo '%1'.").arg(caminhoLogico));
    return std::make_unique<MotorPostgres>(uri, std::move(conexao));
}

std::unique_ptr<MotorPostgres> MotorPostgres::criar(const QString& uri, const QString& esquema, const QString& caminhoLogico) {
    auto conexao = conectar(uri, esquema, caminhoLogico);
    // The existence check, CREATE SCHEMA and the catalog all run in one transaction, and a throw
    // from any of them skips confirmar.
    TransacaoPg transacao(*conexao);
    if (existeEsquema(*conexao, esquema))
        throw Erro(erros::ArquivoJaExiste, QStringLiteral("O arquivo '%1' já existe.").arg(caminhoLogico));
    conexao->executar(QStringLiteral("CREATE SCHEMA %1").arg(identificador(esquema)));
    criarCatalogo(*conexao);
    transacao.confirmar();
    return std::make_unique<MotorPostgres>(uri, std::move(conexao));
}

// The first engine's transaction exports its snapshot, and each later one imports it, so every
// schema is read as of the same instant. The exporting transaction must stay open while the others
// import; it does, because its engine is kept in `motores`. An empty list gives an empty vector.
std::vector<std::unique_ptr<MotorPostgres>> MotorPostgres::abrirNoMesmoInstante(
    const QString& uri, const std::vector<std::pair<QString, QString>>& esquemas) {
    std::vector<std::unique_ptr<MotorPostgres>> motores;
    QString instantaneo;
    for (const auto& [esquema, caminho] : esquemas) {
        auto motor = abrir(uri, esquema, caminho);
        ConexaoPg& conexao = *motor->conexao_;
        conexao.executarTexto(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        // An empty `instantaneo` marks the first pass. SET TRANSACTION SNAPSHOT has to be the
        // transaction's first statement, which is why it follows BEGIN directly. `literal` quotes
        // the snapshot id as an SQL string.
        if (instantaneo.isEmpty())
            instantaneo = conexao.executarTexto(QStringLiteral("SELECT pg_export_snapshot()")).texto(0, 0);
        else
            conexao.executarTexto(QStringLiteral("SET TRANSACTION SNAPSHOT %1").arg(literal(instantaneo)));
        motores.push_back(std::move(motor));
    }
    return motores;
}

bool MotorPostgres::aberto() const { return conexao_ && conexao_->aberta(); }

void MotorPostgres::fechar() {
    if (conexao_) conexao_->fechar();
}

QString MotorPostgres::caminhoLogico() const { return conexao_ ? conexao_->caminhoLogico() : QString(); }

// A missing connection throws here. An existing one is checked by exigirAberta.
ConexaoPg& MotorPostgres::exigirConexao() const {
    if (!conexao_) throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
    conexao_->exigirAberta();
    return *conexao_;
}

QString MotorPostgres::nomeSql(const QString& nome) const { return identificador(nomeFisico(nome)); }

// Statement by statement, as a file's engine runs a text; a table made with the old engine's types
// is made as criarTabela makes it, so that its types, counters and order column are ours.
void MotorPostgres::executar(const QString& sql) {
    ConexaoPg& conexao = exigirConexao();
    for (const QString& instrucao : instrucoesDoTexto(sql)) {
        if (const auto tabela = tabelaDoCreateTable(instrucao))
            criarTabelaPg(conexao, *tabela);
        else
            conexao.executar(instrucao);
    }
}
// With bound values the text goes to the connection whole, without being split into statements or
// having its CREATE TABLE rewritten.
void MotorPostgres::executar(const QString& sql, const std::vector<Valor>& valores) { exigirConexao().executar(sql, valores); }

std::vector<DefinicaoTabela> MotorPostgres::tabelas() { return lerDefinicoesPg(exigirConexao()); }

DefinicaoTabela MotorPostgres::tabela(const QString& nome) {
    ConexaoPg& conexao = exigirConexao();
    return exigirTabelaPg(conexao, nome).definicao;
}

// Answers from tabelaFisica's optional, with no exigir step, so a missing table gives false.
bool MotorPostgres::existeTabela(const QString& nome) { return tabelaFisica(exigirConexao(), nome).has_value(); }
void MotorPostgres::criarTabela(const DefinicaoTabela& definicao) { criarTabelaPg(exigirConexao(), definicao); }

void MotorPostgres::permitirVazio(const QString& tabela, const QString& campo, bool permite) {
    permitirVazioPg(exigirConexao(), tabela, campo, permite);
}

void MotorPostgres::acrescentarCampo(const QString& tabela, const DefinicaoCampo& campo) {
    acrescentarCampoPg(exigirConexao(), tabela, campo);
}

// Into another schema of the same server database: created from the definition, then the rows
// with their stored order, then the counters where the source's stand. All on the target's
// connection, in one transaction there.
void MotorPostgres::copiarTabela(const QString& tabela, const QString& bancoDestino) {
    ConexaoPg& origem = exigirConexao();
    const TabelaPg t = exigirTabelaPg(origem, tabela);
    const QString& fisica = t.fisica;
    const DefinicaoTabela& definicao = t.definicao;
    const auto& servidor = servidorAtual();
    // The target schema is derived from the current server's base path. With no current server, or
    // a path that maps to no schema, the copy fails as not found before anything is opened.
    const auto esquemaDestino = servidor ? esquemaDoCaminho(servidor->caminhoBase, bancoDestino) : std::nullopt;
    if (!esquemaDestino)
        throw Erro(erros::ArquivoBancoNaoEncontrado, QStringLiteral("Não foi possível encontrar o arquivo '%1'.").arg(bancoDestino));
    // abrir also fails when the target schema does not exist.
    auto destino = abrir(uri_, *esquemaDestino, bancoDestino);
    ConexaoPg& alvo = *destino->conexao_;
    TransacaoPg transacao(alvo);
    criarTabelaPg(alvo, definicao);
    // ColunaLinha is listed first, so each row keeps its stored order value. The ORDER BY inserts
    // the rows in that order.
    QStringList colunas{ColunaLinha};
    for (const DefinicaoCampo& campo : definicao.campos) colunas << identificador(nomeFisico(campo.nome));
    const QString lista = colunas.join(QStringLiteral(", "));
    const QString esquemaOrigem = identificador(origem.esquema());
    // %1 appears twice: the target table is unqualified and runs on the target connection, while
    // the source table is qualified with the source schema. %2 is the same column list for both
    // the INSERT and the SELECT.
    alvo.executar(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1 ORDER BY %4")
                      .arg(identificador(fisica), lista, esquemaOrigem, ColunaLinha));
    // Runs after the rows are inserted with their explicit order values.
    ajustarNumeracao(alvo, fisica);
    // Copies each field's empty-text permission and counter from the source catalog, matched by
    // table and field. A field with no source row keeps what criarTabelaPg gave it.
    alvo.executar(QStringLiteral("UPDATE painel_campos d SET permite_vazio = o.permite_vazio, contador = o.contador "
                                 "FROM %1.painel_campos o WHERE d.tabela = ? AND o.tabela = d.tabela AND o.campo = d.campo")
                      .arg(esquemaOrigem),
                  {fisica});
    transacao.confirmar();
}

// Only the start goes through iniciarEscrita. COMMIT and ROLLBACK are sent as plain text, and no
// nesting is tracked here.
void MotorPostgres::iniciarTransacao() { exigirConexao().iniciarEscrita(); }
void MotorPostgres::confirmarTransacao() { exigirConexao().executarTexto(QStringLiteral("COMMIT")); }
void MotorPostgres::desfazerTransacao() { exigirConexao().executarTexto(QStringLiteral("ROLLBACK")); }

}  // namespace painel
