// A record set's rows in a database file: rowids are the keys. No statement stays un-reset
// between calls: a pending statement holds a shared lock, and some record sets stay open for the
// whole run of the program.
#include "data/esquema.h"
#include "data/sqlite/conexao.h"
#include "data/sqlite/esquema_sqlite.h"
#include "data/sqlite/motor_sqlite.h"
#include "platform/erro.h"

#include <sqlite3.h>

namespace painel {

namespace {

// Appends the row the statement stands on, columns [primeira, primeira + quantas).
void acrescentarDoComando(BlocoLinhas& bloco, sqlite3_stmt* stmt, int primeira, int quantas) {
    for (int c = primeira; c < primeira + quantas; ++c) {
        // The branch follows each cell's stored type, not the declared one, so one column may add
        // integers in one row and text in another. Text and blobs are copied with their byte
        // count; NULL falls to the default.
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            bloco.acrescentarInteiro(sqlite3_column_int64(stmt, c));
            break;
        case SQLITE_FLOAT:
            bloco.acrescentarReal(sqlite3_column_double(stmt, c));
            break;
        case SQLITE_TEXT:
            bloco.acrescentarTexto(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                   size_t(sqlite3_column_bytes(stmt, c)));
            break;
        case SQLITE_BLOB:
            bloco.acrescentarBinario(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                     size_t(sqlite3_column_bytes(stmt, c)));
            break;
        default:
            bloco.acrescentarNulo();
            break;
        }
    }
}

// tabela is the one source table. nomes holds the result column names, aliases included. colunas
// holds the matching column names in that table, in the same order.
struct Origem {
    QString tabela;
    QStringList nomes, colunas;
};

// The one table whose rows a SELECT returns, when every column comes straight from it.
std::optional<Origem> origemUnica(Conexao& conexao, const QString& sql) {
    if (consultaAgregada(sql)) return std::nullopt;
    // Preparing alone is enough: SQLite reports each column's origin without running the
    // statement, so it is never stepped.
    Comando c(conexao, sql);
    Origem o;
    for (int i = 0; i < c.colunas(); ++i) {
        const char* tabela = sqlite3_column_table_name(c.stmt(), i);
        const char* banco = sqlite3_column_database_name(c.stmt(), i);
        // A computed column has no origin table, which ends the search, as does a column from an
        // attached database. Every later column must name the same table as column 0: in "SELECT
        // a.x, b.y FROM a JOIN b" the search stops at b.y.
        if (!tabela || !banco || qstrcmp(banco, "main") != 0) return std::nullopt;
        if (i == 0) o.tabela = QString::fromUtf8(tabela);
        if (o.tabela != QString::fromUtf8(tabela)) return std::nullopt;
        o.nomes << QString::fromUtf8(sqlite3_column_name(c.stmt(), i));
        o.colunas << QString::fromUtf8(sqlite3_column_origin_name(c.stmt(), i));
    }
    // A statement with no result columns has no origin either.
    if (o.nomes.isEmpty()) return std::nullopt;
    return o;
}

// The rowids of the rows a single-table SELECT returns, in its order: the same text with the
// rowid put in front of its columns.
std::optional<Chaves> chavesDaConsulta(Conexao& conexao, const QString& sql, const QString& tabela) {
    // Example: "SELECT nome FROM Alunos WHERE x > 1" becomes "SELECT rowid,  nome FROM Alunos
    // WHERE x > 1", so filters and ordering are kept and keys come out in the query's own order.
    const QString resto = sql.trimmed().mid(6);  // after "SELECT"
    for (const QString& linha : {QStringLiteral("rowid"), identificador(tabela) + QStringLiteral(".rowid")}) {
        std::unique_ptr<Comando> c;
        try {
            c = std::make_unique<Comando>(conexao, QStringLiteral("SELECT %1, %2").arg(linha, resto));
        } catch (const Erro&) {
            continue;  // ambiguous or aliased: try the next form
        }
        const char* origem = sqlite3_column_table_name(c->stmt(), 0);
        // A form that prepares is still rejected unless SQLite says its first column comes from
        // the origin table. If neither form passes, the caller falls back to a fixed copy of the
        // rows.
        if (!origem || tabela != QString::fromUtf8(origem)) continue;
        std::vector<qint64> chaves;
        Comando::Uso uso(*c);
        while (c->proximo()) chaves.push_back(c->inteiro(0));
        return Chaves(std::move(chaves));
    }
    return std::nullopt;
}

// Every rowid of a table in stored order. Count, first and last come from one statement, so
// they describe one moment of the file; when they leave no room for gaps they are the keyset.
Chaves chavesDaTabela(Conexao& conexao, const QString& tabela) {
    const QString t = identificador(tabela);
    // Example: count 5, min 3, max 7 gives 7 - 3 + 1 = 5, so the keys are the range 3..7 and no
    // list is read. Count 5 with min 1 and max 9 has gaps, so every rowid is read. A count of 0
    // takes the range path whatever min and max read as.
    Comando resumo(conexao, QStringLiteral("SELECT (SELECT count(*) FROM main.%1), (SELECT min(rowid) FROM main.%1), "
                                           "(SELECT max(rowid) FROM main.%1)").arg(t));
    {
        Comando::Uso uso(resumo);
        // A SELECT of scalar subqueries without FROM always yields exactly one row, so the result
        // of proximo() is not needed.
        resumo.proximo();
        const qint64 quantas = resumo.inteiro(0), primeira = resumo.inteiro(1), ultima = resumo.inteiro(2);
        // The inner block resets the summary statement before the list statement runs.
        if (quantas == 0 || ultima - primeira + 1 == quantas) return Chaves::faixa(primeira, qsizetype(quantas));
    }
    std::vector<qint64> lista;
    Comando c(conexao, QStringLiteral("SELECT rowid FROM main.%1 ORDER BY rowid").arg(t));
    Comando::Uso uso(c);
    while (c.proximo()) lista.push_back(c.inteiro(0));
    return Chaves(std::move(lista));
}

// The shared connection keeps the file open for as long as any source lives. aberta() follows the
// connection, so closing the engine closes every source with it. marca_ stamps the last read, and
// leitura_ is the one reading statement reused for reads and checks.
class FonteSqlite final : public FonteLinhas {
public:
    explicit FonteSqlite(std::shared_ptr<Conexao> conexao) : conexao_(std::move(conexao)) {}

