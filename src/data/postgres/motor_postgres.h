#pragma once

#include "data/motor.h"

#include <memory>

namespace painel {

class ConexaoPg;

// A database of the installation kept as one schema of a PostgreSQL database.
class MotorPostgres final : public MotorBanco {
public:
    // 3024 when the schema is missing, 3151 when the server cannot be reached.
    static std::unique_ptr<MotorPostgres> abrir(const QString& uri, const QString& esquema, const QString& caminhoLogico);
    // 58 when the schema exists.
    static std::unique_ptr<MotorPostgres> criar(const QString& uri, const QString& esquema, const QString& caminhoLogico);
    // Each schema in a read-only REPEATABLE READ transaction, all of them in the first one's
    // snapshot. Pairs of (schema, logical path).
    static std::vector<std::unique_ptr<MotorPostgres>> abrirNoMesmoInstante(
        const QString& uri, const std::vector<std::pair<QString, QString>>& esquemas);
    MotorPostgres(QString uri, std::shared_ptr<ConexaoPg> conexao);

    bool aberto() const override;
    void fechar() override;
    QString caminhoLogico() const override;

    QString nomeSql(const QString& nome) const override;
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

private:
    ConexaoPg& exigirConexao() const;  // 3420 once closed
    QString uri_;
    std::shared_ptr<ConexaoPg> conexao_;
};

}  // namespace painel
