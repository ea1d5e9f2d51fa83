/*
 * Keeps the process-wide choice of database server and maps installation file paths to PostgreSQL
 * schemas and back. It lists, drops and renames those schemas through ConexaoPg. definirServidor
 * stores the setting after refusing a URI that carries a password, and servidorAtual and
 * conferirServidor read it; every other function takes the server as an argument instead. Every
 * path-to-schema mapping goes through esquemaDoCaminho. It normalises separators, requires the
 * path to lie strictly below the base and lowercases the rest; esquemaExigido turns a missing
 * schema into an error, and caminhoDoEsquema goes the other way when listing.
 */
#include "data/servidor.h"

#include "data/esquema.h"
#include "data/postgres/conexao_pg.h"
#include "platform/erro.h"

#include <QDir>

namespace painel {

namespace {

// The static is local to the function, so it is created on first use. It stays empty until
// definirServidor stores a value.
std::optional<ServidorDaInstalacao>& servidor() {
    static std::optional<ServidorDaInstalacao> s;
    return s;
}

// Separators as one kind and no doubled ones, so that "C:\A\\B" and "C:/A/B" compare equal.
QString normalizado(QString caminho) {
    // Every '/' becomes '\' first, so the loop only has to collapse one kind: "C:/A//B" becomes
    // "C:\A\\B", and the loop leaves "C:\A\B".
    caminho.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (caminho.contains(QLatin1String("\\\\"))) caminho.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return caminho;
}

}  // namespace

void definirServidor(std::optional<ServidorDaInstalacao> s) {
    // PAINEL.INI is read by every workstation and goes into every backup.
    if (s && uriComSenha(s->uri))
        throw Erro(erros::ServidorInacessivel,
                   QStringLiteral("O endereço do servidor de banco de dados no PAINEL.INI não pode conter a senha: "
                                  "guarde-a no arquivo de senhas do PostgreSQL (~/.pgpass) ou em PGPASSWORD."));
    // Passing an empty optional clears the setting and skips the password check.
    servidor() = std::move(s);
}
const std::optional<ServidorDaInstalacao>& servidorAtual() { return servidor(); }

void conferirServidor() {
    // The connection is built only for what its constructor does and is dropped at once, so
    // whatever it throws on an unreachable server reaches the caller. With no server set, nothing
    // happens.
    if (const auto& s = servidor()) ConexaoPg(s->uri, QStringLiteral("public"), s->uri);
}


QString esquemaExigido(const ServidorDaInstalacao& servidor, const QString& caminhoLogico) {
    const auto esquema = esquemaDoCaminho(servidor.caminhoBase, caminhoLogico);
    if (!esquema)
        throw Erro(erros::ArquivoBancoNaoEncontrado,
                   QStringLiteral("O arquivo '%1' não fica na pasta da instalação guardada no servidor.").arg(caminhoLogico));
    return *esquema;
}

QStringList bancosNoServidor(const ServidorDaInstalacao& servidor) {
    ConexaoPg conexao(servidor.uri, QStringLiteral("public"), servidor.uri);
    // Only schemas holding an ordinary table (relkind 'r') named painel_campos count as databases,
    // so other schemas on the same server are left out. ORDER BY gives the name order.
    ResultadoPg r = conexao.executar(QStringLiteral(
        "SELECT n.nspname FROM pg_namespace n WHERE EXISTS (SELECT 1 FROM pg_class c WHERE c.relnamespace = n.oid "
        "AND c.relname = 'painel_campos' AND c.relkind = 'r') ORDER BY n.nspname"));
    QStringList caminhos;
    // Each schema name is turned back into a path with caminhoDoEsquema, which keeps the schema's
    // lower case.
    for (int i = 0; i < r.linhas(); ++i) caminhos << caminhoDoEsquema(servidor.caminhoBase, r.texto(i, 0));
    return caminhos;
}

void excluirDoServidor(const ServidorDaInstalacao& servidor, const QString& caminhoLogico) {
    ConexaoPg conexao(servidor.uri, QStringLiteral("public"), caminhoLogico);
    // The schema name is quoted with identificador because it contains '/'. IF EXISTS makes a
    // missing database a no-op, and esquemaExigido throws before any SQL runs when the path lies
    // outside the base.
    conexao.executar(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(identificador(esquemaExigido(servidor, caminhoLogico))));
}

void renomearNoServidor(const ServidorDaInstalacao& servidor, const QString& de, const QString& para) {
    renomearNoServidor(servidor, {{de, para}});
}

void renomearNoServidor(const ServidorDaInstalacao& servidor, const std::vector<std::pair<QString, QString>>& renomes) {
    // An empty list returns without connecting to the server.
    if (renomes.empty()) return;
    ConexaoPg conexao(servidor.uri, QStringLiteral("public"), renomes.front().first);
    // BEGIN and COMMIT wrap every pair. If any step throws, COMMIT is never reached, so none of
    // the renames is committed.
    conexao.executarTexto(QStringLiteral("BEGIN"));
    for (const auto& [de, para] : renomes) {
        const QString destino = esquemaExigido(servidor, para);
        // PostgreSQL identifiers hold at most 63 bytes, so the UTF-8 length is checked rather than
        // the character count; a path with accented letters can pass 63 bytes with fewer
        // characters.
        if (destino.toUtf8().size() > 63)
            throw Erro(erros::NomeArquivoIncorreto,
                       QStringLiteral("O caminho '%1' é longo demais para o servidor de banco de dados.").arg(para));
        // The check runs inside the transaction, so names freed or taken by earlier pairs count.
        // The pairs must be ordered so that each destination is already free when its turn comes.
        if (conexao.executar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {destino}).linhas() > 0)
            throw Erro(erros::ArquivoJaExiste, QStringLiteral("O arquivo '%1' já existe.").arg(para));
        conexao.executar(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2")
                             .arg(identificador(esquemaExigido(servidor, de)), identificador(destino)));
    }
    conexao.executarTexto(QStringLiteral("COMMIT"));
}

std::optional<QString> esquemaDoCaminho(const QString& caminhoBase, const QString& caminhoLogico) {
    QString base = normalizado(caminhoBase);
    if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
    const QString caminho = normalizado(caminhoLogico);
    // A path equal to the base names no file, so it is refused just like a path outside it.
    // Example: base "C:/Dados" and path "c:\dados\Vendas\Loja.mdb". The base becomes "C:\Dados\",
    // the prefix matches ignoring case, and the result is "vendas/loja.mdb".
    if (!caminho.startsWith(base, Qt::CaseInsensitive) || caminho.size() == base.size()) return std::nullopt;
    const QString resto = caminho.mid(base.size());
    // A ".." component is refused, so a path cannot climb back out of the base while still
    // matching its prefix.
    if (resto.split(QLatin1Char('\\')).contains(QLatin1String(".."))) return std::nullopt;
    // Lowercasing makes paths that differ only in case share one schema.
    return resto.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString caminhoDoEsquema(const QString& caminhoBase, const QString& esquema) {
    // The base as it was given: a host path's separators stay what they are.
    QString base = caminhoBase;
    // The base is not normalised here, so either separator already ends it. Example: "C:\Dados"
    // and "vendas/loja.mdb" give "C:\Dados\vendas\loja.mdb", in lower case because the schema has
    // lost the original case.
    if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
    return base + QString(esquema).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

}  // namespace painel
