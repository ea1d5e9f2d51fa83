// A record set's rows in a server schema: the hidden column's numbers are the keys.
#include "data/esquema.h"
#include "data/postgres/catalogo_pg.h"
#include "data/postgres/conexao_pg.h"
#include "data/postgres/motor_postgres.h"
#include "platform/erro.h"

#include <QHash>
#include <QRegularExpression>
#include <charconv>
#include <libpq-fe.h>

namespace painel {

namespace {

// The server's type numbers of the columns read as numbers or bytes; everything else is text.
enum : Oid { TipoBool = 16, TipoBytea = 17, TipoInt8 = 20, TipoInt2 = 21, TipoInt4 = 23, TipoFloat4 = 700, TipoFloat8 = 701 };

// Turns one cell of a text-format result into the block's typed value, chosen by the column's type
// number and not by the cell's content. A null is appended first, whatever the type. A numeric
// column with decimals is not in the list, so "12.50" arrives as text.
void acrescentarCelula(BlocoLinhas& bloco, const PGresult* r, int linha, int coluna) {
    if (PQgetisnull(r, linha, coluna)) {
        bloco.acrescentarNulo();
        return;
    }
    const char* v = PQgetvalue(r, linha, coluna);
    const int tamanho = PQgetlength(r, linha, coluna);
    switch (PQftype(r, coluna)) {
    case TipoInt2:
    case TipoInt4:
    case TipoInt8: {
        qint64 n = 0;
        // If the digits do not parse, n stays 0, and 0 is appended.
        std::from_chars(v, v + tamanho, n);
        bloco.acrescentarInteiro(n);
        return;
    }
    case TipoFloat4:
    case TipoFloat8:
        bloco.acrescentarReal(std::strtod(v, nullptr));
        return;
    case TipoBool:
        // The text format spells booleans 't' or 'f', so true is stored as integer 1 and anything
        // else as 0.
        bloco.acrescentarInteiro(v[0] == 't' ? 1 : 0);
        return;
    case TipoBytea: {
        size_t n = 0;
        // Results are asked for in text format, so bytea arrives escaped. PQunescapeBytea returns
        // a new buffer with the raw bytes, which is freed once the block has taken its copy.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        bloco.acrescentarBinario(reinterpret_cast<const char*>(bytes), n);
        PQfreemem(bytes);
        return;
    }
    default:
        bloco.acrescentarTexto(v, size_t(tamanho));
    }
}

// Cells go into the block in the order of `colunas`, so the block's column order follows that list
// and not the result's.
void acrescentarLinha(BlocoLinhas& bloco, const PGresult* r, int linha, const std::vector<int>& colunas) {
    for (int c : colunas) acrescentarCelula(bloco, r, linha, c);
}

// faixa(1, 3) gives {1, 2, 3}, which skips result column 0 where the key sits. A count of zero
// gives an empty list.
std::vector<int> faixa(int primeira, int quantas) {
    std::vector<int> v;
    for (int i = primeira; i < primeira + quantas; ++i) v.push_back(i);
    return v;
}

// A record set over one stored table whose hidden-column numbers are the keys. Reads fetch key
// ranges and stamp the connection. Updates and deletes first check the row against its image
// inside a TransacaoPg. The connection is shared through the shared_ptr.
class FontePg final : public FonteLinhas {
public:
    explicit FontePg(std::shared_ptr<ConexaoPg> conexao) : conexao_(std::move(conexao)) {}

    DescricaoConjunto& descricao() override { return d_; }
    bool aberta() const override { return conexao_->aberta(); }
    // Each chunk is a round trip to the server, where a file's is a call: fewer, larger ones.
    qsizetype linhasPorLeitura() const override { return 32768; }
    std::uint64_t desfeitas() const override { return ConexaoPg::desfeitas(); }
    // The definition is read from the server again on every call, by stored name.
    DefinicaoTabela definicao() override { return exigirTabelaPg(*conexao_, fisica_).definicao; }
    void definirTabela(const QString& fisica) { fisica_ = fisica; }

    void lerFaixa(qint64 inicio, qint64 fim, std::vector<qint64>& chaves, BlocoLinhas& valores) override {
        marca_ = conexao_->marca();  // before reading: a commit in between shows up as a change
        // BETWEEN is inclusive: inicio 10 and fim 12 read whichever of keys 10, 11 and 12 still
        // exist, in key order.
        ResultadoPg r = conexao_->executar(sqlLeitura(false), {inicio, fim});
        guardar(r, chaves, valores);
    }