    DescricaoConjunto& descricao() override { return d_; }
    bool aberta() const override { return conexao_->aberta(); }
    qsizetype linhasPorLeitura() const override { return 4096; }
    std::uint64_t desfeitas() const override { return Conexao::desfeitas(); }
    // The definition is read from the file again on each call, so it follows later schema changes.
    DefinicaoTabela definicao() override { return lerDefinicao(*conexao_, d_.tabela); }

    void lerFaixa(qint64 inicio, qint64 fim, std::vector<qint64>& chaves, BlocoLinhas& valores) override {
        marca_ = conexao_->marca();  // before reading: a commit in between shows up as a change
        Comando& c = comandoLeitura(inicio, fim);
        Comando::Uso uso(c);
        // Column 0 of the reading statement is the rowid, so the set's cells start at column 1.
        // Keys and cells are appended to what the caller passed in, and rowids missing from the
        // range simply produce no row.
        const int n = int(d_.colunas.size());
        while (c.proximo()) {
            chaves.push_back(c.inteiro(0));
            acrescentarDoComando(valores, c.stmt(), 1, n);
        }
    }

    bool leituraAtual() override { return conexao_->marcaAtual(marca_); }

    void atualizar(qint64 chave, const ImagemLinha& imagem, const QStringList& colunas,
                   const std::vector<Valor>& valores, std::vector<qint64>& lidas, BlocoLinhas& lidos) override {
        // Example: colunas {Nome, Idade} gives "SET Nome = ?, Idade = ? WHERE rowid = ?" with the
        // key bound after the values. The order is: open the write, check the row against the
        // image, update, read the row back, commit. Reading back inside the write returns the row
        // exactly as stored.
        QStringList atribuicoes;
        for (const QString& coluna : colunas) atribuicoes << identificador(coluna) + QStringLiteral(" = ?");
        std::vector<Valor> valoresSql = valores;
        valoresSql.push_back(chave);
        TransacaoInterna transacao(*conexao_);
        conferirLinha(chave, imagem);
        Comando c(*conexao_, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?")
                                 .arg(identificador(d_.tabela), atribuicoes.join(QStringLiteral(", "))));
        c.ligar(valoresSql);
        c.executar();
        lerFaixa(chave, chave, lidas, lidos);
        if (lidas.empty()) registroExcluido();
        transacao.confirmar();
    }

