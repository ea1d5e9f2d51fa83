#pragma once

// Shared by the data benchmarks: a 200,000-row table of mixed types, timing and medians.
#include "data/banco_dados.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace medicao {

constexpr int Linhas = 200000;
constexpr int Rodadas = 7;

inline const QString SqlTabela = QStringLiteral(
    "CREATE TABLE T (CODIGO LONG, NOME TEXT(40), VALOR DOUBLE, DATA DATETIME, NIVEL SHORT, OBS LONGTEXT)");

// A database file holding table T with `Linhas` rows.
inline void preencher(const QString& caminho) {
    painel::BancoDados banco = painel::BancoDados::criar(caminho);
    banco.executar(SqlTabela);
    banco.executar(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO T SELECT i, 'aluno número ' || i, i * 1.25, '2024-03-01 08:00:00', i % 30, "
                       "CASE WHEN i % 5 = 0 THEN NULL ELSE 'observação da linha ' || i END FROM n"),
                   {painel::Valor(Linhas)});
}

inline double segundos(const std::function<void()>& acao) {
    QElapsedTimer relogio;
    relogio.start();
    acao();
    return double(relogio.nsecsElapsed()) / 1e9;
}

inline double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs layer and baseline in turn `Rodadas` times and prints the ratio of the medians.
inline void comparar(const char* nome, const std::function<double()>& camada, const std::function<double()>& base,
                     double meta) {
    std::vector<double> tempoCamada, tempoBase;
    for (int i = 0; i < Rodadas; ++i) {
        tempoCamada.push_back(camada());
        tempoBase.push_back(base());
    }
    const double c = mediana(tempoCamada), b = mediana(tempoBase);
    std::printf("%s: %.2fx (layer %.3f s, bare %.3f s; target <= %.1fx)\n", nome, c / b, c, b, meta);
}

// A bare SQLite connection for the baselines, opened as the layer opens its own (rollback journal,
// 64 MiB page cache, no per-call locking).
struct Cru {
    sqlite3* db = nullptr;
    explicit Cru(const QString& caminho) {
        sqlite3_open_v2(caminho.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        executar("PRAGMA journal_mode = DELETE; PRAGMA cache_size = -65536");
    }
    ~Cru() { sqlite3_close(db); }
    Cru(const Cru&) = delete;
    Cru& operator=(const Cru&) = delete;
    void executar(const char* sql) {
        char* erro = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, erro);
            std::exit(1);
        }
    }
};

}  // namespace medicao
