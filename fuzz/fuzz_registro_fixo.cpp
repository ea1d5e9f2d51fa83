// The fixed-record reader and writer. Input: the record width (a number line), the text to
// write, then the file's bytes. Properties: the record read is the file's first `largura` bytes
// in cp1252; a write stores the text cut or padded with blanks to the width and keeps every byte
// after the record.
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"

using namespace painel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QList<QByteArray> partes = fuzz::cortarLinhas(fuzz::bytesDe(dados, tamanho), 2);
    const int largura = static_cast<int>(partes[0].trimmed().toUInt() % 512);
    const QString novo = QString::fromUtf8(partes[1]);
    const QByteArray original = partes[2];
    const QString arquivo = fuzz::pastaTrabalho() + QStringLiteral("/REGISTRO.DAD");
    fuzz::gravarArquivo(arquivo, original);

    EXIGIR(registro_fixo::ler(arquivo, largura) == texto::deCp1252(original.left(largura)));

    registro_fixo::gravar(arquivo, largura, novo);
    const QByteArray registro = texto::paraCp1252(novo).leftJustified(largura, ' ', true);
    EXIGIR(fuzz::conteudoDe(arquivo) == registro + original.mid(largura));
    EXIGIR(registro_fixo::ler(arquivo, largura) == texto::deCp1252(registro));
    return 0;
}
