#include "platform/arquivos.h"

#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/falha_arquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace painel::arquivos {
namespace {

using falha_arquivo::lancar;

// A missing drive is a missing path: only the routines that test existence swallow it.
QString hostOuVazio(const QString& caminho) {
    try {
        return caminhos::paraHost(caminho);
    } catch (const Erro&) {
        return {};
    }
}

// '*' any run of characters, '?' one character, case-insensitive. As on Windows, a pattern that
// ends in ".*" also matches names without an extension ("*.*" is every file).
bool combina(const QString& nome, const QString& padrao) {
    const auto regex = [](const QString& p) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                      p, QRegularExpression::NonPathWildcardConversion),
                                  QRegularExpression::CaseInsensitiveOption);
    };
    if (regex(padrao).match(nome).hasMatch())
        return true;
    return padrao.endsWith(QLatin1String(".*")) && !nome.contains(u'.') &&
           regex(padrao.chopped(2)).match(nome).hasMatch();
}

struct Correspondencias {
    QString pasta;  // host folder
    QStringList nomes;
};

Correspondencias procurar(const QString& padrao) {
    const QString pastaLogica = caminhos::pastaDe(padrao);
    const QString pasta = caminhos::paraHost(pastaLogica.isEmpty() ? QStringLiteral(".") : pastaLogica);
    if (!QFileInfo(pasta).isDir())
        lancar(erros::CaminhoNaoEncontrado);
    const QString nomePadrao = caminhos::nomeDe(padrao);
    Correspondencias achadas{pasta, {}};
    const QStringList arquivos = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                         QDir::Name | QDir::IgnoreCase);
    for (const QString& nome : arquivos)
        if (combina(nome, nomePadrao))
            achadas.nomes << nome;
    return achadas;
}

}  // namespace

bool existe(const QString& caminho) {
    const QString host = hostOuVazio(caminho);
    return !host.isEmpty() && QFileInfo::exists(host);
}

bool existePasta(const QString& caminho) {
    const QString host = hostOuVazio(caminho);
    return !host.isEmpty() && QFileInfo(host).isDir();
}

void criarPasta(const QString& caminho) {
    const QString host = caminhos::paraHost(caminho);
    if (QFileInfo::exists(host))
        lancar(erros::ErroAcessoCaminho);
    falha_arquivo::exigirPastaDe(host);
    if (!QDir().mkdir(host))
        lancar(erros::ErroAcessoCaminho);
}

void copiar(const QString& origem, const QString& destino) {
    const QString hostOrigem = caminhos::paraHost(origem);
    const QString hostDestino = caminhos::paraHost(destino);
    QFile fonte(hostOrigem);
    if (!QFileInfo(hostOrigem).isFile())
        lancar(erros::ArquivoNaoEncontrado);
    if (!fonte.open(QIODevice::ReadOnly))
        falha_arquivo::lancarDe(fonte);
    falha_arquivo::exigirPastaDe(hostDestino);
    if (QFileInfo(hostDestino).isDir())
        lancar(erros::ErroAcessoCaminho);
    // QSaveFile writes a temporary file beside the target and renames it at commit: a failed copy
    // leaves the old target, never half a file.
    QSaveFile alvo(hostDestino);
    if (!alvo.open(QIODevice::WriteOnly))
        falha_arquivo::lancarDe(alvo);
    while (!fonte.atEnd()) {
        const QByteArray bloco = fonte.read(1 << 20);
        if (bloco.isEmpty() && fonte.error() != QFileDevice::NoError)
            falha_arquivo::lancarDe(fonte);
        if (alvo.write(bloco) != bloco.size())
            falha_arquivo::lancarDe(alvo);
    }
    if (!alvo.commit())
        falha_arquivo::lancarDe(alvo);
    // Module programs are copied too: they must stay executable.
    QFile::setPermissions(hostDestino, fonte.permissions());
}

void renomear(const QString& de, const QString& para) {
    const QString hostDe = caminhos::paraHost(de);
    const QString hostPara = caminhos::paraHost(para);
    if (!QFileInfo::exists(hostDe))
        lancar(erros::ArquivoNaoEncontrado);
    if (QFileInfo::exists(hostPara))
        lancar(erros::ArquivoJaExiste);
    falha_arquivo::exigirPastaDe(hostPara);
    if (QFileInfo(hostDe).isDir()) {
        if (!QDir().rename(hostDe, hostPara))
            lancar(erros::ErroAcessoCaminho);
        return;
    }
    QFile arquivo(hostDe);
    if (!arquivo.rename(hostPara))
        falha_arquivo::lancarDe(arquivo);
}

void excluir(const QString& caminho) {
    const QString host = caminhos::paraHost(caminho);
    if (!QFileInfo(host).isFile())
        lancar(erros::ArquivoNaoEncontrado);
    QFile arquivo(host);
    if (!arquivo.remove())
        falha_arquivo::lancarDe(arquivo);
}

void excluirPadrao(const QString& padrao) {
    const Correspondencias achadas = procurar(padrao);
    if (achadas.nomes.isEmpty())
        lancar(erros::ArquivoNaoEncontrado);
    // Every file that can go goes; the first failure is raised at the end.
    int primeiraFalha = 0;
    for (const QString& nome : achadas.nomes) {
        QFile arquivo(achadas.pasta + u'/' + nome);
        if (!arquivo.remove() && primeiraFalha == 0)
            primeiraFalha = arquivo.error() == QFileDevice::PermissionsError ? erros::PermissaoNegada
                                                                             : erros::ErroAcessoCaminho;
    }
    if (primeiraFalha != 0)
        lancar(primeiraFalha);
}

QStringList listar(const QString& padrao) { return procurar(padrao).nomes; }

}  // namespace painel::arquivos
