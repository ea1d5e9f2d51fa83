// The school record codec. Property: a text the check accepts (no character reported) comes
// back from a save and a read exactly (an all-blank text as empty); a text it refuses does not
// come back, so the check refuses nothing that would have survived.
#include "apoio_fuzz.h"
#include "platform/texto.h"
#include "startup/registro_escola.h"

using namespace painel;

namespace {

void verificar(const QString& texto) {
    const QString devolvido = decodificarEmpresa(codificarEmpresa(texto));
    const auto semVolta = caractereSemVolta(texto);
    if (texto::aparar(texto).isEmpty()) {
        EXIGIR(devolvido.isEmpty());
        EXIGIR(!semVolta);
        return;
    }
    if (semVolta) {
        EXIGIR(devolvido != texto);
        EXIGIR(texto.contains(*semVolta));
    } else {
        EXIGIR(devolvido == texto);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray entrada = fuzz::bytesDe(dados, tamanho);
    verificar(QString::fromUtf8(entrada));
    verificar(texto::deCp1252(entrada));
    verificar(fuzz::utf16De(entrada));
    return 0;
}
