// cp1252 both ways. Properties: bytes -> text -> bytes gives the same bytes (the table is
// bijective); text -> bytes writes one byte per character (a pair of surrogates is one character),
// only characters of the page come back, and a second trip changes nothing.
#include "apoio_fuzz.h"
#include "platform/texto.h"

using namespace painel::texto;

namespace {

void verificarTexto(const QString& texto) {
    const QByteArray bytes = paraCp1252(texto);
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++caracteres)
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    EXIGIR(bytes.size() == caracteres);
    const QString devolvido = deCp1252(bytes);
    EXIGIR(paraCp1252(devolvido) == bytes);
    for (qsizetype i = 0; i < devolvido.size(); ++i) {
        const int codigo = codigoCp1252(devolvido[i]);
        EXIGIR(codigo == static_cast<unsigned char>(bytes[i]));
        EXIGIR(caractereCp1252(codigo) == devolvido[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray entrada = fuzz::bytesDe(dados, tamanho);
    const QString texto = deCp1252(entrada);
    EXIGIR(texto.size() == entrada.size());
    EXIGIR(paraCp1252(texto) == entrada);
    verificarTexto(QString::fromUtf8(entrada));
    verificarTexto(fuzz::utf16De(entrada));
    return 0;
}
