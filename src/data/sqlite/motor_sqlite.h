/*
 * Declares the SQLite engine behind the MotorBanco interface: statements, row sources, the table
 * and index catalogue, counters and transactions. Its only state is one Conexao held by shared
 * pointer. Callers can also reach that connection directly through conexao(), alongside the
 * engine's own methods.
 */
#pragma once

#include "data/esquema.h"
#include "data/motor.h"

#include <memory>

namespace painel {

class Conexao;

// A database file through SQLite.
class MotorSqlite final : public MotorBanco {
public:
    static std::unique_ptr<MotorSqlite> abrir(const QString& caminhoLogico);
    static std::unique_ptr<MotorSqlite> criar(const QString& caminhoLogico);
    // Shares ownership of the connection, so the connection lives as long as the engine or any
    // other holder of the pointer.
    explicit MotorSqlite(std::shared_ptr<Conexao> conexao) : conexao_(std::move(conexao)) {}

    bool aberto() const override;
    void fechar() override;
    QString caminhoLogico() const override;

    // Identifiers in SQL text go through identificador, so names with spaces or reserved words can
    // be used in generated statements.
    QString nomeSql(const QString& nome) const override { return identificador(nome); }
    void executar(const QString& sql) override;
    void executar(const QString& sql, const std::vector<Valor>& valores) override;
    std::unique_ptr<FonteLinhas> abrirFonte(const QString& tabelaOuSelect) override;

    std::vector<DefinicaoTabela> tabelas() override;
    DefinicaoTabela tabela(const QString& nome) override;
    bool existeTabela(const QString& nome) override;
    void criarTabela(const DefinicaoTabela& definicao) override;
    void permitirVazio(const QString& tabela, const QString& campo, bool permite) override;
    void acrescentarCampo(const QString& tabela, const DefinicaoCampo& campo) override;
    void copiarTabela(const QString& tabela, const QString& bancoDestino) override;
    qint64 contador(const QString& tabela, const QString& campo) override;
    void definirContador(const QString& tabela, const QString& campo, qint64 valor) override;
    std::vector<DefinicaoIndice> indices(const QString& tabela) override;
    void criarIndice(const QString& tabela, const DefinicaoIndice& indice) override;

    void iniciarTransacao() override;
    void confirmarTransacao() override;
    void desfazerTransacao() override;

    // Hands out the shared pointer itself, for code that needs the raw connection the engine also
    // uses.
    const std::shared_ptr<Conexao>& conexao() const { return conexao_; }

private:
    Conexao& exigirConexao() const;  // 3420 once closed
    std::shared_ptr<Conexao> conexao_;
};

}  // namespace painel
