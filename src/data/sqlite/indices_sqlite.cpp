// Counters' positions and indexes of a database file.
#include "data/sqlite/conexao.h"
#include "data/sqlite/esquema_sqlite.h"
#include "data/sqlite/motor_sqlite.h"

namespace painel {

qint64 MotorSqlite::contador(const QString& tabela, const QString& campo) {
    Conexao& conexao = exigirConexao();
    // The result is 0 both when there is no metadata table and when the field has no row. The
    // table name is resolved to its stored spelling, and the field is matched through the
    // metadata's NOCASE column.
    if (!existeMetadados(conexao)) return 0;
    Comando c(conexao, QStringLiteral("SELECT contador FROM %1 WHERE tabela = ? AND campo = ?").arg(TabelaMetadados));
    c.ligar({exigirTabela(conexao, tabela), campo});
    Comando::Uso uso(c);
    return c.proximo() ? c.inteiro(0) : 0;
}

void MotorSqlite::definirContador(const QString& tabela, const QString& campo, qint64 valor) {
    Conexao& conexao = exigirConexao();
    // The IS NOT NULL condition leaves fields without a counter untouched. A missing row changes
    // nothing and raises nothing.
    Comando c(conexao, QStringLiteral("UPDATE %1 SET contador = ? WHERE tabela = ? AND campo = ? AND contador IS NOT NULL")
                           .arg(TabelaMetadados));
    c.ligar({valor, exigirTabela(conexao, tabela), campo});
    c.executar();
}

std::vector<DefinicaoIndice> MotorSqlite::indices(const QString& tabela) {
    Conexao& conexao = exigirConexao();
    const QString nome = exigirTabela(conexao, tabela);
    std::vector<DefinicaoIndice> lista;
    {
        // Only the indexes made by CREATE INDEX: the ones SQLite makes for keys come with the table.
        Comando c(conexao, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"));
        c.ligar(1, nome);
        Comando::Uso uso(c);
        while (c.proximo()) lista.push_back(DefinicaoIndice{c.texto(0), {}, {}, c.inteiro(1) != 0});
    }
    for (DefinicaoIndice& indice : lista) {
        // key = 1 keeps only the index's own columns and drops the rowid SQLite appends. seqno
        // gives their order in the index, and desc gives each direction.
        Comando c(conexao, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
        c.ligar(1, indice.nome);
        Comando::Uso uso(c);
        while (c.proximo()) {
            indice.campos << c.texto(0);
            indice.descendente.push_back(c.inteiro(1) != 0);
        }
    }
    return lista;
}

void MotorSqlite::criarIndice(const QString& tabela, const DefinicaoIndice& indice) {
    Conexao& conexao = exigirConexao();
    QStringList campos;
    // descendente needs an entry for each field; at() throws std::out_of_range when it is shorter.
    for (qsizetype i = 0; i < indice.campos.size(); ++i)
        campos << identificador(indice.campos[i]) +
                      (indice.descendente.at(size_t(i)) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // Example: unico true, name ix, fields {Nome} with descendente {false} gives CREATE UNIQUE
    // INDEX ix ON Alunos (Nome ASC). The names pass through identificador, and the table name is
    // its stored spelling.
    conexao.executar(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(indice.unico ? QStringLiteral("UNIQUE ") : QString(), identificador(indice.nome),
                              identificador(exigirTabela(conexao, tabela)), campos.join(QStringLiteral(", "))));
}

}  // namespace painel
