// The catalogue of a server schema: tables and columns from the server's own catalogue, stored in
// lower case; the names as written, the old engine's types, AllowZeroLength and the counters in
// the schema's metadata table.
#include "data/postgres/catalogo_pg.h"

#include "data/esquema.h"
#include "data/postgres/conexao_pg.h"
#include "platform/erro.h"

namespace painel {

namespace {

// Both helpers always throw, so callers write them as the last step of a refused path.
[[noreturn]] void tabelaDoSistemaRecusada(const QString& tabela) {
    throw Erro(erros::OperacaoNaoSuportada, QStringLiteral("Operação não suportada na tabela de sistema '%1'.").arg(tabela));
}
[[noreturn]] void campoJaExiste(const QString& campo) {
    throw Erro(erros::CampoJaExiste, QStringLiteral("O campo '%1' já existe.").arg(campo));
}

// The counter of a field, moved by every insert into its table: a row inserted with its own
// number moves it past that number, a row without one gets the next. One function per schema;
// the schema is the table's at run time, so a schema renamed by a restore keeps working.
const char* funcaoContador = R"(
CREATE FUNCTION painel_contador() RETURNS trigger LANGUAGE plpgsql AS $corpo$
DECLARE
  proprio bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;
  numero bigint;
BEGIN
  EXECUTE format('UPDATE %I.painel_campos SET contador = greatest(contador + $1, $2) '
                 'WHERE tabela = $3 AND campo = $4 RETURNING contador', TG_TABLE_SCHEMA)
    INTO numero USING CASE WHEN proprio IS NULL THEN 1 ELSE 0 END, coalesce(proprio, 0), TG_TABLE_NAME, TG_ARGV[0];
  IF proprio IS NULL THEN
    NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], numero));
  END IF;
  RETURN NEW;
END
$corpo$)";

// The tipoDeclarado call runs for its checks alone and its result is dropped. The server type
// loses the old width: BYTE, BIT and SHORT share smallint; CURRENCY is a bigint of
// ten-thousandths; Data, Texto and Memorando all become text. Only the metadata row keeps the real
// type and length.
QString tipoNoServidor(const DefinicaoCampo& campo) {
    tipoDeclarado(campo);  // refuses what the old engine refused (a counter that is not a long)
    switch (campo.tipo) {
    case TipoCampo::Booleano:
    case TipoCampo::Byte:
    case TipoCampo::Inteiro:
        return QStringLiteral("smallint");
    case TipoCampo::Longo:
        return QStringLiteral("integer");
    case TipoCampo::Moeda:
        return QStringLiteral("bigint");
    case TipoCampo::Simples:  // a double written into a SINGLE field keeps every digit, as in a file
    case TipoCampo::Duplo:
        return QStringLiteral("double precision");
    case TipoCampo::Binario:
        return QStringLiteral("bytea");
    case TipoCampo::Data:
    case TipoCampo::Texto:
    case TipoCampo::Memorando:
        break;
    }
    return QStringLiteral("text");
}

// A column no program of ours made (no metadata row): its field by the server's type.
DefinicaoCampo campoDoTipoDoServidor(const QString& nome, const QString& tipo) {
    // format_type spells types as the server does, for example 'character varying(40)'. A bigint
    // column reads as a 4-byte LONG, the same as integer.
    if (tipo == QLatin1String("smallint")) return DefinicaoCampo{nome, TipoCampo::Inteiro, 2};
    if (tipo == QLatin1String("integer") || tipo == QLatin1String("bigint")) return DefinicaoCampo{nome, TipoCampo::Longo, 4};
    if (tipo == QLatin1String("real")) return DefinicaoCampo{nome, TipoCampo::Simples, 4};
    if (tipo == QLatin1String("double precision") || tipo.startsWith(QLatin1String("numeric")))
        return DefinicaoCampo{nome, TipoCampo::Duplo, 8};
    if (tipo == QLatin1String("boolean")) return DefinicaoCampo{nome, TipoCampo::Booleano, 1};
    if (tipo == QLatin1String("bytea")) return DefinicaoCampo{nome, TipoCampo::Binario, 0};
    // mid(18) skips the 18 characters of 'character varying(' and chopped(1) drops the ')', so
    // 'character varying(40)' gives 40.
    if (tipo.startsWith(QLatin1String("character varying("))) return DefinicaoCampo{nome, TipoCampo::Texto, tipo.mid(18).chopped(1).toInt()};
    // Everything else becomes a Memorando, including text, timestamps, varchar with no length and
    // unknown types.
    return DefinicaoCampo{nome, TipoCampo::Memorando, 0};
}