    void excluir(qint64 chave, const ImagemLinha& imagem) override {
        // The same check comes before the delete, inside the same transaction, so no other writer
        // can change the row between the check and the write.
        TransacaoInterna transacao(*conexao_);
        conferirLinha(chave, imagem);
        Comando c(*conexao_, QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?").arg(identificador(d_.tabela)));
        c.ligar(1, chave);
        c.executar();
        transacao.confirmar();
    }

    qint64 inserir(const QStringList& colunas, const std::vector<Valor>& valores) override {
        QStringList campos, marcadores;
        for (const QString& coluna : colunas) {
            campos << identificador(coluna);
            marcadores << QStringLiteral("?");
        }
        // With no columns, DEFAULT VALUES lets defaults and the counter trigger fill the row. No
        // transaction is opened here, and the result is the rowid SQLite gave the new row on this
        // connection.
        const QString sql = campos.isEmpty()
                                ? QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(identificador(d_.tabela))
                                : QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                      .arg(identificador(d_.tabela), campos.join(QStringLiteral(", ")),
                                           marcadores.join(QStringLiteral(", ")));
        Comando c(*conexao_, sql);
        c.ligar(valores);
        c.executar();
        return sqlite3_last_insert_rowid(conexao_->db());
    }

private:
    // The rowid and the set's columns of the rows in [inicio, fim], in rowid order.
    Comando& comandoLeitura(qint64 inicio, qint64 fim) {
        // The statement is prepared on first use with the column list d_ has at that moment. Later
        // calls only bind new bounds, and each caller wraps it in Uso.
        if (!leitura_) {
            QStringList lista{QStringLiteral("rowid")};
            for (const QString& c : d_.colunas) lista << identificador(c);
            leitura_ = std::make_unique<Comando>(
                *conexao_, QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                               .arg(lista.join(QStringLiteral(", ")), identificador(d_.tabela)));
        }
        leitura_->ligar(1, inicio);
        leitura_->ligar(2, fim);
        return *leitura_;
    }

    // Inside the write, before it: the row under the rowid must be the image.
    void conferirLinha(qint64 chave, const ImagemLinha& imagem) {
        Comando& c = comandoLeitura(chave, chave);
        Comando::Uso uso(c);
        if (!c.proximo()) registroExcluido();
        BlocoLinhas agora;
        // Only imagem.quantas cells, from column 1 on, are compared with the image's cells
        // starting at imagem.celula. A row that is gone and a row that changed are reported apart.
        acrescentarDoComando(agora, c.stmt(), 1, imagem.quantas);
        if (!imagem.bloco.iguais(imagem.celula, agora, 0, imagem.quantas)) dadosAlterados();
    }

    std::shared_ptr<Conexao> conexao_;
    DescricaoConjunto d_;
    std::unique_ptr<Comando> leitura_;
    Conexao::Marca marca_;
};

}  // namespace

std::unique_ptr<FonteLinhas> MotorSqlite::abrirFonte(const QString& tabelaOuSelect) {
    Conexao& conexao = exigirConexao();
    // Each source shares the engine's connection, not a copy of it.
    auto fonte = std::make_unique<FonteSqlite>(conexao_);
    DescricaoConjunto& d = fonte->descricao();

    std::optional<Chaves> chaves;
    // A query text becomes a keyed set only when one table supplies every column and its rowids
    // can be read. A table name becomes one through its definition and its keys. Anything else
    // falls through to a fixed copy.
    if (textoDeConsulta(tabelaOuSelect)) {
        if (auto origem = origemUnica(conexao, tabelaOuSelect)) {
            chaves = chavesDaConsulta(conexao, tabelaOuSelect, origem->tabela);
            if (chaves) {
                d.tabela = origem->tabela;
                d.nomes = origem->nomes;
                d.colunas = origem->colunas;
                // Currency flags come from the table's definition, matched against the origin
                // column names, not the aliases.
                d.moeda = colunasDeMoeda(lerDefinicao(conexao, d.tabela), d.colunas);
            }
        }
    } else {
        d.tabela = exigirTabela(conexao, tabelaOuSelect);
        const DefinicaoTabela definicao = lerDefinicao(conexao, d.tabela);
        for (const auto& campo : definicao.campos) d.nomes << campo.nome;
        d.colunas = d.nomes;
        d.moeda = colunasDeMoeda(definicao, d.colunas);
        try {
            chaves = chavesDaTabela(conexao, d.tabela);
        } catch (const Erro&) {
            chaves.reset();  // a table without rowids is read as it is now
        }
    }

    if (chaves) {
        d.chaves = std::move(chaves);
        // System tables are readable through keys but never marked updatable.
        d.atualizavel = !tabelaDoSistema(d.tabela);
        return fonte;
    }
    // A query uses its own text; a table falls back to SELECT * of main, which is the case of a
    // table without rowids.
    const QString sql =
        textoDeConsulta(tabelaOuSelect) ? tabelaOuSelect : QStringLiteral("SELECT * FROM main.%1").arg(identificador(d.tabela));
    Comando c(conexao, sql);
    d.nomes.clear();
    d.moeda.clear();
    for (int i = 0; i < c.colunas(); ++i) {
        d.nomes << QString::fromUtf8(sqlite3_column_name(c.stmt(), i));
        // An expression column has no declared type, so it is never treated as currency. The
        // comparison ignores case.
        const char* declarado = sqlite3_column_decltype(c.stmt(), i);
        d.moeda.push_back(declarado && qstricmp(declarado, "CURRENCY") == 0);
    }
    d.colunas = d.nomes;
    Comando::Uso uso(c);
    while (c.proximo()) {
        // Every row is copied now and counted in quantasFixas.
        acrescentarDoComando(d.fixas, c.stmt(), 0, c.colunas());
        ++d.quantasFixas;
    }
    // With tabela cleared, the set is tied to no table.
    d.tabela.clear();
    return fonte;
}

}  // namespace painel
