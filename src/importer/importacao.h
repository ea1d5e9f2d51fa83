#pragma once

// The importer of old Microsoft Access (Jet 3, Jet 4, ACE) files: one file into a new database of
// ours, every value verified before the new file is put in place. Built on mdbtools' libmdb.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace painel::importacao {

// Desconhecida: the header of the old engine with a version this importer does not know; such a
// file is listed and refused, never taken for a file of another kind.
enum class FormatoAccess { Nenhum, Jet3, Jet4, Ace, Desconhecida };

// From the file's header bytes, whatever its extension. Nenhum for anything else, unreadable
// files, links, FIFOs and devices included (opened with O_NOFOLLOW | O_NONBLOCK, S_ISREG checked).
FormatoAccess formatoDoArquivo(const QString& caminhoHost);
// "Access 97 (Jet 3)", "Access 2000-2003 (Jet 4)", "Access 2007+ (ACE)"; "" for Nenhum.
QString nomeDoFormato(FormatoAccess formato);

struct OpcoesImportacao {
    // The Windows code page of Jet 3 texts ("1252", "850", "437", ... or an iconv name); Jet 4
    // and ACE store Unicode and ignore it.
    QString paginaCodigo = QStringLiteral("1252");
};

struct ResumoTabela {
    QString nome;
    qint64 linhas = 0;
};

// User tables (not MSys*) and their row counts; throws painel::Erro when unreadable.
std::vector<ResumoTabela> resumoDoArquivo(const QString& caminhoHost, const OpcoesImportacao& opcoes);

struct Relatorio {
    bool convertido = false;  // true only when written AND verified and put in place
    QStringList recusas;      // why the file was refused (table, row, field for a difference)
    QStringList avisos;       // fields stored without an exact counterpart, undefined code-page bytes...
    qint64 tabelas = 0;       // user tables converted
    qint64 linhas = 0;        // rows written (and verified) over all tables
};

// Called along each table: linhasTotal counts each row twice (written, then read back and compared),
// so a table is done when linhasFeitas reaches linhasTotal (0 of 0 for an empty table).
using Progresso = std::function<void(const QString& tabela, qint64 linhasFeitas, qint64 linhasTotal)>;

// Converts into a NEW database file at destinoHost (refused when it exists). The file is written
// under a temporary name in the same folder and renamed into place only after verification:
// nothing is left behind on failure, and the original is never written.
Relatorio converterArquivo(const QString& origemHost, const QString& destinoHost, const OpcoesImportacao& opcoes,
                           const Progresso& progresso = {});

namespace teste {
// Test seam, not reachable from the command line: called after each table's rows are written and
// before that table is verified, with the open SQLite handle of the temporary file (sqlite3*). A
// test changes one written value through it to prove that verification refuses the file.
extern std::function<void(void* sqlite)> aposEscrita;
}  // namespace teste

}  // namespace painel::importacao
