#include "data/esquema.h"

#include "data/conexao.h"
#include "platform/erro.h"

#include <QRegularExpression>

namespace painel {

namespace {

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

const TipoAntigo* tipoAntigo(TipoCampo tipo) {
    for (const auto& t : tiposAntigos)
        if (t.tipo == tipo) return &t;
    return nullptr;
}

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
    if (campo.atributos & AtributoAutoIncremento) {
        if (campo.tipo != TipoCampo::Longo)
            throw Erro(erros::TipoCampoInvalido,
                       QStringLiteral("Só um campo inteiro longo pode ser numerado automaticamente ('%1').")
                           .arg(campo.nome));
        return QLatin1String(tipoContador);
    }
    if (campo.tipo == TipoCampo::Texto)
        return QStringLiteral("TEXT(%1)").arg(campo.tamanho > 0 ? campo.tamanho : tamanhoTextoPadrao);
    if (const TipoAntigo* t = tipoAntigo(campo.tipo)) return QLatin1String(t->declarado);
    throw Erro(erros::TipoCampoInvalido, QStringLiteral("Tipo de dados inválido no campo '%1'.").arg(campo.nome));
}

DefinicaoCampo campoDeTipoDeclarado(const QString& nome, const QString& declarado, bool chaveDeLinha) {
    const QString tipo = declarado.trimmed().toUpper();
    if (chaveDeLinha || tipo == QLatin1String(tipoContador)) return campoLongo(nome, AtributoAutoIncremento);
    for (const auto& t : tiposAntigos)
        if (tipo == QLatin1String(t.declarado)) return DefinicaoCampo{nome, t.tipo, t.tamanho, 0, false};

    // Declared types of other programs, read by SQLite's affinity rules.
    static const QRegularExpression comTamanho(QStringLiteral(R"(\(\s*(\d+)\s*(,\s*\d+\s*)?\)\s*$)"));
    if (tipo.contains(QLatin1String("INT"))) return campoLongo(nome, 0);
    if (tipo.contains(QLatin1String("CHAR")) || tipo.contains(QLatin1String("CLOB")) ||
        tipo.contains(QLatin1String("TEXT"))) {
        const auto m = comTamanho.match(tipo);
        if (m.hasMatch()) return DefinicaoCampo{nome, TipoCampo::Texto, m.captured(1).toInt(), 0, false};
        return DefinicaoCampo{nome, TipoCampo::Memorando, 0, 0, false};
    }
    if (tipo.isEmpty() || tipo.contains(QLatin1String("BLOB"))) return DefinicaoCampo{nome, TipoCampo::Binario, 0, 0, false};
    return DefinicaoCampo{nome, TipoCampo::Duplo, 8, 0, false};  // REAL and NUMERIC affinity
}

std::optional<QString> nomeDaTabela(Conexao& conexao, const QString& nome) {
    if (nome.compare(QLatin1String("sqlite_schema"), Qt::CaseInsensitive) == 0) return QStringLiteral("sqlite_schema");
    Comando c(conexao, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    c.ligar(1, nome);
    Comando::Uso uso(c);
    if (!c.proximo()) return std::nullopt;
    return c.texto(0);
}

void tabelaNaoEncontrada(const QString& nome) {
    throw Erro(erros::TabelaNaoEncontrada, QStringLiteral("Tabela ou consulta de entrada '%1' não encontrada.").arg(nome));
}

QString exigirTabela(Conexao& conexao, const QString& nome) {
    auto real = nomeDaTabela(conexao, nome);
    if (!real) tabelaNaoEncontrada(nome);
    return *real;
}

bool existeMetadados(Conexao& conexao, const QString& esquema) {
    Comando c(conexao, QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' AND name = ?")
                           .arg(identificador(esquema)));
    c.ligar(1, TabelaMetadados);
    Comando::Uso uso(c);
    return c.proximo();
}

void criarMetadados(Conexao& conexao, const QString& esquema) {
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
