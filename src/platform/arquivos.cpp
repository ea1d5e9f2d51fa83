/*
 * File operations on logical paths. Each public function maps its paths to host paths through
 * caminhos::paraHost (the existence checks use hostOuVazio), refuses its error cases, runs the Qt
 * call, and raises any failure through falha_arquivo. Wildcard work goes through procurar: it
 * lists the plain files of the pattern's folder, sorted by name without regard to case, and keeps
 * those that a Padrao accepts. excluirPadrao and listar are built on procurar, and combina on
 * Padrao.
 */
#include "platform/arquivos.h"

#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/falha_arquivo.h"
#include "platform/gravacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace painel::arquivos {
namespace {

using falha_arquivo::lancar;

// '*' any run of characters, '?' one character, case-insensitive; nothing else is special.
QRegularExpression expressaoDe(const QString& padrao) {
    QString expressao;
    // Every other character is escaped. For example, "a?.t*" becomes the anchored expression
    // "a.\.t.*", which matches "ab.txt" but not "abc.txt".
    for (const QChar c : padrao)
        expressao += c == u'*' ? QStringLiteral(".*") : c == u'?' ? QStringLiteral(".") : QRegularExpression::escape(c);
    return QRegularExpression(QRegularExpression::anchoredPattern(expressao),
                              QRegularExpression::CaseInsensitiveOption);
}

// A file-name pattern. As on Windows, one that ends in ".*" also matches names without an
// extension ("*.*" is every file).
class Padrao {
public:
    // The second expression is built only for patterns that end in ".*". It is made from the text
    // before the ".*", so "*.*" also gets ".*" and matches "LEIAME".
    explicit Padrao(const QString& texto)
        : inteiro_(expressaoDe(texto)),
          extensaoLivre_(texto.endsWith(QLatin1String(".*")) ? expressaoDe(texto.chopped(2)) : QRegularExpression()) {}

    bool combina(const QString& nome) const {
        if (inteiro_.match(nome).hasMatch())
            return true;
        // An empty pattern on extensaoLivre_ marks a pattern with no ".*" ending. A name with a
        // dot can only match through inteiro_.
        return !extensaoLivre_.pattern().isEmpty() && !nome.contains(u'.') && extensaoLivre_.match(nome).hasMatch();
    }

private:
    QRegularExpression inteiro_;
    QRegularExpression extensaoLivre_;
};

struct Correspondencias {
    QString pasta;  // host folder
    QStringList nomes;
};

Correspondencias procurar(const QString& padrao) {
    const QString pastaLogica = caminhos::pastaDe(padrao);
    // A pattern with no folder part is searched in the current folder.
    const QString pasta = caminhos::paraHost(pastaLogica.isEmpty() ? QStringLiteral(".") : pastaLogica);
    // A missing folder raises CaminhoNaoEncontrado. A folder with no matches returns an empty list
    // instead.
    if (!QFileInfo(pasta).isDir())
        lancar(erros::CaminhoNaoEncontrado);
    const Padrao nomePadrao(caminhos::nomeDe(padrao));
    Correspondencias achadas{pasta, {}};
    // Subfolders are left out. Hidden and system files are included.
    const QStringList arquivos = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                         QDir::Name | QDir::IgnoreCase);
    for (const QString& nome : arquivos)
        if (nomePadrao.combina(nome))
            achadas.nomes << nome;
    return achadas;
}

}  // namespace

bool existe(const QString& caminho) {
    const QString host = falha_arquivo::hostOuVazio(caminho);
    // A path that yields an empty host path counts as absent instead of raising.
    return !host.isEmpty() && QFileInfo::exists(host);
}

bool existePasta(const QString& caminho) {
    const QString host = falha_arquivo::hostOuVazio(caminho);
    return !host.isEmpty() && QFileInfo(host).isDir();
}

