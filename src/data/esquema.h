#pragma once

#include "data/banco_dados.h"

#include <QString>
#include <optional>

namespace painel {

class Conexao;

// The metadata table of ours: AllowZeroLength per text field and the counters of auto-increment
// fields, one row per (tabela, campo), names compared without letter case.
inline const QString TabelaMetadados = QStringLiteral("painel_campos");

bool tabelaDoSistema(const QString& nome);
bool campoDeTexto(TipoCampo tipo);

// Declared type that keeps the old type code: `TEXT(50)`, `LONG`, `COUNTER`, ...
QString tipoDeclarado(const DefinicaoCampo& campo);
// The field a declared type stands for; other programs' types map by SQLite's affinity rules.
DefinicaoCampo campoDeTipoDeclarado(const QString& nome, const QString& declarado, bool chaveDeLinha);

// The stored name of a table, found without letter case; nothing when there is no such table.
std::optional<QString> nomeDaTabela(Conexao& conexao, const QString& nome);
QString exigirTabela(Conexao& conexao, const QString& nome);  // 3078 when missing
DefinicaoTabela lerDefinicao(Conexao& conexao, const QString& nomeArmazenado);
bool existeMetadados(Conexao& conexao, const QString& esquema = QStringLiteral("main"));
void criarMetadados(Conexao& conexao, const QString& esquema = QStringLiteral("main"));

// The trigger that numbers rows inserted without a value in an auto-increment field.
QString sqlGatilhoContador(const QString& esquema, const QString& tabela, const QString& campo);

[[noreturn]] void tabelaNaoEncontrada(const QString& nome);

}  // namespace painel
