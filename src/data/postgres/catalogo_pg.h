#pragma once

#include "data/banco_dados.h"

#include <QString>
#include <optional>

namespace painel {

class ConexaoPg;

// A write that must be all or nothing: a transaction that writes (ConexaoPg::iniciarEscrita) when
// none is open, a savepoint inside the caller's.
class TransacaoPg {
public:
    explicit TransacaoPg(ConexaoPg& conexao);
    ~TransacaoPg();
    TransacaoPg(const TransacaoPg&) = delete;
    TransacaoPg& operator=(const TransacaoPg&) = delete;
    void confirmar();

private:
    ConexaoPg& conexao_;
    bool aninhada_;
    bool ativa_ = true;
};

// The hidden column that keeps a table's stored order, the server's part of a rowid.
inline const QString ColunaLinha = QStringLiteral("painel_linha");

// The schema's own tables and functions (metadata, counters), made with the schema.
void criarCatalogo(ConexaoPg& conexao);

// The stored (lower-case) name of a table of the schema; nothing when there is none.
std::optional<QString> tabelaFisica(ConexaoPg& conexao, const QString& nome);
QString exigirTabelaFisica(ConexaoPg& conexao, const QString& nome);  // 3078 when missing
// A table as the server keeps it: its stored name, its definition and whether it has the hidden
// column (a table some other program made may lack it: its record sets are read-only).
struct TabelaPg {
    QString fisica;
    DefinicaoTabela definicao;
    bool temLinha = false;
};
std::optional<TabelaPg> lerTabelaPg(ConexaoPg& conexao, const QString& nome);
TabelaPg exigirTabelaPg(ConexaoPg& conexao, const QString& nome);  // 3078 when missing
std::vector<DefinicaoTabela> lerDefinicoesPg(ConexaoPg& conexao);

void criarTabelaPg(ConexaoPg& conexao, const DefinicaoTabela& definicao);
void permitirVazioPg(ConexaoPg& conexao, const QString& tabela, const QString& campo, bool permite);
void acrescentarCampoPg(ConexaoPg& conexao, const QString& tabela, const DefinicaoCampo& campo);
// Moves the hidden column's numbering past the rows a copy brought with their own numbers.
void ajustarNumeracao(ConexaoPg& conexao, const QString& fisica);

}  // namespace painel