void criarPasta(const QString& caminho) {
    const QString host = caminhos::paraHost(caminho);
    // Creating a path that already exists, whether file or folder, is an error, not a no-op.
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
    // A source that is missing, or that is a folder, raises ArquivoNaoEncontrado before any open
    // is tried.
    if (!QFileInfo(hostOrigem).isFile())
        lancar(erros::ArquivoNaoEncontrado);
    if (!fonte.open(QIODevice::ReadOnly))
        falha_arquivo::lancarDe(fonte);
    falha_arquivo::exigirPastaDe(hostDestino);
    // A folder is never a copy target.
    if (QFileInfo(hostDestino).isDir())
        lancar(erros::ErroAcessoCaminho);
    // QSaveFile writes a temporary file beside the target and renames it at commit: a failed copy
    // leaves the old target, never half a file.
    QSaveFile alvo(hostDestino);
    if (!alvo.open(QIODevice::WriteOnly))
        falha_arquivo::lancarDe(alvo);
    while (!fonte.atEnd()) {
        const QByteArray bloco = fonte.read(1 << 20);
        // An empty block with no error is only the end of the file, so it is not treated as a
        // failure.
        if (bloco.isEmpty() && fonte.error() != QFileDevice::NoError)
            falha_arquivo::lancarDe(fonte);
        if (alvo.write(bloco) != bloco.size())
            falha_arquivo::lancarDe(alvo);
    }
    if (!confirmarGravacao(alvo))
        falha_arquivo::lancarDe(alvo);
    // Module programs are copied too: they must stay executable.
    QFile::setPermissions(hostDestino, fonte.permissions());
}

void renomear(const QString& de, const QString& para) {
    const QString hostDe = caminhos::paraHost(de);
    const QString hostPara = caminhos::paraHost(para);
    if (!QFileInfo::exists(hostDe))
        lancar(erros::ArquivoNaoEncontrado);
    // A rename never overwrites: an existing target raises ArquivoJaExiste.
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

bool somenteLeitura(const QString& caminhoHost) {
    // Read-only is judged by the owner's write bit alone.
    return !(QFileInfo(caminhoHost).permissions() & QFileDevice::WriteOwner);
}

void excluir(const QString& caminho) {
    const QString host = caminhos::paraHost(caminho);
    if (!QFileInfo(host).isFile())
        lancar(erros::ArquivoNaoEncontrado);
    // A read-only file is refused with ErroAcessoCaminho and is not removed.
    if (somenteLeitura(host))
        lancar(erros::ErroAcessoCaminho);
    QFile arquivo(host);
    if (!arquivo.remove())
        falha_arquivo::lancarDe(arquivo);
}

void excluirPadrao(const QString& padrao) {
    const Correspondencias achadas = procurar(padrao);
    // No matches raises ArquivoNaoEncontrado before anything is deleted.
    if (achadas.nomes.isEmpty())
        lancar(erros::ArquivoNaoEncontrado);
    // Every file that can go goes; the first failure is raised at the end.
    int primeiraFalha = 0;
    for (const QString& nome : achadas.nomes) {
        QFile arquivo(achadas.pasta + u'/' + nome);
        // A read-only file is skipped without calling remove, so its error stays NoError and maps
        // to ErroAcessoCaminho. For example, with three matches where the second is read-only and
        // the third fails with a permissions error, the third is still tried and ErroAcessoCaminho
        // is raised.
        const bool excluido = !somenteLeitura(arquivo.fileName()) && arquivo.remove();
        if (!excluido && primeiraFalha == 0)
            primeiraFalha = arquivo.error() == QFileDevice::PermissionsError ? erros::PermissaoNegada
                                                                             : erros::ErroAcessoCaminho;
    }
    if (primeiraFalha != 0)
        lancar(primeiraFalha);
}

QStringList listar(const QString& padrao) { return procurar(padrao).nomes; }

// A fresh Padrao is built on each call.
bool combina(const QString& mascara, const QString& nome) { return Padrao(mascara).combina(nome); }

}  // namespace painel::arquivos
