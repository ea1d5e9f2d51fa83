/*
 * Maps archive entry names to the logical paths a restore writes to. unidadeDe finds the drive of
 * a logical path; the constructor picks one of three layouts from the archive's roots and the
 * given drive, and destino tries the installation root, then the photo root, then the drive's
 * root.
 */
#include "restore/mapa_restauracao.h"

#include "archive/selecao.h"
#include "platform/erro.h"

#include <zip.h>

namespace painel::backup {
namespace {

const QString UnidadeSemRaizes = QStringLiteral("C:");
const QString InstalacaoSemRaizes = QStringLiteral("ELOVIA3");

// `relativo` ('/' or '\' separated) below the logical folder `pasta`.
QString juntar(const QString& pasta, const QString& relativo) {
    if (relativo.isEmpty())
        return pasta;
    const QString resto = QString(relativo).replace(u'/', u'\\');
    // Separators become '\': "C:\" with "ELOVIA3/X" gives "C:\ELOVIA3\X".
    return pasta.endsWith(u'\\') ? pasta + resto : pasta + u'\\' + resto;
}

}  // namespace

QString unidadeDe(const QString& logico) {
    // "c:\x" gives "C:". A UNC path needs a non-empty server and share: "\\SERVIDOR\C\ELOVIA3"
    // gives "\\SERVIDOR\C", "\\SERVIDOR\C" is returned whole, "\\\x" and "\\SERVIDOR\" give
    // nothing.
    if (logico.size() >= 2 && logico[1] == u':' && logico[0].isLetter())
        return logico.left(2).toUpper();
    if (!logico.startsWith(QLatin1String("\\\\")))
        return {};
    const qsizetype servidor = logico.indexOf(u'\\', 2);
    if (servidor <= 2 || servidor + 1 >= logico.size())
        return {};
    const qsizetype compartilhamento = logico.indexOf(u'\\', servidor + 1);
    return compartilhamento < 0 ? logico : logico.left(compartilhamento);
}

std::optional<QString> MapaRestauracao::Raiz::relativo(const QString& nome) const {
    if (prefixo.isEmpty())
        return nome;
    // Matched without case and only at a '/' boundary: with prefix "Sistemas/Elovia3",
    // "sistemas/elovia3/ESCOLA1/X" gives "ESCOLA1/X", "Sistemas/Elovia3/" gives "", and
    // "Sistemas/Elovia3X/Y" or the bare prefix give none.
    if (nome.size() > prefixo.size() && nome[prefixo.size()] == u'/' && nome.startsWith(prefixo, Qt::CaseInsensitive))
        return nome.mid(prefixo.size() + 1);
    return std::nullopt;
}

MapaRestauracao::MapaRestauracao(const std::optional<RaizesArquivo>& raizes, const QString& programa,
                                 const QString& unidade) {
    instalacao_.prefixo = raizes ? nomeNoArquivo(raizes->instalacao) : InstalacaoSemRaizes;
    if (raizes && !raizes->fotos.isEmpty())
        fotos_ = Raiz{nomeNoArquivo(raizes->fotos), raizes->fotos};
    if (!raizes || !unidade.isEmpty()) {
        // every entry below one drive's root, as it is named
        unidade_ = unidade.isEmpty() ? UnidadeSemRaizes : unidade;
        instalacao_.destino = juntar(unidade_ + u'\\', instalacao_.prefixo);
        if (fotos_)
            fotos_->destino = juntar(unidade_ + u'\\', fotos_->prefixo);
    } else {
        // With roots and no drive, the installation goes to `programa`, and entries below no root
        // go to the root of `programa`'s drive.
        instalacao_.destino = programa;
        unidade_ = unidadeDe(programa);
        if (unidade_.isEmpty())
            throw Erro(erros::CaminhoNaoEncontrado,
                       QStringLiteral("A pasta do programa não está numa unidade do mapa (ELOVIA_UNIDADES): ") + programa);
    }
    instalacaoNoArquivo_ = raizes ? raizes->instalacao : instalacao_.destino;
}

std::optional<QString> MapaRestauracao::naInstalacao(const QString& nome) const {
    const std::optional<QString> relativo = instalacao_.relativo(nome);
    // below both, an entry is the root's with the longer name: the photo folder may be inside the installation
    if (relativo && fotos_ && fotos_->prefixo.size() > instalacao_.prefixo.size() && fotos_->relativo(nome))
        return std::nullopt;
    return relativo;
}

QString MapaRestauracao::destino(const QString& nome) const {
    if (const std::optional<QString> relativo = naInstalacao(nome))
        return juntar(instalacao_.destino, *relativo);
    if (const std::optional<QString> relativo = fotos_ ? fotos_->relativo(nome) : std::nullopt)
        return juntar(fotos_->destino, *relativo);
    return juntar(unidade_ + u'\\', nome);
}

std::optional<RaizesArquivo> raizesDoZip(zip_t* zip) {
    int tamanho = 0;
    // Raw bytes, undecoded, with their stated length; an archive with no comment has no roots.
    const char* comentario = zip_get_archive_comment(zip, &tamanho, ZIP_FL_ENC_RAW);
    if (!comentario)
        return std::nullopt;
    return raizesDoComentario(QByteArray(comentario, tamanho));
}

}  // namespace painel::backup
