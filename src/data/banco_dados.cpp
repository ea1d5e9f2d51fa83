// The database of a path, in the engine the installation keeps it in.
#include "data/banco_dados.h"

#include "data/motor.h"
#include "data/postgres/motor_postgres.h"
#include "data/servidor.h"
#include "data/sqlite/motor_sqlite.h"
#include "data/transferencia.h"
#include "platform/erro.h"

namespace painel {

namespace {

// Whether the installation keeps the database of this path on its server.
bool noServidor(const QString& caminhoLogico) {
    // The server lookup is read again by `abrir` and `criar` after this test; the code relies on
    // it naming the same server both times.
    const auto& servidor = servidorAtual();
    // This is true only when a server is configured and `esquemaDoCaminho` maps the path under its
    // base to a schema. Any other path stays a SQLite file, even on a server installation.
    return servidor && esquemaDoCaminho(servidor->caminhoBase, caminhoLogico).has_value();
}

}  // namespace

BancoDados::BancoDados(std::shared_ptr<MotorBanco> motor) : motor_(std::move(motor)) {}
BancoDados::BancoDados(BancoDados&&) noexcept = default;
BancoDados& BancoDados::operator=(BancoDados&&) noexcept = default;
BancoDados::~BancoDados() = default;

// Picks the engine by installation mode. A path the server has no schema for opens as a local
// file.
BancoDados BancoDados::abrir(const QString& caminhoLogico) {
    if (noServidor(caminhoLogico)) return abrirNoServidor(*servidorAtual(), caminhoLogico);
    return abrirArquivo(caminhoLogico);
}

BancoDados BancoDados::criar(const QString& caminhoLogico) {
    if (noServidor(caminhoLogico)) return criarNoServidor(*servidorAtual(), caminhoLogico);
    return criarArquivo(caminhoLogico);
}

// These always use SQLite, whatever the mode. That lets a backup, restore or move open the file
// side while the installation is on a server.
BancoDados BancoDados::abrirArquivo(const QString& caminhoLogico) { return BancoDados(MotorSqlite::abrir(caminhoLogico)); }
BancoDados BancoDados::criarArquivo(const QString& caminhoLogico) { return BancoDados(MotorSqlite::criar(caminhoLogico)); }

BancoDados BancoDados::abrirNoServidor(const ServidorDaInstalacao& servidor, const QString& caminhoLogico) {
    return BancoDados(MotorPostgres::abrir(servidor.uri, esquemaExigido(servidor, caminhoLogico), caminhoLogico));
}

BancoDados BancoDados::criarNoServidor(const ServidorDaInstalacao& servidor, const QString& caminhoLogico) {
    return BancoDados(MotorPostgres::criar(servidor.uri, esquemaExigido(servidor, caminhoLogico), caminhoLogico));
}

// Every schema is resolved before `MotorPostgres` opens any connection. The pairs are (schema,
// logical path), in the order of `caminhosLogicos`.
std::vector<BancoDados> BancoDados::abrirNoMesmoInstante(const ServidorDaInstalacao& servidor,
                                                         const QStringList& caminhosLogicos) {
    std::vector<std::pair<QString, QString>> esquemas;
    for (const QString& caminho : caminhosLogicos) esquemas.emplace_back(esquemaExigido(servidor, caminho), caminho);
    std::vector<BancoDados> bancos;
    // The result holds one `BancoDados` per engine returned, in the order `MotorPostgres` returns
    // them.
    for (auto& motor : MotorPostgres::abrirNoMesmoInstante(servidor.uri, esquemas)) bancos.push_back(BancoDados(std::move(motor)));
    return bancos;
}

// This is false for a moved-from object (null `motor_`) as well as for a closed one.
bool BancoDados::aberto() const { return motor_ && motor_->aberto(); }

// `motor_` is kept after closing, so `caminho()` still answers and every other call raises
// `ObjetoInvalido` through `exigirMotor`.
void BancoDados::fechar() {
    if (motor_) motor_->fechar();
}

QString BancoDados::caminho() const { return motor_ ? motor_->caminhoLogico() : QString(); }

// This is the single guard that every data operation passes through, so a closed or moved-from
// database raises `Erro` instead of dereferencing null.
MotorBanco& BancoDados::exigirMotor() const {
    if (!motor_ || !motor_->aberto())
        throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
    return *motor_;
}

// This returns null for a server engine and for a moved-from object, since `dynamic_cast` of a
// null pointer yields null. It does not check whether the database is open.
std::shared_ptr<Conexao> BancoDados::conexao() const {
    const auto* arquivo = dynamic_cast<const MotorSqlite*>(motor_.get());
    return arquivo ? arquivo->conexao() : nullptr;
}

QString BancoDados::nomeSql(const QString& nome) const { return exigirMotor().nomeSql(nome); }

void BancoDados::executar(const QString& sql) { exigirMotor().executar(sql); }
void BancoDados::executar(const QString& sql, const std::vector<Valor>& valores) { exigirMotor().executar(sql, valores); }

std::vector<DefinicaoTabela> BancoDados::tabelas() const { return exigirMotor().tabelas(); }
DefinicaoTabela BancoDados::tabela(const QString& nome) const { return exigirMotor().tabela(nome); }
bool BancoDados::existeTabela(const QString& nome) const { return exigirMotor().existeTabela(nome); }
void BancoDados::criarTabela(const DefinicaoTabela& definicao) { exigirMotor().criarTabela(definicao); }

void BancoDados::permitirVazio(const QString& tabela, const QString& campo, bool permite) {
    exigirMotor().permitirVazio(tabela, campo, permite);
}

void BancoDados::acrescentarCampo(const QString& tabela, const DefinicaoCampo& campo) {
    exigirMotor().acrescentarCampo(tabela, campo);
}

void BancoDados::copiarTabela(const QString& tabela, const QString& arquivoDestino) {
    MotorBanco& motor = exigirMotor();
    const bool destinoNoServidor = noServidor(arquivoDestino);
    // The copy stays in one engine when the target's location matches the source's. For example,
    // with a SQLite source and a file target, the test is false == false, so the engine copies the
    // table itself. With a SQLite source and a server target, the test is true == false, so the
    // cross-engine path below is taken.
    if (destinoNoServidor == (dynamic_cast<MotorSqlite*>(&motor) == nullptr)) {
        motor.copiarTabela(tabela, arquivoDestino);
        return;
    }
    copiarEntreMotores(tabela, arquivoDestino);
}

// A template file's table into a server schema, or the other way, in the target's one
// transaction.
void BancoDados::copiarEntreMotores(const QString& tabela, const QString& arquivoDestino) {
    // `abrir` picks the target's engine by installation mode, which is the opposite of this
    // source's engine here.
    BancoDados destino = abrir(arquivoDestino);
    // If `copiarTabelaPara` throws, the `Transacao` destructor rolls back, leaving the target
    // without a partial table.
    Transacao transacao(destino);
    copiarTabelaPara(*this, tabela, destino);
    transacao.confirmar();
}

qint64 BancoDados::contador(const QString& tabela, const QString& campo) const { return exigirMotor().contador(tabela, campo); }

void BancoDados::definirContador(const QString& tabela, const QString& campo, qint64 valor) {
    exigirMotor().definirContador(tabela, campo, valor);
}

std::vector<DefinicaoIndice> BancoDados::indices(const QString& tabela) const { return exigirMotor().indices(tabela); }
void BancoDados::criarIndice(const QString& tabela, const DefinicaoIndice& indice) { exigirMotor().criarIndice(tabela, indice); }

void BancoDados::iniciarTransacao() { exigirMotor().iniciarTransacao(); }
void BancoDados::confirmarTransacao() { exigirMotor().confirmarTransacao(); }
void BancoDados::desfazerTransacao() { exigirMotor().desfazerTransacao(); }

// If `iniciarTransacao` throws, the object is never constructed, so its destructor does not
// attempt a rollback.
Transacao::Transacao(BancoDados& banco) : banco_(banco) { banco_.iniciarTransacao(); }

Transacao::~Transacao() {
    // Nothing is done after a successful `confirmar`, or once the database is closed, where a
    // rollback would itself raise `ObjetoInvalido`.
    if (!ativa_ || !banco_.aberto()) return;
    try {
        // Only `Erro` is caught. A destructor must not throw, and any other exception type would
        // terminate the program here.
        banco_.desfazerTransacao();
    } catch (const Erro&) {
        // The engine has already rolled back when a failed statement ended the transaction.
    }
}

void Transacao::confirmar() {
    banco_.confirmarTransacao();
    // `ativa_` is cleared only after the commit succeeds. If `confirmarTransacao` throws, the
    // destructor still tries to roll back.
    ativa_ = false;
}

}  // namespace painel