    // This turns false after any write of this connection, any commit or rollback in this process,
    // or a changed server snapshot since lerFaixa stamped it.
    bool leituraAtual() override { return conexao_->marcaAtual(marca_); }

    void atualizar(qint64 chave, const ImagemLinha& imagem, const QStringList& colunas,
                   const std::vector<Valor>& valores, std::vector<qint64>& lidas, BlocoLinhas& lidos) override {
        QStringList atribuicoes;
        for (const QString& coluna : colunas) atribuicoes << identificador(nomeFisico(coluna)) + QStringLiteral(" = ?");
        std::vector<Valor> valoresSql = valores;
        // The key goes last to bind the final `?`, the one in the WHERE clause.
        valoresSql.push_back(chave);
        // The transaction opens before conferirLinha, so the FOR UPDATE lock it takes holds
        // through the UPDATE and the re-read. confirmar is reached only when every step before it
        // succeeded.
        TransacaoPg transacao(*conexao_);
        conferirLinha(chave, imagem);
        conexao_->executar(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(identificador(fisica_), atribuicoes.join(QStringLiteral(", ")), ColunaLinha),
                           valoresSql);
        // The row is re-read inside the same transaction, so `lidos` holds it as the server stored
        // it, defaults included.
        ResultadoPg r = conexao_->executar(sqlLeitura(false), {chave, chave});
        guardar(r, lidas, lidos);
        if (lidas.empty()) registroExcluido();
        transacao.confirmar();
        // This stamps again after the own write, which moved this connection's count and the
        // process generation. Without it, rows already read would look stale.
        marca_ = conexao_->marca();
    }

    void excluir(qint64 chave, const ImagemLinha& imagem) override {
        TransacaoPg transacao(*conexao_);
        conferirLinha(chave, imagem);
        conexao_->executar(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(identificador(fisica_), ColunaLinha), {chave});
        transacao.confirmar();
    }

    // No TransacaoPg here: executar wraps a lone INSERT in the database's write lock when no
    // transaction is open. RETURNING hands back the new hidden number as the key.
    qint64 inserir(const QStringList& colunas, const std::vector<Valor>& valores) override {
        QStringList campos, marcadores;
        for (const QString& coluna : colunas) {
            campos << identificador(nomeFisico(coluna));
            marcadores << QStringLiteral("?");
        }
        // With no columns given, DEFAULT VALUES is used, since an empty column list is not valid
        // SQL.
        const QString sql = campos.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(identificador(fisica_), ColunaLinha)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                      .arg(identificador(fisica_), campos.join(QStringLiteral(", ")),
                                           marcadores.join(QStringLiteral(", ")), ColunaLinha);
        return conexao_->executar(sql, valores).inteiro(0, 0);
    }

private:
    // The key and the set's columns of the rows with keys in [$1, $2]; locked for a write.
    QString sqlLeitura(bool paraEscrever) const {
        // The key comes first, so result column 0 is the key and the set's columns start at 1,
        // matching faixa(1, ...). `%3` fills both the WHERE and the ORDER BY.
        QStringList lista{ColunaLinha};
        for (const QString& c : d_.colunas) lista << identificador(nomeFisico(c));
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN ? AND ? ORDER BY %3%4")
            .arg(lista.join(QStringLiteral(", ")), identificador(fisica_), ColunaLinha,
                 paraEscrever ? QStringLiteral(" FOR UPDATE") : QString());
    }

    // Appends to `chaves` and `valores` without clearing them.
    void guardar(const ResultadoPg& r, std::vector<qint64>& chaves, BlocoLinhas& valores) const {
        const std::vector<int> colunas = faixa(1, int(d_.colunas.size()));
        for (int i = 0; i < r.linhas(); ++i) {
            chaves.push_back(r.inteiro(i, 0));
            acrescentarLinha(valores, r.get(), i, colunas);
        }
    }