// Writes one metadata row keyed by the physical table and column names, beside the names as
// written. permite_vazio is true only for a text field that allows empty values. The counter
// starts at 0 for an auto-increment field and stays NULL for any other. An existing row for the
// same key fails the INSERT on the primary key.
void gravarMetadados(ConexaoPg& conexao, const QString& fisica, const QString& nomeTabela, const DefinicaoCampo& campo) {
    conexao.executar(QStringLiteral("INSERT INTO painel_campos (tabela, campo, nome_tabela, nome_campo, tipo, tamanho, "
                                    "atributos, permite_vazio, contador) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {fisica, nomeFisico(campo.nome), nomeTabela, campo.nome, int(campo.tipo), campo.tamanho,
                      campo.atributos, campoDeTexto(campo.tipo) && campo.permiteVazio ? QStringLiteral("true") : QStringLiteral("false"),
                      campo.atributos & AtributoAutoIncremento ? Valor(0) : Valor()});
}

// The trigger that numbers a counter field; named by the field's position, so that long names
// never meet the server's limit on names.
void instalarContador(ConexaoPg& conexao, const QString& fisica, const QString& campo, int posicao) {
    // The physical column name is passed as the trigger's argument, so the function reads NEW's
    // field and the metadata row by that name. Example with the counter at 7: a row inserted
    // without a number gets greatest(7 + 1, 0) = 8; a row with 20 moves the counter to 20; a row
    // with 3 keeps its 3 and leaves the counter at 7.
    conexao.executar(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION "
                                    "painel_contador(%3)")
                         .arg(identificador(QStringLiteral("painel_contador_%1").arg(posicao)), identificador(fisica),
                              literal(nomeFisico(campo))));
}

// The server keeps names of at most 63 bytes and would cut a longer one short without a word.
void exigirNomeDoServidor(const QString& nome) {
    // The limit applies to the physical form counted in UTF-8 bytes, so 32 two-byte letters (64
    // bytes) fail even though they are only 32 characters. A NUL anywhere in the name is refused
    // as well.
    if (nomeFisico(nome).toUtf8().size() > 63 || nome.contains(QChar(0)))
        throw Erro(erros::NomeInvalido,
                   QStringLiteral("'%1' não é um nome válido no servidor de banco de dados (no máximo 63 bytes).").arg(nome));
}

// Compares without letter case and returns the first match. The pointer points into def and is
// valid only while def lives.
const DefinicaoCampo* acharCampo(const DefinicaoTabela& def, const QString& nome) {
    for (const auto& c : def.campos)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

}  // namespace

// Inside the comma expression, exigirAberta runs before emTransacao, so a closed connection fails
// before anything is asked. Inside an open transaction a savepoint opens the inner scope. Deeper
// levels reuse the same name, and the server then addresses the most recent savepoint of that
// name, so each level undoes or releases only its own work.
TransacaoPg::TransacaoPg(ConexaoPg& conexao) : conexao_(conexao), aninhada_((conexao.exigirAberta(), conexao.emTransacao())) {
    if (aninhada_)
        conexao_.executarTexto(QStringLiteral("SAVEPOINT painel_interna"));
    else
        conexao_.iniciarEscrita();
}

// Leaving the scope without confirmar rolls back. A nested scope goes back to its savepoint and
// releases it; an outer scope rolls back the whole transaction. On a closed connection nothing is
// sent.
TransacaoPg::~TransacaoPg() {
    if (!ativa_ || !conexao_.aberta()) return;
    try {
        // The catch keeps an error from leaving a destructor, which would end the program during
        // unwinding.
        conexao_.executarTexto(aninhada_ ? QStringLiteral("ROLLBACK TO painel_interna; RELEASE painel_interna")
                                         : QStringLiteral("ROLLBACK"));
    } catch (const Erro&) {
        // A lost connection has rolled back on the server already.
    }
}

