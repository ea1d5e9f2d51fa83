/*
 * Checks a logical path before a restore writes to it. separar splits the path into its drive, the
 * drive's host folder and the host names below it; recusarLinksNoCaminho walks those names with
 * lstat, and recusarNomesLongos checks each name's byte length, the last one with room for the
 * temporary suffix.
 */
#include "restore/caminho_restauravel.h"

#include "archive/arquivo_provisorio.h"
#include "archive/falha_sistema.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "restore/mapa_restauracao.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace painel::backup {
namespace {

struct CaminhoNaUnidade {
    QString unidade;      // "C:"
    QString raizHost;     // the drive's folder
    QStringList nomes;    // host names below it, down to the path's last one
};

// A path on no drive raises. The host names are the host path past the drive's folder, split on
// '/', empty parts dropped; the drive's folder itself is never checked.
CaminhoNaUnidade separar(const QString& logico) {
    CaminhoNaUnidade c;
    c.unidade = unidadeDe(logico);
    if (c.unidade.isEmpty())
        throw Erro(erros::CaminhoNaoEncontrado, QStringLiteral("Caminho fora das unidades do mapa: ") + logico);
    c.raizHost = caminhos::paraHost(c.unidade + u'\\');
    c.nomes = caminhos::paraHost(logico).mid(c.raizHost.size()).split(u'/', Qt::SkipEmptyParts);
    return c;
}

}  // namespace

bool nomeCabe(const QString& nome, qsizetype acrescimo) { return QFile::encodeName(nome).size() + acrescimo <= NAME_MAX; }

void recusarLinksNoCaminho(const QString& logico) {
    const CaminhoNaUnidade c = separar(logico);
    QString host = c.raizHost, visto = c.unidade;
    for (const QString& nome : c.nomes) {
        // Each step adds one name to both the host path stat'ed and the logical path `visto`,
        // which is what a failure reports.
        host += host.endsWith(u'/') ? nome : u'/' + nome;
        visto += u'\\' + nome;
        struct stat st {};
        // lstat does not follow a link, so a link at any level, the last name included, shows as
        // one.
        if (::lstat(QFile::encodeName(host).constData(), &st) != 0) {
            if (errno == ENOENT)
                return;  // nothing below a missing name: the restore makes the rest
            lancarFalhaSistema(errno, visto);
        }
        if (S_ISLNK(st.st_mode))
            throw Erro(erros::NomeArquivoIncorreto, QStringLiteral("Restauração recusada, link simbólico no caminho: ") + visto);
    }
}

void recusarNomesLongos(const QString& logico) {
    const CaminhoNaUnidade c = separar(logico);
    for (qsizetype i = 0; i < c.nomes.size(); ++i)
        if (!nomeCabe(c.nomes[i], i + 1 == c.nomes.size() ? TamanhoSufixoProvisorio : 0))
            throw Erro(erros::NomeArquivoIncorreto,
                       QStringLiteral("Restauração recusada, nome longo demais para o sistema de arquivos: ") + logico);
}

}  // namespace painel::backup
