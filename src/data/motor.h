#pragma once

// What an engine gives BancoDados and Registros. Everything engine-neutral (record-set positions,
// pending values, the old engine's errors for misuse) stays above this line; everything that
// speaks SQLite or PostgreSQL lies below it, in data/sqlite and data/postgres.
#include "data/banco_dados.h"
#include "data/bloco_linhas.h"
#include "data/chaves.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace painel {

class FonteLinhas;

// One open database of one engine.
class MotorBanco {
public:
    virtual ~MotorBanco() = default;

    virtual bool aberto() const = 0;
    virtual void fechar() = 0;
    virtual QString caminhoLogico() const = 0;

    // A table's or field's name as this engine's SQL finds it, quoted.
    virtual QString nomeSql(const QString& nome) const = 0;
    virtual void executar(const QString& sql) = 0;
    virtual void executar(const QString& sql, const std::vector<Valor>& valores) = 0;
    virtual std::unique_ptr<FonteLinhas> abrirFonte(const QString& tabelaOuSelect) = 0;

    virtual std::vector<DefinicaoTabela> tabelas() = 0;
    virtual DefinicaoTabela tabela(const QString& nome) = 0;
    virtual bool existeTabela(const QString& nome) = 0;
    virtual void criarTabela(const DefinicaoTabela& definicao) = 0;
    virtual void permitirVazio(const QString& tabela, const QString& campo, bool permite) = 0;
    virtual void acrescentarCampo(const QString& tabela, const DefinicaoCampo& campo) = 0;
    virtual void copiarTabela(const QString& tabela, const QString& bancoDestino) = 0;
    virtual qint64 contador(const QString& tabela, const QString& campo) = 0;
    virtual void definirContador(const QString& tabela, const QString& campo, qint64 valor) = 0;
    virtual std::vector<DefinicaoIndice> indices(const QString& tabela) = 0;
    virtual void criarIndice(const QString& tabela, const DefinicaoIndice& indice) = 0;

    virtual void iniciarTransacao() = 0;
    virtual void confirmarTransacao() = 0;
    virtual void desfazerTransacao() = 0;
};

// The rows behind one record set. A set over one table (or a SELECT of one table's columns) is
// updatable and addressed by keys in stored order; any other set is read once at open.
struct DescricaoConjunto {
    QString tabela;           // empty for a read-only query
    QStringList nomes;        // fields as the set shows them
    QStringList colunas;      // the table's columns behind them
    std::vector<bool> moeda;  // CURRENCY columns: ten-thousandths stored, amounts shown
    bool atualizavel = false;
    std::optional<Chaves> chaves;  // none: the rows are `fixas`, read at open
    BlocoLinhas fixas;
    qsizetype quantasFixas = 0;
};

// The current row as a set last read or wrote it: `quantas` cells from `celula` of `bloco`.
struct ImagemLinha {
    const BlocoLinhas& bloco;
    size_t celula;
    int quantas;
};

class FonteLinhas {
public:
    virtual ~FonteLinhas() = default;

    virtual DescricaoConjunto& descricao() = 0;
    virtual bool aberta() const = 0;
    // Rows read in one chunk: each chunk costs a question to the engine.
    virtual qsizetype linhasPorLeitura() const = 0;
    // The key and the set's columns of the rows with keys in [inicio, fim], ascending by key.
    virtual void lerFaixa(qint64 inicio, qint64 fim, std::vector<qint64>& chaves, BlocoLinhas& valores) = 0;
    // Whether what the last lerFaixa read may still be what is stored.
    virtual bool leituraAtual() = 0;
    // Rollbacks seen by this engine so far: a row a set wrote may have been undone since.
    virtual std::uint64_t desfeitas() const = 0;
    // The table's definition as stored now (AllowZeroLength may change while a set is open).
    virtual DefinicaoTabela definicao() = 0;

    // Each write is all or nothing and compares the stored row with `imagem` first: 3167 when it
    // is gone, 3197 when it differs. atualizar reads the row back, as stored, into `lidas` and
    // `valores` inside the same write.
    virtual void atualizar(qint64 chave, const ImagemLinha& imagem, const QStringList& colunas,
                           const std::vector<Valor>& valores, std::vector<qint64>& lidas, BlocoLinhas& lidos) = 0;
    virtual void excluir(qint64 chave, const ImagemLinha& imagem) = 0;
    // Appends a row; the key it got.
    virtual qint64 inserir(const QStringList& colunas, const std::vector<Valor>& valores) = 0;
};

[[noreturn]] void registroExcluido();
[[noreturn]] void dadosAlterados();

}  // namespace painel