// If the COMMIT or RELEASE throws, ativa_ stays set, so the destructor still tries the rollback.
void TransacaoPg::confirmar() {
    conexao_.executarTexto(aninhada_ ? QStringLiteral("RELEASE painel_interna") : QStringLiteral("COMMIT"));
    ativa_ = false;
}

void criarCatalogo(ConexaoPg& conexao) {
    // Neither statement says IF NOT EXISTS or OR REPLACE, so on a schema that already has the
    // table or the function, this fails.
    conexao.executarTexto(QStringLiteral(
        "CREATE TABLE painel_campos (tabela text NOT NULL, campo text NOT NULL, nome_tabela text NOT NULL, "
        "nome_campo text NOT NULL, tipo integer NOT NULL, tamanho integer NOT NULL, atributos integer NOT NULL, "
        "permite_vazio boolean NOT NULL, contador bigint, PRIMARY KEY (tabela, campo))"));
    conexao.executarTexto(QString::fromUtf8(funcaoContador));
}

std::optional<QString> tabelaFisica(ConexaoPg& conexao, const QString& nome) {
    // Looks only in the current schema and only at ordinary and partitioned tables (relkind r and
    // p), so views and other schemas' tables are not found. It returns the stored relname, not the
    // name as written.
    ResultadoPg r = conexao.executar(QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = "
                                                    "quote_ident(current_schema())::regnamespace AND relkind IN ('r', 'p') AND relname = ?"),
                                     {nomeFisico(nome)});
    if (r.linhas() == 0) return std::nullopt;
    return r.texto(0, 0);
}

QString exigirTabelaFisica(ConexaoPg& conexao, const QString& nome) {
    auto fisica = tabelaFisica(conexao, nome);
    if (!fisica) tabelaNaoEncontrada(nome);
    return *fisica;
}

std::optional<TabelaPg> lerTabelaPg(ConexaoPg& conexao, const QString& nome) {
    // One question for the table, its columns and what the metadata keeps of them: every record set
    // and every definition asks it.
    const QString fisica = nomeFisico(nome);
    // ?1 is bound once and used three times. Result columns: 0 the physical name, 1 the server
    // type, 2 NOT NULL, 3 to 7 the metadata row (all NULL when there is none), and 8 the table's
    // name as written. Column 8 is taken from any of its metadata rows via min and repeated on
    // every result row.
    ResultadoPg r = conexao.executar(
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, m.nome_campo, m.tipo, "
                       "m.tamanho, m.atributos, m.permite_vazio, (SELECT min(nome_tabela) FROM painel_campos WHERE tabela = ?1) "
                       "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                       "LEFT JOIN painel_campos m ON m.tabela = ?1 AND m.campo = a.attname "
                       "WHERE c.relnamespace = quote_ident(current_schema())::regnamespace AND c.relname = ?1 "
                       "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
        {fisica});
    // No rows means the table is not in this schema, or it has no columns at all; both read as
    // absent.
    if (r.linhas() == 0) return std::nullopt;
    TabelaPg t;
    t.fisica = fisica;
    // With no metadata row for any column, the name is the server's physical name.
    t.definicao.nome = !r.nulo(0, 8) ? r.texto(0, 8) : fisica;
    t.definicao.sistema = tabelaDoSistema(fisica);
    for (int i = 0; i < r.linhas(); ++i) {
        // The row-key column is not a field; it only marks the table as having one.
        if (r.texto(i, 0) == ColunaLinha) {
            t.temLinha = true;
            continue;
        }
        DefinicaoCampo campo;
        // With no metadata row, the field comes from the server type, and its attributes and
        // AllowZeroLength keep DefinicaoCampo's defaults.
        if (r.nulo(i, 3)) {
            campo = campoDoTipoDoServidor(r.texto(i, 0), r.texto(i, 1));
        } else {
            campo.nome = r.texto(i, 3);
            // gravarMetadados stores the type as its integer value, so it casts straight back.
            campo.tipo = TipoCampo(r.inteiro(i, 4));
            campo.tamanho = int(r.inteiro(i, 5));
            campo.atributos = int(r.inteiro(i, 6));
            // The server sends booleans in text form as 't' or 'f', so only 't' means true.
            campo.permiteVazio = r.texto(i, 7) == QLatin1String("t");
        }
        campo.obrigatorio = r.texto(i, 2) == QLatin1String("t");
        t.definicao.campos.push_back(campo);
    }
    return t;
}

