// Changes to table definitions: new tables, AllowZeroLength, appended fields.
#include "data/sqlite/motor_sqlite.h"
#include "data/sqlite/conexao.h"
#include "data/sqlite/esquema_sqlite.h"
#include "platform/erro.h"

#include <algorithm>
#include <sqlite3.h>

namespace painel {

namespace {

[[noreturn]] void tabelaDoSistemaRecusada(const QString& tabela) {
    throw Erro(erros::OperacaoNaoSuportada,
               QStringLiteral("Operação não suportada na tabela de sistema '%1'.").arg(tabela));
}

[[noreturn]] void campoJaExiste(const QString& campo) {
    throw Erro(erros::CampoJaExiste, QStringLiteral("O campo '%1' já existe.").arg(campo));
}

// Names match case-insensitively, the same rule criarTabela uses for duplicates. The pointer
// points into def and is valid only while def lives.
const DefinicaoCampo* acharCampo(const DefinicaoTabela& def, const QString& nome) {
    for (const auto& c : def.campos)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void gravarPermiteVazio(Conexao& conexao, const QString& tabela, const QString& campo, bool permite) {
    criarMetadados(conexao);
    // Upserts one metadata row per (tabela, campo), so repeated calls overwrite permite_vazio
    // instead of adding rows.
    Comando c(conexao, QStringLiteral("INSERT INTO %1 (tabela, campo, permite_vazio) VALUES (?, ?, ?) "
                                      "ON CONFLICT (tabela, campo) DO UPDATE SET permite_vazio = excluded.permite_vazio")
                           .arg(TabelaMetadados));
    // The flag is stored as 0 or 1.
    c.ligar({tabela, campo, qint64(permite ? 1 : 0)});
    c.executar();
}

// The counter starts at `inicial`; the trigger gives every row inserted later the next number.
void instalarContador(Conexao& conexao, const QString& tabela, const QString& campo, qint64 inicial) {
    criarMetadados(conexao);
    // This shares the metadata row with permite_vazio. The conflict clause replaces only the
    // counter, so an existing row keeps its other column.
    Comando c(conexao, QStringLiteral("INSERT INTO %1 (tabela, campo, contador) VALUES (?, ?, ?) "
                                      "ON CONFLICT (tabela, campo) DO UPDATE SET contador = excluded.contador")
                           .arg(TabelaMetadados));
    c.ligar({tabela, campo, inicial});
    c.executar();
    // The trigger is installed only after the counter row holds its starting value.
    conexao.executar(sqlGatilhoContador(QStringLiteral("main"), tabela, campo));
}

// Position (1-based) of a rowid among the table's rowids in stored order; used once per row while
// an auto-increment field numbers the existing rows, so it does not depend on SQLite's visit order.
void posicaoDaLinha(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    // The sorted rowid vector arrives as the function's user data, set by FuncaoPosicao, and must
    // outlive every call.
    const auto* linhas = static_cast<const std::vector<sqlite3_int64>*>(sqlite3_user_data(contexto));
    const sqlite3_int64 linha = sqlite3_value_int64(argumentos[0]);
    // Every rowid of the table was collected, so lower_bound lands on the rowid itself. Example:
    // with rowids {3, 7, 20}, rowid 7 sits at index 1 and gets 2.
    const auto it = std::lower_bound(linhas->begin(), linhas->end(), linha);
    sqlite3_result_int64(contexto, sqlite3_int64(it - linhas->begin()) + 1);
}

// Registers posicaoDaLinha under the SQL name painel_posicao for the object's lifetime. The
// destructor removes it by registering a null function, so SQLite never keeps a pointer to the
// vector past this scope.
class FuncaoPosicao {
public:
    FuncaoPosicao(Conexao& conexao, const std::vector<sqlite3_int64>& linhas) : conexao_(conexao) {
        // SQLITE_DETERMINISTIC holds because the result depends only on the argument and the fixed
        // vector. The const_cast is needed because user data is void*; posicaoDaLinha only reads
        // it.
        const int rc = sqlite3_create_function_v2(conexao.db(), nome, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  const_cast<std::vector<sqlite3_int64>*>(&linhas), posicaoDaLinha,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) conexao.falhar(rc);
    }
    ~FuncaoPosicao() {
        // The return code is ignored because a destructor must not throw.
        sqlite3_create_function_v2(conexao_.db(), nome, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    FuncaoPosicao(const FuncaoPosicao&) = delete;
    FuncaoPosicao& operator=(const FuncaoPosicao&) = delete;
    static constexpr const char* nome = "painel_posicao";

private:
    Conexao& conexao_;
};

// Fills a new auto-increment column with 1 to n in rowid order and returns n, the value the
// counter continues from.
qint64 numerarLinhas(Conexao& conexao, const QString& tabela, const QString& campo) {
    const QString t = identificador(tabela), f = identificador(campo);
    {
        // Rowids without gaps (the usual case) number themselves: no pass to collect them.
        Comando resumo(conexao, QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(rowid) FROM %1), "
                                               "(SELECT max(rowid) FROM %1)").arg(t));
        Comando::Uso uso(resumo);
        resumo.proximo();
        const qint64 quantas = resumo.inteiro(0), primeira = resumo.inteiro(1), ultima = resumo.inteiro(2);
        // An empty table needs no numbering, and its counter starts at 0.
        if (quantas == 0) return 0;
        // Example: 5 rows with rowids 10 to 14 give 14 - 10 + 1 == 5, so "rowid - 9" numbers them
        // 1 to 5.
        if (ultima - primeira + 1 == quantas) {
            Comando numerar(conexao, QStringLiteral("UPDATE %1 SET %2 = rowid - ?").arg(t, f));
            numerar.ligar(1, primeira - 1);
            numerar.executar();
            return quantas;
        }
    }
    // With gaps, the rowids are collected in ascending order, which the lower_bound in
    // posicaoDaLinha requires.
    std::vector<sqlite3_int64> linhas;
    {
        Comando c(conexao, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(t));
        Comando::Uso uso(c);
        while (c.proximo()) linhas.push_back(c.inteiro(0));
    }
    // The function is registered only for the UPDATE below and is removed when funcao leaves scope
    // at return.
    FuncaoPosicao funcao(conexao, linhas);
    conexao.executar(QStringLiteral("UPDATE %1 SET %2 = %3(rowid)").arg(t, f, QLatin1String(FuncaoPosicao::nome)));
    return qint64(linhas.size());
}

}  // namespace

void MotorSqlite::criarTabela(const DefinicaoTabela& definicao) {
    Conexao& conexao = exigirConexao();
    // System tables are refused before any check or change.
    if (tabelaDoSistema(definicao.nome)) tabelaDoSistemaRecusada(definicao.nome);
    QStringList colunas;
    for (size_t i = 0; i < definicao.campos.size(); ++i) {
        const DefinicaoCampo& campo = definicao.campos[i];
        // The duplicate check runs before any SQL, comparing names without case, so "Nome" and
        // "NOME" clash.
        for (size_t j = 0; j < i; ++j)
            if (definicao.campos[j].nome.compare(campo.nome, Qt::CaseInsensitive) == 0) campoJaExiste(campo.nome);
        colunas << identificador(campo.nome) + QLatin1Char(' ') + tipoDeclarado(campo) +
                       (campo.obrigatorio ? QStringLiteral(" NOT NULL") : QString());
    }
    // The existence check, CREATE TABLE and the metadata rows share one transaction, so a failure
    // leaves neither the table nor its metadata. TransacaoInterna becomes a savepoint when a
    // transaction is already open.
    TransacaoInterna transacao(conexao);
    if (nomeDaTabela(conexao, definicao.nome))
        throw Erro(erros::TabelaJaExiste, QStringLiteral("A tabela '%1' já existe.").arg(definicao.nome));
    conexao.executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(identificador(definicao.nome), colunas.join(QStringLiteral(", "))));
    for (const DefinicaoCampo& campo : definicao.campos) {
        // Only text fields that allow empty strings get a metadata row here. Counters start at 0
        // because the new table has no rows.
        if (campoDeTexto(campo.tipo) && campo.permiteVazio) gravarPermiteVazio(conexao, definicao.nome, campo.nome, true);
        if (campo.atributos & AtributoAutoIncremento) instalarContador(conexao, definicao.nome, campo.nome, 0);
    }
    transacao.confirmar();
}

void MotorSqlite::permitirVazio(const QString& tabela, const QString& campo, bool permite) {
    Conexao& conexao = exigirConexao();
    const QString nome = exigirTabela(conexao, tabela);
    if (tabelaDoSistema(nome)) tabelaDoSistemaRecusada(nome);
    // The stored definition supplies the field's own spelling. The metadata is written under
    // f->nome, not under the caller's case.
    const DefinicaoTabela def = lerDefinicao(conexao, nome);
    const DefinicaoCampo* f = acharCampo(def, campo);
    if (!f) throw Erro(erros::CampoNaoEncontrado, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(campo));
    if (!campoDeTexto(f->tipo))
        throw Erro(erros::TipoCampoInvalido,
                   QStringLiteral("A propriedade AllowZeroLength só vale para campos de texto ('%1').").arg(f->nome));
    // Start-up sets it on every field at every start: only a real change costs a write.
    if (f->permiteVazio == permite) return;
    // The write gets its own transaction only when the value actually changes.
    TransacaoInterna transacao(conexao);
    gravarPermiteVazio(conexao, nome, f->nome, permite);
    transacao.confirmar();
}

void MotorSqlite::acrescentarCampo(const QString& tabela, const DefinicaoCampo& campo) {
    Conexao& conexao = exigirConexao();
    const QString declarado = tipoDeclarado(campo);
    // Unlike permitirVazio, the table lookup and the duplicate check run inside the transaction,
    // together with the ALTER, the numbering and the counter.
    TransacaoInterna transacao(conexao);
    const QString nome = exigirTabela(conexao, tabela);
    if (tabelaDoSistema(nome)) tabelaDoSistemaRecusada(nome);
    if (acharCampo(lerDefinicao(conexao, nome), campo.nome)) campoJaExiste(campo.nome);

    conexao.executar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(identificador(nome), identificador(campo.nome), declarado));
    if (campoDeTexto(campo.tipo) && campo.permiteVazio) gravarPermiteVazio(conexao, nome, campo.nome, true);
    if (campo.atributos & AtributoAutoIncremento)
        instalarContador(conexao, nome, campo.nome, numerarLinhas(conexao, nome, campo.nome));
    transacao.confirmar();
}

}  // namespace painel
