// Counters' positions and indexes of a server schema.
#include "data/esquema.h"
#include "data/postgres/catalogo_pg.h"
#include "data/postgres/conexao_pg.h"
#include "data/postgres/motor_postgres.h"

namespace painel {

// Looks up the table's physical name, then reads the counter stored for the field's physical name
// in painel_campos. It returns 0 both when no catalog row matches and when the counter is NULL, so
// the caller cannot tell those two cases apart.
qint64 MotorPostgres::contador(const QString& tabela, const QString& campo) {
    ConexaoPg& conexao = exigirConexao();
    ResultadoPg r = conexao.executar(QStringLiteral("SELECT contador FROM painel_campos WHERE tabela = ? AND campo = ?"),
                                     {exigirTabelaFisica(conexao, tabela), nomeFisico(campo)});
    return r.linhas() > 0 && !r.nulo(0, 0) ? r.inteiro(0, 0) : 0;
}

// Because of the `contador IS NOT NULL` condition, only a field that already has a counter takes
// the new value. A field with a NULL counter, or with no catalog row, is left as it is, since an
// UPDATE that matches no row does nothing.
void MotorPostgres::definirContador(const QString& tabela, const QString& campo, qint64 valor) {
    ConexaoPg& conexao = exigirConexao();
    conexao.executar(QStringLiteral("UPDATE painel_campos SET contador = ? WHERE tabela = ? AND campo = ? "
                                    "AND contador IS NOT NULL"),
                     {valor, exigirTabelaFisica(conexao, tabela), nomeFisico(campo)});
}

// The query gives one row per column of each non-primary index, in order of index name and then
// column position. The last column tests bit 1 of indoption, PostgreSQL's descending flag. It adds
// array_lower so that the position k.n lines up whatever the array's lower bound is.
std::vector<DefinicaoIndice> MotorPostgres::indices(const QString& tabela) {
    ConexaoPg& conexao = exigirConexao();
    const TabelaPg t = exigirTabelaPg(conexao, tabela);
    const QString& fisica = t.fisica;
    const DefinicaoTabela& definicao = t.definicao;
    // The key of the hidden column is the server's own, as SQLite's are for its keys.
    ResultadoPg r = conexao.executar(QStringLiteral(
        "SELECT i.relname, x.indisunique, a.attname, "
        "((x.indoption::int2[])[k.n - 1 + array_lower(x.indoption::int2[], 1)] & 1) = 1 "
        "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
        "CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(att, n) "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.att "
        "WHERE t.relnamespace = quote_ident(current_schema())::regnamespace AND t.relname = ? AND NOT x.indisprimary "
        "ORDER BY i.relname, k.n"),
        {fisica});
    std::vector<DefinicaoIndice> lista;
    for (int i = 0; i < r.linhas(); ++i) {
        // ORDER BY keeps each index's rows together, so a new entry starts whenever the name
        // changes. For example, rows (ix_a, nome), (ix_a, data), (ix_b, id) give two entries, with
        // two fields and one field. The unique flag comes from the entry's first row, and 't' is
        // PostgreSQL's text for true.
        if (lista.empty() || lista.back().nome != r.texto(i, 0))
            lista.push_back(DefinicaoIndice{r.texto(i, 0), {}, {}, r.texto(i, 1) == QLatin1String("t")});
        QString campo = r.texto(i, 2);
        // Turns a physical column name back into the field's name from the definition. A column
        // that matches no field keeps its physical name.
        for (const auto& f : definicao.campos)
            if (nomeFisico(f.nome) == campo) campo = f.nome;
        lista.back().campos << campo;
        // Keeps `descendente` parallel to `campos`, with one flag per column.
        lista.back().descendente.push_back(r.texto(i, 3) == QLatin1String("t"));
    }
    return lista;
}

// Builds `CREATE [UNIQUE ]INDEX name ON table (col ASC, col DESC, ...)`, with the index, table and
// column names all physical and quoted. `descendente` must have at least as many entries as
// `campos`, because `.at` throws std::out_of_range otherwise.
void MotorPostgres::criarIndice(const QString& tabela, const DefinicaoIndice& indice) {
    ConexaoPg& conexao = exigirConexao();
    QStringList campos;
    for (qsizetype i = 0; i < indice.campos.size(); ++i)
        campos << identificador(nomeFisico(indice.campos[i])) +
                      (indice.descendente.at(size_t(i)) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    conexao.executar(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(indice.unico ? QStringLiteral("UNIQUE ") : QString(), identificador(nomeFisico(indice.nome)),
                              identificador(exigirTabelaFisica(conexao, tabela)), campos.join(QStringLiteral(", "))));
}

}  // namespace painel
