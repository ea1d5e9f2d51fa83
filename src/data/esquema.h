#pragma once

#include "data/banco_dados.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace painel {

// The metadata table of ours: AllowZeroLength per text field and the counters of auto-increment
// fields, one row per (tabela, campo), names compared without letter case.
inline const QString TabelaMetadados = QStringLiteral("painel_campos");

bool tabelaDoSistema(const QString& nome);
bool campoDeTexto(TipoCampo tipo);

// Declared type that keeps the old type code: `TEXT(50)`, `LONG`, `COUNTER`, ...
QString tipoDeclarado(const DefinicaoCampo& campo);
// The field a declared type stands for; other programs' types map by SQLite's affinity rules.
DefinicaoCampo campoDeTipoDeclarado(const QString& nome, const QString& declarado, bool chaveDeLinha);

// Which of `colunas` are CURRENCY fields of the table.
std::vector<bool> colunasDeMoeda(const DefinicaoTabela& definicao, const QStringList& colunas);
// Queries whose rows are not rows of one table (aggregates, DISTINCT, compound queries) stay
// read-only, as they were in the old engine.
bool consultaAgregada(const QString& sql);
// A record set's text names a SELECT rather than a table.
bool textoDeConsulta(const QString& tabelaOuSelect);

// The table a plain "CREATE TABLE name (field TYPE [NOT NULL], ...)" makes, with the old engine's
// types (TEXT(50), LONG, COUNTER, ...); nothing for any other statement or any other clause, which
// an engine then runs as it stands.
std::optional<DefinicaoTabela> tabelaDoCreateTable(const QString& sql);
// The statements of a text, split at the semicolons outside quotes and comments.
QStringList instrucoesDoTexto(const QString& sql);

// SQL identifier and literal quoting: double quotes (or single quotes) doubled.
QString identificador(const QString& nome);
QString literal(const QString& texto);

[[noreturn]] void tabelaNaoEncontrada(const QString& nome);

}  // namespace painel