TabelaPg exigirTabelaPg(ConexaoPg& conexao, const QString& nome) {
    auto t = lerTabelaPg(conexao, nome);
    if (!t) tabelaNaoEncontrada(nome);
    return std::move(*t);
}

std::vector<DefinicaoTabela> lerDefinicoesPg(ConexaoPg& conexao) {
    ResultadoPg r = conexao.executar(QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = "
                                                    "quote_ident(current_schema())::regnamespace AND relkind IN ('r', 'p') ORDER BY oid"));
    std::vector<DefinicaoTabela> definicoes;
    // Each table costs one more question after the list, so N tables take N + 1 round trips.
    for (int i = 0; i < r.linhas(); ++i) definicoes.push_back(exigirTabelaPg(conexao, r.texto(i, 0)).definicao);
    return definicoes;
}

void criarTabelaPg(ConexaoPg& conexao, const DefinicaoTabela& definicao) {
    // All names are checked before the transaction opens, so a bad name costs no round trip.
    if (tabelaDoSistema(definicao.nome)) tabelaDoSistemaRecusada(definicao.nome);
    exigirNomeDoServidor(definicao.nome);
    for (const DefinicaoCampo& campo : definicao.campos) exigirNomeDoServidor(campo.nome);
    const QString fisica = nomeFisico(definicao.nome);
    QStringList colunas;
    for (size_t i = 0; i < definicao.campos.size(); ++i) {
        const DefinicaoCampo& campo = definicao.campos[i];
        // Duplicate field names are found without letter case. A field whose physical name equals
        // ColunaLinha is refused, because that column is added last.
        for (size_t j = 0; j < i; ++j)
            if (definicao.campos[j].nome.compare(campo.nome, Qt::CaseInsensitive) == 0) campoJaExiste(campo.nome);
        if (nomeFisico(campo.nome) == ColunaLinha) campoJaExiste(campo.nome);
        colunas << identificador(nomeFisico(campo.nome)) + QLatin1Char(' ') + tipoNoServidor(campo) +
                       (campo.obrigatorio ? QStringLiteral(" NOT NULL") : QString());
    }
    // GENERATED BY DEFAULT still accepts an explicit key, unlike ALWAYS.
    colunas << ColunaLinha + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    TransacaoPg transacao(conexao);
    // The existence check runs inside the transaction, so the table, its metadata rows and its
    // triggers are made together or not at all.
    if (tabelaFisica(conexao, definicao.nome))
        throw Erro(erros::TabelaJaExiste, QStringLiteral("A tabela '%1' já existe.").arg(definicao.nome));
    conexao.executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(identificador(fisica), colunas.join(QStringLiteral(", "))));
    for (size_t i = 0; i < definicao.campos.size(); ++i) {
        const DefinicaoCampo& campo = definicao.campos[i];
        gravarMetadados(conexao, fisica, definicao.nome, campo);
        // Trigger names use the field's 1-based position, so the third field gets
        // painel_contador_3.
        if (campo.atributos & AtributoAutoIncremento) instalarContador(conexao, fisica, campo.nome, int(i) + 1);
    }
    transacao.confirmar();
}

