/*
 * Reads and rewrites record 1 of a fixed-length record file. Both paths go through abrirOuCriar,
 * which maps the logical path to the host, demands its folder and creates a missing file empty
 * before opening it for reading. gravar reads the bytes past record 1 from that open file, closes
 * it, and writes record and rest together through a QSaveFile.
 */
#include "platform/registro_fixo.h"

#include "platform/caminhos.h"
#include "platform/falha_arquivo.h"
#include "platform/gravacao.h"
#include "platform/texto.h"

#include <QFile>
#include <QSaveFile>

namespace painel::registro_fixo {
namespace {

// Opens a record file for reading, creating it empty when missing, as the old runtime's Open did.
QString abrirOuCriar(const QString& caminho, QFile& arquivo) {
    const QString host = caminhos::paraHost(caminho);
    falha_arquivo::exigirPastaDe(host);
    arquivo.setFileName(host);
    // A missing file is made by opening it write-only and closing it at once, so the read-only
    // open below finds a file; the host path is returned so gravar can reuse it for the QSaveFile.
    if (!arquivo.exists()) {
        if (!arquivo.open(QIODevice::WriteOnly))
            falha_arquivo::lancarDe(arquivo);
        arquivo.close();
    }
    if (!arquivo.open(QIODevice::ReadOnly))
        falha_arquivo::lancarDe(arquivo);
    return host;
}

}  // namespace

QString ler(const QString& caminho, int largura) {
    QFile arquivo;
    abrirOuCriar(caminho, arquivo);
    // At most `largura` bytes: a file of 3 bytes read with width 5 gives those 3 characters.
    const QByteArray registro = arquivo.read(largura);
    if (arquivo.error() != QFileDevice::NoError)
        falha_arquivo::lancarDe(arquivo);
    return texto::deCp1252(registro);
}

void gravar(const QString& caminho, int largura, const QString& conteudo) {
    QFile atual;
    const QString host = abrirOuCriar(caminho, atual);
    // Records after the first are not ours: they stay.
    atual.seek(largura);
    // Past the end of a file shorter than one record, readAll gives nothing and the rest stays
    // empty.
    const QByteArray resto = atual.readAll();
    if (atual.error() != QFileDevice::NoError)
        falha_arquivo::lancarDe(atual);
    atual.close();

    // Padded and cut in one call: "ABC" at width 5 becomes "ABC  ", "ABCDEFG" becomes "ABCDE".
    const QByteArray registro = texto::paraCp1252(conteudo).leftJustified(largura, ' ', true);
    QSaveFile arquivo(host);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(registro + resto) != registro.size() + resto.size() ||
        !confirmarGravacao(arquivo))
        falha_arquivo::lancarDe(arquivo);
}

}  // namespace painel::registro_fixo
