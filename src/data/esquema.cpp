/*
 * Maps field definitions to declared column types that keep the old engine's type codes, and maps
 * them back. It also reads just enough SQL for the engines: splitting statements, turning a plain
 * CREATE TABLE into a DefinicaoTabela, and spotting aggregate queries and SELECT texts.
 * tipoDeclarado and campoDeTipoDeclarado share the tiposAntigos table, so a type one of them
 * writes reads back through the other. dividir skips quotes and comments and splits at top-level
 * separators, and it serves both statement and column splitting before the regular expressions
 * read each piece.
 */
#include "data/esquema.h"

#include "data/sqlite/conexao.h"
#include "platform/erro.h"

#include <QRegularExpression>

namespace painel {

namespace {

// One entry of the old type table: the keyword as declared, the field type it maps to, and its
// fixed size, which is 0 for long texts and blobs.
struct TipoAntigo {
    const char* declarado;
    TipoCampo tipo;
    int tamanho;
};

// The old engine's fixed sizes in bytes; texts carry their length in the declared type.
constexpr TipoAntigo tiposAntigos[] = {
    {"LONGTEXT", TipoCampo::Memorando, 0}, {"LONGBINARY", TipoCampo::Binario, 0},
    {"LONG", TipoCampo::Longo, 4},         {"SHORT", TipoCampo::Inteiro, 2},
    {"BYTE", TipoCampo::Byte, 1},          {"BIT", TipoCampo::Booleano, 1},
    {"CURRENCY", TipoCampo::Moeda, 8},     {"SINGLE", TipoCampo::Simples, 4},
    {"DOUBLE", TipoCampo::Duplo, 8},       {"DATETIME", TipoCampo::Data, 8},
};
constexpr const char* tipoContador = "COUNTER";
constexpr int tamanhoTextoPadrao = 255;

// A linear search in which each TipoCampo appears at most once. Texto and counters have no entry,
// so tipoDeclarado handles them before calling this.
const TipoAntigo* tipoAntigo(TipoCampo tipo) {
    for (const auto& t : tiposAntigos)
        if (t.tipo == tipo) return &t;
    return nullptr;
}

// Every integer column read back becomes a 4-byte LONG, whatever width the declaration gave.
DefinicaoCampo campoLongo(const QString& nome, int atributos) {
    return DefinicaoCampo{nome, TipoCampo::Longo, 4, atributos, false};
}

}  // namespace

bool tabelaDoSistema(const QString& nome) {
    return nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
           nome.compare(TabelaMetadados, Qt::CaseInsensitive) == 0;
}

bool campoDeTexto(TipoCampo tipo) { return tipo == TipoCampo::Texto || tipo == TipoCampo::Memorando; }

QString tipoDeclarado(const DefinicaoCampo& campo) {
    // A counter must be a Longo. It is written as COUNTER rather than LONG, so the declared type
    // alone carries the auto-increment attribute.
    if (campo.atributos & AtributoAutoIncremento) {
        if (campo.tipo != TipoCampo::Longo)
            throw Erro(erros::TipoCampoInvalido,
                       QStringLiteral("Só um campo inteiro longo pode ser numerado automaticamente ('%1').")
                           .arg(campo.nome));
        return QLatin1String(tipoContador);
    }
    // A text of no set length (0 or less) is declared TEXT(255).
    if (campo.tipo == TipoCampo::Texto)
        return QStringLiteral("TEXT(%1)").arg(campo.tamanho > 0 ? campo.tamanho : tamanhoTextoPadrao);
    if (const TipoAntigo* t = tipoAntigo(campo.tipo)) return QLatin1String(t->declarado);
    // Reached by any type that is neither Texto nor listed in tiposAntigos.
    throw Erro(erros::TipoCampoInvalido, QStringLiteral("Tipo de dados inválido no campo '%1'.").arg(campo.nome));
}

DefinicaoCampo campoDeTipoDeclarado(const QString& nome, const QString& declarado, bool chaveDeLinha) {
    // The text is trimmed and upper-cased before any match, so ' long' and 'LONG' read alike.
    const QString tipo = declarado.trimmed().toUpper();
    // With chaveDeLinha set, the declared type is ignored and the column becomes an auto-increment
    // LONG.
    if (chaveDeLinha || tipo == QLatin1String(tipoContador)) return campoLongo(nome, AtributoAutoIncremento);
    // Only exact matches count here: 'TEXT(50)' and 'LONG INTEGER' miss and fall through to the
    // substring rules below.
    for (const auto& t : tiposAntigos)
        if (tipo == QLatin1String(t.declarado)) return DefinicaoCampo{nome, t.tipo, t.tamanho, 0, false};

    // Declared types of other programs, read by SQLite's affinity rules.
    static const QRegularExpression comTamanho(QStringLiteral(R"(\(\s*(\d+)\s*(,\s*\d+\s*)?\)\s*$)"));
    // Only the substring matters, so 'BIGINT', 'LONG INTEGER' and even 'POINT' all become a LONG.
    // INT is tested before the text words.
    if (tipo.contains(QLatin1String("INT"))) return campoLongo(nome, 0);
    if (tipo.contains(QLatin1String("CHAR")) || tipo.contains(QLatin1String("CLOB")) ||
        tipo.contains(QLatin1String("TEXT"))) {
        // Only a length at the very end is taken: 'VARCHAR(40)' gives a Texto of 40, and 'CHAR(10,
        // 2)' gives 10 with the second number ignored.
        const auto m = comTamanho.match(tipo);
        if (m.hasMatch()) return DefinicaoCampo{nome, TipoCampo::Texto, m.captured(1).toInt(), 0, false};
        // A text type with no length, such as 'CLOB' or 'TEXT', becomes a Memorando.
        return DefinicaoCampo{nome, TipoCampo::Memorando, 0, 0, false};
    }
    // An empty declared type reads as a blob, as in SQLite, where a column without a type has BLOB
    // affinity.
    if (tipo.isEmpty() || tipo.contains(QLatin1String("BLOB"))) return DefinicaoCampo{nome, TipoCampo::Binario, 0, 0, false};
    // Everything left, such as 'FLOAT' or 'DECIMAL(10,2)', becomes an 8-byte Duplo.
    return DefinicaoCampo{nome, TipoCampo::Duplo, 8, 0, false};  // REAL and NUMERIC affinity
}

namespace {

// Splits at `separador` outside quotes, brackets and comments, at parenthesis depth 0.
QStringList dividir(const QString& texto, QChar separador) {
    QStringList partes;
    QString atual;
    int profundidade = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // A quoted span is copied whole, with any separators and parentheses inside it. A doubled
        // closing quote ('', "" or ``) is an escaped quote and does not end the span; ] has no
        // escape.
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar fecha = c == u'[' ? QChar(u']') : c;
            const qsizetype inicio = i;
            for (++i; i < texto.size(); ++i) {
                if (texto[i] != fecha) continue;
                if (fecha != u']' && i + 1 < texto.size() && texto[i + 1] == fecha) {
                    ++i;
                    continue;
                }
                break;
            }
            // With no closing quote, i stops at the end of the text and mid takes the rest.
            atual += texto.mid(inicio, i - inicio + 1);
            continue;
        }
        // A -- comment is dropped up to its newline. Because i is left one short, the next pass
        // keeps that newline. With no newline the comment runs to the end.
        if (c == u'-' && i + 1 < texto.size() && texto[i + 1] == u'-') {
            const qsizetype fim = texto.indexOf(u'\n', i);
            i = (fim < 0 ? texto.size() : fim) - 1;
            continue;
        }
        if (c == u'/' && i + 1 < texto.size() && texto[i + 1] == u'*') {
            const qsizetype fim = texto.indexOf(QLatin1String("*/"), i + 2);
            i = (fim < 0 ? texto.size() : fim + 2) - 1;
            continue;
        }
        // Depth keeps the comma in 'DECIMAL(10,2)' from splitting a column list.
        if (c == u'(') ++profundidade;
        if (c == u')') --profundidade;
        if (c == separador && profundidade == 0) {
            partes << atual;
            atual.clear();
            continue;
        }
        atual += c;
    }
    // The last piece is always added, so a trailing separator leaves an empty final piece, and an
    // empty text gives one empty piece.
    partes << atual;
    return partes;
}

