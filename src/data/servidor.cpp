#include "data/servidor.h"

#include "data/postgres/conexao_pg.h"
#include "platform/erro.h"

#include <QDir>

namespace painel {

namespace {

std::optional<ServidorDaInstalacao>& servidor() {
    static std::optional<ServidorDaInstalacao> s;
    return s;
}

// Separators as one kind and no doubled ones, so that "C:\A\\B" and "C:/A/B" compare equal.
QString normalizado(QString caminho) {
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
    servidor() = std::move(s);
}
const std::optional<ServidorDaInstalacao>& servidorAtual() { return servidor(); }

void conferirServidor() {
    if (const auto& s = servidor()) ConexaoPg(s->uri, QStringLiteral("public"), s->uri);
}

std::optional<QString> esquemaDoCaminho(const QString& caminhoBase, const QString& caminhoLogico) {
    QString base = normalizado(caminhoBase);
    if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
    const QString caminho = normalizado(caminhoLogico);
    if (!caminho.startsWith(base, Qt::CaseInsensitive) || caminho.size() == base.size()) return std::nullopt;
    const QString resto = caminho.mid(base.size());
    if (resto.split(QLatin1Char('\\')).contains(QLatin1String(".."))) return std::nullopt;
    return resto.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString caminhoDoEsquema(const QString& caminhoBase, const QString& esquema) {
    QString base = normalizado(caminhoBase);
    if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
    return base + QString(esquema).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

}  // namespace painel