void permitirVazioPg(ConexaoPg& conexao, const QString& tabela, const QString& campo, bool permite) {
    // The table is read outside any transaction; only the write below opens one.
    const TabelaPg t = exigirTabelaPg(conexao, tabela);
    const QString& fisica = t.fisica;
    const DefinicaoTabela& def = t.definicao;
    if (def.sistema) tabelaDoSistemaRecusada(fisica);
    const DefinicaoCampo* f = acharCampo(def, campo);
    if (!f) throw Erro(erros::CampoNaoEncontrado, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(campo));
    if (!campoDeTexto(f->tipo))
        throw Erro(erros::TipoCampoInvalido,
                   QStringLiteral("A propriedade AllowZeroLength só vale para campos de texto ('%1').").arg(f->nome));
    if (f->permiteVazio == permite) return;  // the start-up sets it on every field at every start
    TransacaoPg transacao(conexao);
    // RETURNING 1 shows whether a metadata row existed. Without one, a full row is written with
    // the field as read from the server type, carrying the new setting.
    ResultadoPg r = conexao.executar(
        QStringLiteral("UPDATE painel_campos SET permite_vazio = ? WHERE tabela = ? AND campo = ? RETURNING 1"),
        {permite ? QStringLiteral("true") : QStringLiteral("false"), fisica, nomeFisico(f->nome)});
    if (r.linhas() == 0) {  // a column some other program made
        DefinicaoCampo comPermissao = *f;
        comPermissao.permiteVazio = permite;
        gravarMetadados(conexao, fisica, def.nome, comPermissao);
    }
    transacao.confirmar();
}

void acrescentarCampoPg(ConexaoPg& conexao, const QString& tabela, const DefinicaoCampo& campo) {
    // The type and name checks need no server and run before the transaction. The table is read
    // inside it, so the column, its metadata and any counter come or go together.
    const QString tipo = tipoNoServidor(campo);
    exigirNomeDoServidor(campo.nome);
    TransacaoPg transacao(conexao);
    const TabelaPg t = exigirTabelaPg(conexao, tabela);
    const QString& fisica = t.fisica;
    const DefinicaoTabela& def = t.definicao;
    if (def.sistema) tabelaDoSistemaRecusada(fisica);
    // A name already in use, in any letter case, or the key column's own name, is refused.
    if (acharCampo(def, campo.nome) || nomeFisico(campo.nome) == ColunaLinha) campoJaExiste(campo.nome);
    const QString coluna = identificador(nomeFisico(campo.nome));
    conexao.executar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(identificador(fisica), coluna, tipo));
    gravarMetadados(conexao, fisica, def.nome, campo);
    if (campo.atributos & AtributoAutoIncremento) {
        // The existing rows are numbered 1..n in stored order, and the counter goes on from n.
        ResultadoPg n = conexao.executar(
            QStringLiteral("WITH ordem AS (SELECT %3 AS linha, row_number() OVER (ORDER BY %3) AS n FROM %1), "
                           "numeradas AS (UPDATE %1 SET %2 = ordem.n FROM ordem WHERE %1.%3 = ordem.linha RETURNING 1) "
                           "SELECT count(*) FROM numeradas")
                .arg(identificador(fisica), coluna, ColunaLinha));
        conexao.executar(QStringLiteral("UPDATE painel_campos SET contador = ? WHERE tabela = ? AND campo = ?"),
                         {n.inteiro(0, 0), fisica, nomeFisico(campo.nome)});
        // The new field's 1-based position comes after the existing fields, which follows the
        // numbering criarTabelaPg uses.
        instalarContador(conexao, fisica, campo.nome, int(def.campos.size()) + 1);
    }
    transacao.confirmar();
}

void ajustarNumeracao(ConexaoPg& conexao, const QString& fisica) {
    // Sets the key column's sequence to one past the largest stored key, or to 1 for an empty
    // table. The false flag makes that value the next one handed out rather than one already used.
    // Keys up to 41 give a next key of 42.
    conexao.executar(QStringLiteral("SELECT setval(pg_get_serial_sequence(quote_ident(?), ?), "
                                    "coalesce((SELECT max(%1) FROM %2), 0) + 1, false)")
                         .arg(ColunaLinha, identificador(fisica)),
                     {fisica, ColunaLinha});
}

}  // namespace painel