// A bare or quoted name as written; nothing when it is neither.
std::optional<QString> nomeEscrito(const QString& texto) {
    // One anchored match with four alternatives: double-quoted, bracketed, backquoted, or a bare
    // word that starts with a letter, an underscore or a non-ASCII character. Each quoted form
    // needs at least one character, so after a match only the group that matched is nonempty.
    static const QRegularExpression nome(
        QStringLiteral(R"re(^(?:"((?:[^"]|"")+)"|\[([^\]]+)\]|`((?:[^`]|``)+)`|([A-Za-z_\x{80}-\x{FFFF}][\w$\x{80}-\x{FFFF}]*))$)re"));
    const auto m = nome.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Doubled quotes collapse to one: "a""b" gives a"b.
    if (!m.captured(1).isEmpty()) return m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (!m.captured(2).isEmpty()) return m.captured(2);
    if (!m.captured(3).isEmpty()) return m.captured(3).replace(QLatin1String("``"), QLatin1String("`"));
    return m.captured(4);
}

}  // namespace

QStringList instrucoesDoTexto(const QString& sql) {
    QStringList instrucoes;
    // Each piece is trimmed and blank pieces are dropped, so 'A; B;' gives two statements and a
    // text holding only a comment gives none.
    for (const QString& parte : dividir(sql, u';'))
        if (!parte.trimmed().isEmpty()) instrucoes << parte.trimmed();
    return instrucoes;
}

