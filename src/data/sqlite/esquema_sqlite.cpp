// The catalogue of a database file: tables and declared types from SQLite's own schema, the
// rest (AllowZeroLength, counters) from the metadata table of ours.
#include "data/sqlite/esquema_sqlite.h"

#include "data/sqlite/conexao.h"
#include "platform/erro.h"

namespace painel {

// sqlite_schema is answered without a query because SQLite's catalogue has no row for itself. Any
// other name goes through the NOCASE lookup and comes back in its stored spelling, so "ALUNOS"
// returns "Alunos". Uso resets the statement on both return paths.
std::optional<QString> nomeDaTabela(Conexao& conexao, const QString& nome) {
    if (nome.compare(QLatin1String("sqlite_schema"), Qt::CaseInsensitive) == 0) return QStringLiteral("sqlite_schema");
    Comando c(conexao, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    c.ligar(1, nome);
    Comando::Uso uso(c);
    if (!c.proximo()) return std::nullopt;
    return c.texto(0);
}

QString exigirTabela(Conexao& conexao, const QString& nome) {
    auto real = nomeDaTabela(conexao, nome);
    if (!real) tabelaNaoEncontrada(nome);
    return *real;
}

// The schema name is quoted through identificador and the metadata table's name is bound, compared
// exactly and not without case. Any matching row makes the answer true.
bool existeMetadados(Conexao& conexao, const QString& esquema) {
    Comando c(conexao, QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' AND name = ?")
                           .arg(identificador(esquema)));
    c.ligar(1, TabelaMetadados);
    Comando::Uso uso(c);
    return c.proximo();
}

void criarMetadados(Conexao& conexao, const QString& esquema) {
    // IF NOT EXISTS makes a second call on the same schema do nothing. The NOCASE primary key
    // allows one row per field whatever its letter case. A NULL contador marks a field without a
    // counter, which is what the counter readers and writers filter on.
    conexao.executar(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (tabela TEXT NOT NULL COLLATE NOCASE, "
                                    "campo TEXT NOT NULL COLLATE NOCASE, permite_vazio INTEGER NOT NULL DEFAULT 0, "
                                    "contador INTEGER, PRIMARY KEY (tabela, campo))")
                         .arg(identificador(esquema), TabelaMetadados));
}

DefinicaoTabela lerDefinicao(Conexao& conexao, const QString& nomeArmazenado) {
    DefinicaoTabela def;
    def.nome = nomeArmazenado;
    def.sistema = tabelaDoSistema(nomeArmazenado);

    Comando colunas(conexao, QStringLiteral("SELECT name, type, pk, (SELECT count(*) FROM pragma_table_info(?1) "
                                            "WHERE pk > 0), \"notnull\" FROM pragma_table_info(?1) ORDER BY cid"));
    colunas.ligar(1, nomeArmazenado);
    {
        Comando::Uso uso(colunas);
        while (colunas.proximo()) {
            const QString tipo = colunas.texto(1);
            // INTEGER PRIMARY KEY names the rowid itself, which SQLite numbers.
            const bool chaveDeLinha = colunas.inteiro(2) == 1 && colunas.inteiro(3) == 1 &&
                                      tipo.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            def.campos.push_back(campoDeTipoDeclarado(colunas.texto(0), tipo, chaveDeLinha));
            def.campos.back().obrigatorio = colunas.inteiro(4) != 0;
        }
    }
    if (def.campos.empty()) tabelaNaoEncontrada(nomeArmazenado);

    if (existeMetadados(conexao)) {
        Comando vazios(conexao, QStringLiteral("SELECT campo FROM %1 WHERE tabela = ? AND permite_vazio <> 0").arg(TabelaMetadados));
        vazios.ligar(1, nomeArmazenado);
        Comando::Uso uso(vazios);
        while (vazios.proximo()) {
            const QString campo = vazios.texto(0);
            for (auto& f : def.campos)
                if (campoDeTexto(f.tipo) && f.nome.compare(campo, Qt::CaseInsensitive) == 0) f.permiteVazio = true;
        }
    }
    return def;
}

QString sqlGatilhoContador(const QString& esquema, const QString& tabela, const QString& campo) {
    const QString t = identificador(tabela), f = identificador(campo);
    // The counter row is found through literals, not bound values, because the text becomes
    // trigger code. Worked example with the counter at 5: an insert with NULL gives max(5+1, 0) =
    // 6 and the new row gets 6; an insert with 10 gives max(5+0, 10) = 10 and the row keeps its
    // 10; an insert with 3 leaves the counter at max(5, 3) = 5.
    const QString chave = QStringLiteral("tabela = %1 AND campo = %2").arg(literal(tabela), literal(campo));
    // A row inserted with its own number moves the counter past it, as the old engine did.
    return QStringLiteral(
               "CREATE TRIGGER %1.%2 AFTER INSERT ON %3 FOR EACH ROW BEGIN "
               "UPDATE %4 SET contador = max(contador + (NEW.%5 IS NULL), coalesce(CAST(NEW.%5 AS INTEGER), 0)) "
               "WHERE %6; "
               "UPDATE %3 SET %5 = (SELECT contador FROM %4 WHERE %6) WHERE rowid = NEW.rowid AND NEW.%5 IS NULL; "
               "END")
        .arg(identificador(esquema), identificador(QStringLiteral("painel_contador_%1_%2").arg(tabela, campo)), t,
             TabelaMetadados, f, chave);
}

}  // namespace painel
