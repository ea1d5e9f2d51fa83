#pragma once

#include "data/esquema.h"

#include <QString>
#include <optional>

namespace painel {

class Conexao;

// The stored name of a table, found without letter case; nothing when there is no such table.
std::optional<QString> nomeDaTabela(Conexao& conexao, const QString& nome);
QString exigirTabela(Conexao& conexao, const QString& nome);  // 3078 when missing
DefinicaoTabela lerDefinicao(Conexao& conexao, const QString& nomeArmazenado);
bool existeMetadados(Conexao& conexao, const QString& esquema = QStringLiteral("main"));
void criarMetadados(Conexao& conexao, const QString& esquema = QStringLiteral("main"));

// The trigger that numbers rows inserted without a value in an auto-increment field.
QString sqlGatilhoContador(const QString& esquema, const QString& tabela, const QString& campo);

}  // namespace painel