    // Inside the write, before it: the row, locked against every other writer until the write
    // ends, must be the image.
    void conferirLinha(qint64 chave, const ImagemLinha& imagem) {
        ResultadoPg r = conexao_->executar(sqlLeitura(true), {chave, chave});
        if (r.linhas() == 0) registroExcluido();
        BlocoLinhas agora;
        // Only the image's first `quantas` columns are compared, taken from result column 1
        // onward.
        acrescentarLinha(agora, r.get(), 0, faixa(1, imagem.quantas));
        if (!imagem.bloco.iguais(imagem.celula, agora, 0, imagem.quantas)) dadosAlterados();
    }

    std::shared_ptr<ConexaoPg> conexao_;
    DescricaoConjunto d_;
    QString fisica_;
    ConexaoPg::Marca marca_;
};

// Every key of a table in stored order; a range when the numbers run without gaps.
Chaves chavesDaTabela(ConexaoPg& conexao, const QString& fisica) {
    const QString t = identificador(fisica);
    // coalesce turns an empty table's null min and max into 0.
    ResultadoPg resumo = conexao.executar(
        QStringLiteral("SELECT count(*), coalesce(min(%1), 0), coalesce(max(%1), 0) FROM %2").arg(ColunaLinha, t));
    const qint64 quantas = resumo.inteiro(0, 0), primeira = resumo.inteiro(0, 1), ultima = resumo.inteiro(0, 2);
    // Count 5, min 3, max 7 gives 7 - 3 + 1 = 5, so the range 3..7 is used without listing keys.
    // Count 5, min 1, max 9 has gaps, so every key is read.
    if (quantas == 0 || ultima - primeira + 1 == quantas) return Chaves::faixa(primeira, qsizetype(quantas));
    ResultadoPg r = conexao.executar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(ColunaLinha, t));
    std::vector<qint64> lista;
    for (int i = 0; i < r.linhas(); ++i) lista.push_back(r.inteiro(i, 0));
    return Chaves(std::move(lista));
}

struct Origem {
    std::vector<int> visiveis;  // the result's columns the set shows (never the hidden one)
    QStringList nomes, colunas;
};

// A name the server gives back in lower case (an unquoted alias), spelled as the query wrote it.
QString comoEscrito(const QString& nome, const QString& sql) {
    static const QRegularExpression palavra(QStringLiteral(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)"));
    for (auto it = palavra.globalMatch(sql); it.hasNext();) {
        const QString escrita = it.next().captured();
        if (escrita.compare(nome, Qt::CaseInsensitive) == 0) return escrita;
    }
    return nome;
}

// The columns a result shows, the hidden one left out: each by its name in the result, and the
// table's field behind it (`colunasDaTabela`: stored name by column number) by the name the
// definition gives it.
Origem origemDaConsulta(const ResultadoPg& descricao, const DefinicaoTabela* definicao,
                        const QHash<int, QString>& colunasDaTabela = {}, const QString& sql = {}) {
    // Maps a stored lower-case name back to the spelling the definition gives it.
    const auto exibido = [&](const QString& fisico) -> std::optional<QString> {
        if (definicao)
            for (const auto& campo : definicao->campos)
                if (nomeFisico(campo.nome) == fisico) return campo.nome;
        return std::nullopt;
    };
    Origem o;
    for (int i = 0; i < descricao.colunas(); ++i) {
        const QString nome = QString::fromUtf8(PQfname(descricao.get(), i));
        if (nome == ColunaLinha) continue;
        o.visiveis.push_back(i);
        o.nomes << exibido(nome).value_or(comoEscrito(nome, sql));
        // PQftablecol is the column's number in its table; when that number is not in the map, the
        // result's own name is used.
        const QString coluna = colunasDaTabela.value(PQftablecol(descricao.get(), i), nome);
        o.colunas << exibido(coluna).value_or(coluna);
    }
    return o;
}

}  // namespace

// Three paths, tried in turn. A named table with the hidden column becomes updatable, with its
// keys as a range or a list. A one-table, non-aggregate query gets its keys from the query itself.
// Everything else becomes read-only fixed rows.
std::unique_ptr<FonteLinhas> MotorPostgres::abrirFonte(const QString& tabelaOuSelect) {
    ConexaoPg& conexao = exigirConexao();
    auto fonte = std::make_unique<FontePg>(conexao_);
    DescricaoConjunto& d = fonte->descricao();

    if (!textoDeConsulta(tabelaOuSelect)) {
        const TabelaPg tabela = exigirTabelaPg(conexao, tabelaOuSelect);
        const DefinicaoTabela& definicao = tabela.definicao;
        fonte->definirTabela(tabela.fisica);
        d.tabela = definicao.nome;
        for (const auto& campo : definicao.campos) d.nomes << campo.nome;
        d.colunas = d.nomes;
        d.moeda = colunasDeMoeda(definicao, d.colunas);
        // A table without the hidden column falls through to the read-only path below.
        if (tabela.temLinha) {
            d.chaves = chavesDaTabela(conexao, tabela.fisica);
            // System tables are opened but never updatable.
            d.atualizavel = !definicao.sistema;
            return fonte;
        }
    } else if (!consultaAgregada(tabelaOuSelect)) {
        // One table's rows: the keys come from the same text with the hidden column put first.
        const QString resto = tabelaOuSelect.trimmed().mid(6);
        const QString comLinha = QStringLiteral("SELECT %1, %2").arg(ColunaLinha, resto);
        try {
            ResultadoPg r = conexao.executar(comLinha);
            // Column 0 is the hidden column, so its source table is the candidate. Every other
            // column must come from that same table, and an expression column gives InvalidOid,
            // which rules the query out.
            const Oid tabela = PQftable(r.get(), 0);
            bool umaTabela = tabela != InvalidOid;
            for (int i = 1; i < r.colunas() && umaTabela; ++i) umaTabela = PQftable(r.get(), i) == tabela;
            // The catalog lookup is limited to this connection's schema. A table found elsewhere
            // gives no rows, and the query falls to the read-only path.
            const auto colunas =
                umaTabela ? conexao.executar(QStringLiteral("SELECT c.relname, a.attnum, a.attname FROM pg_class c JOIN "
                                                            "pg_attribute a ON a.attrelid = c.oid WHERE c.oid = ? AND "
                                                            "c.relnamespace = quote_ident(current_schema())::regnamespace "
                                                            "AND a.attnum > 0 AND NOT a.attisdropped"),
                                             {qint64(tabela)})
                          : ResultadoPg();
            if (umaTabela && colunas.linhas() > 0) {
                const QString fisica = colunas.texto(0, 0);
                QHash<int, QString> colunasDaTabela;
                for (int i = 0; i < colunas.linhas(); ++i) colunasDaTabela.insert(int(colunas.inteiro(i, 1)), colunas.texto(i, 2));
                const DefinicaoTabela definicao = exigirTabelaPg(conexao, fisica).definicao;
                const Origem origem = origemDaConsulta(r, &definicao, colunasDaTabela, tabelaOuSelect);
                fonte->definirTabela(fisica);
                d.tabela = definicao.nome;
                d.nomes = origem.nomes;
                d.colunas = origem.colunas;
                d.moeda = colunasDeMoeda(definicao, d.colunas);
                std::vector<qint64> chaves;
                // Keys follow the query's own row order, so the set keeps its ORDER BY as an
                // explicit list.
                for (int i = 0; i < r.linhas(); ++i) chaves.push_back(r.inteiro(i, 0));
                d.chaves = Chaves(std::move(chaves));
                d.atualizavel = !definicao.sistema;
                return fonte;
            }
        } catch (const Erro&) {
            // No hidden column to put first (a join, an alias): read once, as any other query.
        }
    }

    // Read-only: the rows as they are now, the hidden column left out.
    const QString sql = textoDeConsulta(tabelaOuSelect)
                            ? tabelaOuSelect
                            : QStringLiteral("SELECT * FROM %1").arg(identificador(exigirTabelaPg(conexao, tabelaOuSelect).fisica));
    // When the keyed attempt failed or did not fit, the query runs a second time here.
    ResultadoPg r = conexao.executar(sql);
    const Origem origem = origemDaConsulta(r, nullptr, {}, sql);
    d.nomes = origem.nomes;
    d.colunas = d.nomes;
    // No column is treated as currency on this path.
    d.moeda.assign(size_t(d.nomes.size()), false);
    for (int i = 0; i < r.linhas(); ++i) {
        // Every row is read now into the fixed block, with no keys; clearing `tabela` leaves the
        // set tied to no table.
        acrescentarLinha(d.fixas, r.get(), i, origem.visiveis);
        ++d.quantasFixas;
    }
    d.tabela.clear();
    return fonte;
}

}  // namespace painel
