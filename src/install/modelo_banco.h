#pragma once

#include "data/banco_dados.h"

#include <QString>
#include <vector>

// A database described by a *.modelo text (format in src/install/modelos/operacoes.modelo): the
// tables with their fields and the rows a new database starts with.
namespace painel::instalacao {

struct TabelaModelo {
    DefinicaoTabela definicao;
    // One value per field that is not auto-numbered, in field order.
    std::vector<std::vector<Valor>> linhas;
};

struct ModeloBanco {
    std::vector<TabelaModelo> tabelas;
    const TabelaModelo& tabela(const QString& nome) const;  // FalhaInstalacao when missing
};

// Reads a model text; `origem` names it in the message of a FalhaInstalacao about a wrong line.
ModeloBanco interpretarModelo(const QString& texto, const QString& origem);
// The models built into the tool: "operacoes", "arquivo", "escolas", "escola".
ModeloBanco modeloEmbutido(const QString& nome);

// Creates the database file `caminho` (a logical path) with the model's tables and rows.
void criarBanco(const ModeloBanco& modelo, const QString& caminho);
// Adds one table of a model with its rows to an open database.
void criarTabela(BancoDados& banco, const TabelaModelo& tabela);

}  // namespace painel::instalacao