std::optional<DefinicaoTabela> tabelaDoCreateTable(const QString& sql) {
    // The greedy (.*) runs to the last ')', so nested parentheses stay in the body. 'CREATE TABLE
    // IF NOT EXISTS t (...)' yields the name 'IF NOT EXISTS t', which nomeEscrito refuses.
    static const QRegularExpression criar(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(.+?)\s*\((.*)\)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // A column is a name, then an optional type word with an optional (n) or (n,m), then an
    // optional NOT NULL. PRIMARY KEY, DEFAULT or a two-word type such as DOUBLE PRECISION fail the
    // match.
    static const QRegularExpression campo(
        QStringLiteral(R"re(^\s*("(?:[^"]|"")+"|\[[^\]]+\]|`(?:[^`]|``)+`|\S+)(?:\s+([A-Za-z]+(?:\s*\(\s*\d+\s*(?:,\s*\d+\s*)?\))?))?\s*(NOT\s+NULL)?\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = criar.match(sql);
    if (!m.hasMatch()) return std::nullopt;
    const auto nomeTabela = nomeEscrito(m.captured(1));
    if (!nomeTabela) return std::nullopt;
    DefinicaoTabela tabela;
    tabela.nome = *nomeTabela;
    // A single column that fails the pattern rejects the whole table; it is never dropped on its
    // own.
    for (const QString& coluna : dividir(m.captured(2), u',')) {
        const auto c = campo.match(coluna);
        const auto nomeCampo = c.hasMatch() ? nomeEscrito(c.captured(1)) : std::nullopt;
        if (!nomeCampo) return std::nullopt;  // a constraint or a clause of another engine
        // A column written with no type, such as 'x', passes an empty type and so becomes a
        // Binario. chaveDeLinha is false, so only COUNTER makes a counter here.
        DefinicaoCampo definicao = campoDeTipoDeclarado(*nomeCampo, c.captured(2), false);
        definicao.obrigatorio = !c.captured(3).isEmpty();
        tabela.campos.push_back(definicao);
    }
    return tabela;
}

// Gives one entry per column, in the same order. A column that matches no field is not currency.
// When several fields match without regard to case, the last one decides.
std::vector<bool> colunasDeMoeda(const DefinicaoTabela& definicao, const QStringList& colunas) {
    std::vector<bool> moeda;
    for (const QString& coluna : colunas) {
        bool ehMoeda = false;
        for (const auto& campo : definicao.campos)
            if (campo.nome.compare(coluna, Qt::CaseInsensitive) == 0) ehMoeda = campo.tipo == TipoCampo::Moeda;
        moeda.push_back(ehMoeda);
    }
    return moeda;
}

bool consultaAgregada(const QString& sql) {
    // The search covers the whole text, subqueries included, so a GROUP BY anywhere in it makes
    // the set read-only.
    static const QRegularExpression palavras(QStringLiteral(R"(\b(DISTINCT|GROUP\s+BY|UNION|INTERSECT|EXCEPT)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return palavras.match(sql).hasMatch();
}

bool textoDeConsulta(const QString& tabelaOuSelect) {
    // SELECT must come first and be followed by whitespace, so 'select\n*' counts and 'SELECT*'
    // does not.
    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"), QRegularExpression::CaseInsensitiveOption);
    return select.match(tabelaOuSelect).hasMatch();
}

// The name a"b becomes "a""b".
QString identificador(const QString& nome) {
    QString r = nome;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// O'Brien becomes 'O''Brien'.
QString literal(const QString& texto) {
    QString r = texto;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// Always throws. Callers such as exigirTabelaFisica count on that and dereference the value right
// after the call.
void tabelaNaoEncontrada(const QString& nome) {
    throw Erro(erros::TabelaNaoEncontrada, QStringLiteral("Tabela ou consulta de entrada '%1' não encontrada.").arg(nome));
}

}  // namespace painel
