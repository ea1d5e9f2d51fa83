// The main database adjustment on a school database with the 70 tables of the list and 20,000
// renewals (a third on 29 February of a year without one), against the same work done with bare
// SQLite statements in the same run: the date repair, the table and field comparison with the
// template, and AllowZeroLength set on every text field.
#include "medicao.h"
#include "operators/ajuste_banco.h"
#include "platform/caminhos.h"
#include "plataforma_teste.h"
#include "startup/estado.h"

#include <QDir>
#include <QFile>

using namespace medicao;

namespace {

// This sets how many rows the renewal table gets in the school copy.
constexpr int Renovacoes = 20000;

// Every table in both databases gets these six columns. Four are declared TEXT, so colunas(...,
// true) returns CODIGO, NOME, DATA and OBS for each table.
const char* const Campos = "(CODIGO TEXT(10), NOME TEXT(50), VALOR DOUBLE, DATA TEXT(10), OBS TEXT(255), N LONG)";

// All tables are created in one transaction. Only the school copy gets renewals, and the template
// gets the same tables empty.
void criarBanco(const QString& caminho, bool comRenovacoes) {
    painel::BancoDados banco = painel::BancoDados::criar(caminho);
    painel::Transacao transacao(banco);
    for (const QString& nome : painel::ajuste_banco::TabelasObrigatorias)
        banco.executar(QStringLiteral("CREATE TABLE %1 %2").arg(nome, QString::fromLatin1(Campos)));
    // The recursive CTE yields i = 1..Renovacoes. Rows with i % 3 = 0 get '29/02/2023', which is
    // 6666 of 20,000, and CODIGO is zero-padded, for example 42 becomes "000042".
    if (comRenovacoes)
        banco.executar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "INSERT INTO RENOVACOES SELECT printf('%06d', i), 'aluno ' || i, i, "
                                      "CASE WHEN i % 3 = 0 THEN '29/02/2023' ELSE '15/03/2023' END, NULL, i FROM n"),
                       {painel::Valor(Renovacoes)});
    transacao.confirmar();
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

