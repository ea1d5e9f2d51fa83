// The database of a path, in the engine the installation keeps it in.
#include "data/banco_dados.h"

#include "data/motor.h"
#include "data/postgres/motor_postgres.h"
#include "data/servidor.h"
#include "data/sqlite/motor_sqlite.h"
#include "platform/erro.h"

namespace painel {

namespace {

// The server schema of a path, when the installation keeps it on a server.
std::optional<std::pair<QString, QString>> noServidor(const QString& caminhoLogico) {
    const auto& servidor = servidorAtual();
    if (!servidor) return std::nullopt;
    const auto esquema = esquemaDoCaminho(servidor->caminhoBase, caminhoLogico);
    if (!esquema) return std::nullopt;
    return std::make_pair(servidor->uri, *esquema);
}

}  // namespace

BancoDados::BancoDados(std::shared_ptr<MotorBanco> motor) : motor_(std::move(motor)) {}
BancoDados::BancoDados(BancoDados&&) noexcept = default;
BancoDados& BancoDados::operator=(BancoDados&&) noexcept = default;
BancoDados::~BancoDados() = default;

BancoDados BancoDados::abrir(const QString& caminhoLogico) {
    if (const auto servidor = noServidor(caminhoLogico))
        return BancoDados(MotorPostgres::abrir(servidor->first, servidor->second, caminhoLogico));
    return BancoDados(MotorSqlite::abrir(caminhoLogico));
}

BancoDados BancoDados::criar(const QString& caminhoLogico) {
    if (const auto servidor = noServidor(caminhoLogico))
        return BancoDados(MotorPostgres::criar(servidor->first, servidor->second, caminhoLogico));
    return BancoDados(MotorSqlite::criar(caminhoLogico));
}

bool BancoDados::aberto() const { return motor_ && motor_->aberto(); }

void BancoDados::fechar() {
    if (motor_) motor_->fechar();
}

QString BancoDados::caminho() const { return motor_ ? motor_->caminhoLogico() : QString(); }

MotorBanco& BancoDados::exigirMotor() const {
    if (!motor_ || !motor_->aberto())
        throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
    return *motor_;
}

std::shared_ptr<Conexao> BancoDados::conexao() const {
    const auto* arquivo = dynamic_cast<const MotorSqlite*>(motor_.get());
    return arquivo ? arquivo->conexao() : nullptr;
}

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
    const bool destinoNoServidor = noServidor(arquivoDestino).has_value();
    if (destinoNoServidor == (dynamic_cast<MotorSqlite*>(&motor) == nullptr)) {
        motor.copiarTabela(tabela, arquivoDestino);
        return;
    }
    copiarEntreMotores(tabela, arquivoDestino);
}

// A template file's table into a server schema, or the other way: the definition first, then the
// rows in stored order, all in the target's one transaction.
void BancoDados::copiarEntreMotores(const QString& tabela, const QString& arquivoDestino) {
    const DefinicaoTabela definicao = this->tabela(tabela);
    BancoDados destino = abrir(arquivoDestino);
    Transacao transacao(destino);
    destino.criarTabela(definicao);
    Registros origem = abrirRegistros(definicao.nome);
    Registros alvo = destino.abrirRegistros(definicao.nome);
    if (origem.quantidade() > 0) {
        for (origem.moverPrimeiro(); !origem.eof(); origem.moverProximo()) {
            alvo.adicionarNovo();
            for (int i = 0; i < origem.numeroCampos(); ++i) alvo.definir(i, origem.campo(i));
            alvo.atualizar();
        }
    }
    transacao.confirmar();
}

void BancoDados::iniciarTransacao() { exigirMotor().iniciarTransacao(); }
void BancoDados::confirmarTransacao() { exigirMotor().confirmarTransacao(); }
void BancoDados::desfazerTransacao() { exigirMotor().desfazerTransacao(); }

Transacao::Transacao(BancoDados& banco) : banco_(banco) { banco_.iniciarTransacao(); }

Transacao::~Transacao() {
    if (!ativa_ || !banco_.aberto()) return;
    try {
        banco_.desfazerTransacao();
    } catch (const Erro&) {
        // The engine has already rolled back when a failed statement ended the transaction.
    }
}

void Transacao::confirmar() {
    banco_.confirmarTransacao();
    ativa_ = false;
}

}  // namespace painel