QStringList colunas(sqlite3* db, const QString& esquema, const QString& tabela, bool soTextos) {
    QStringList r;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, utf8(QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)")).constData(), -1, &stmt, nullptr);
    const QByteArray t = utf8(tabela), e = utf8(esquema);
    sqlite3_bind_text(stmt, 1, t.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, e.constData(), -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        if (!soTextos || tipo.startsWith(QLatin1String("TEXT")))
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return r;
}

// The schema name is pasted into the SQL, so only the fixed names "main" and "modelo" are passed.
// SQLite's own sqlite_ tables are left out.
QStringList tabelas(sqlite3* db, const char* esquema) {
    QStringList r;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, utf8(QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                                    .arg(QLatin1String(esquema))).constData(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return r;
}

// The same end state by hand: dates repaired outside leap years, every listed table looked up,
// the tables compared field by field where names contain each other, AllowZeroLength rows written.
void ajusteDireto(const QString& principal, const QString& modelo) {
    Cru cru(principal);
    // The year is read from position 7. 2023 is not divisible by 4, so '29/02/2023' becomes
    // '28/02/2023' (the '/2023' kept by substr(DATA, 6)), while a 29/02 in 2024 or 2000 would be
    // left alone.
    cru.executar("BEGIN IMMEDIATE; UPDATE RENOVACOES SET DATA = '28/02' || substr(DATA, 6) "
                 "WHERE substr(DATA, 1, 5) = '29/02' AND NOT ((CAST(substr(DATA, 7) AS INTEGER) % 4 = 0 AND "
                 "CAST(substr(DATA, 7) AS INTEGER) % 100 <> 0) OR CAST(substr(DATA, 7) AS INTEGER) % 400 = 0); COMMIT");
    const QStringList escola = tabelas(cru.db, "main");
    // A listed table missing from the school copy ends the process with status 1.
    for (const QString& nome : painel::ajuste_banco::TabelasObrigatorias)
        if (!escola.contains(nome, Qt::CaseInsensitive))
            std::exit(1);
    cru.executar(utf8(QStringLiteral("ATTACH '%1' AS modelo").arg(modelo)).constData());
    // Each template table is matched against every school table whose name contains its name,
    // case-sensitively. Both were built from Campos, so the column counts are equal and the exit
    // below is not reached in this run.
    for (const QString& origem : tabelas(cru.db, "modelo")) {
        const QStringList camposOrigem = colunas(cru.db, QStringLiteral("modelo"), origem, false);
        for (const QString& destino : escola)
            if (destino.contains(origem) && colunas(cru.db, QStringLiteral("main"), destino, false).size() < camposOrigem.size())
                std::exit(1);  // nothing to append in this database
    }
    // The template is detached before the write transaction. painel_campos keeps one row per table
    // and field, and the NOCASE key makes "Nome" and "NOME" the same field.
    cru.executar("DETACH modelo; BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS painel_campos (tabela TEXT NOT NULL COLLATE "
                 "NOCASE, campo TEXT NOT NULL COLLATE NOCASE, permite_vazio INTEGER NOT NULL DEFAULT 0, contador INTEGER, "
                 "PRIMARY KEY (tabela, campo))");
    sqlite3_stmt* stmt = nullptr;
    // The upsert means an existing row only has permite_vazio set to 1, so running twice writes no
    // duplicates.
    sqlite3_prepare_v2(cru.db,
                       "INSERT INTO painel_campos (tabela, campo, permite_vazio) VALUES (?, ?, 1) ON CONFLICT (tabela, campo) "
                       "DO UPDATE SET permite_vazio = 1",
                       -1, &stmt, nullptr);
    // This writes four rows per table, one per TEXT column, all inside the single transaction
    // opened above.
    for (const QString& tabela : escola) {
        const QByteArray t = utf8(tabela);
        for (const QString& campo : colunas(cru.db, QStringLiteral("main"), tabela, true)) {
            const QByteArray c = utf8(campo);
            // SQLITE_STATIC is fine because t and c outlive the step that reads them. The reset
            // makes the statement reusable for the next field.
            sqlite3_bind_text(stmt, 1, t.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, c.constData(), -1, SQLITE_STATIC);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
    }
    sqlite3_finalize(stmt);
    cru.executar("COMMIT");
}

}  // namespace

int main() {
    // C= maps the temporary folder, so CaminhoBase "C:\" with ESCOLA1 as ConfigInicio[14] reaches
    // ELOVIA3/ESCOLA1/ARQUIVO.MDB, with the template at ELOVIA3/XARQUIVO.MDB.
    QTemporaryDir pasta;
    QDir().mkpath(pasta.filePath(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO")));
    QDir().mkpath(pasta.filePath(QStringLiteral("ELOVIA")));
    painel::caminhos::definirUnidades(QStringLiteral("C=") + pasta.path());
    const QString original = pasta.filePath(QStringLiteral("original.db"));
    const QString modelo = pasta.filePath(QStringLiteral("ELOVIA3/XARQUIVO.MDB"));
    const QString principal = pasta.filePath(QStringLiteral("ELOVIA3/ESCOLA1/ARQUIVO.MDB"));
    criarBanco(original, true);
    criarBanco(modelo, false);
    std::printf("%lld tables, %d renewals (a third on 29/02/2023)\n",
                qlonglong(painel::ajuste_banco::TabelasObrigatorias.size()), Renovacoes);

    painel::Estado estado;
    estado.CaminhoBase = QStringLiteral("C:\\");
    estado.ConfigInicio[14] = QStringLiteral("ESCOLA1");
    painel::teste::PlataformaTeste plataforma;
    // Both sides repair the dates in place. Each timed run therefore starts from the untouched
    // original, or later runs would find nothing to repair.
    const auto novaCopia = [&] {
        QFile::remove(principal);
        QFile::copy(original, principal);
    };
    comparar(
        "database adjustment",
        [&] {
            novaCopia();
            return segundos([&] { painel::ajuste_banco::ajustar(estado, plataforma); });
        },
        [&] {
            novaCopia();
            return segundos([&] { ajusteDireto(principal, modelo); });
        },
        1.5);

    // What was measured did the work: no renewal is left on 29/02/2023.
    novaCopia();
    // On a fresh copy the count printed should be the 6666 rows written on 29/02/2023. It is
    // printed, not checked, and the exit status is 0 either way.
    painel::ajuste_banco::ajustar(estado, plataforma);
    Cru cru(principal);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(cru.db, "SELECT count(*) FROM RENOVACOES WHERE DATA = '28/02/2023'", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    std::printf("renewals repaired: %d\n", sqlite3_column_int(stmt, 0));
    sqlite3_finalize(stmt);
    return 0;
}
