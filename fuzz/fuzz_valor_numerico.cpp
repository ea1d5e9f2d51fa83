// The old numeric reader. Properties: never NaN; a leading minus sign negates the value read
// (also past the range of a double, where the value is an infinity or 0); a finite double
// written with 17 digits, with E or D as exponent letter, is read back exactly; a whole number
// written in hexadecimal or octal is read back; the conversion to int never overflows.
#include "apoio_fuzz.h"
#include "platform/numeros.h"

#include <cmath>
#include <cstring>

using painel::inteiroLimitado;
using painel::valorNumerico;

namespace {

bool comecaComNumero(const QString& texto) {
    for (const QChar c : texto) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        return (c >= u'0' && c <= u'9') || c == u'.';
    }
    return false;
}

void verificarDouble(double numero) {
    if (!std::isfinite(numero))
        return;
    const QString escrito = QString::number(numero, 'g', 17);
    EXIGIR(valorNumerico(escrito) == numero);
    QString comD = escrito;
    comD.replace(u'e', u'D');
    EXIGIR(valorNumerico(comD) == numero);
    const double inteiro = std::trunc(std::fabs(numero));
    if (inteiro < 9007199254740992.0) {  // 2^53: every whole number below is a double
        const auto n = static_cast<qulonglong>(inteiro);
        EXIGIR(valorNumerico(QStringLiteral("&H") + QString::number(n, 16).toUpper()) == inteiro);
        EXIGIR(valorNumerico(QStringLiteral("&o") + QString::number(n, 8)) == inteiro);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray entrada = fuzz::bytesDe(dados, tamanho);
    for (const QString& texto : {QString::fromUtf8(entrada), QString::fromLatin1(entrada)}) {
        const double valor = valorNumerico(texto);
        EXIGIR(!std::isnan(valor));
        (void)inteiroLimitado(valor);
        if (comecaComNumero(texto)) {
            const double negado = valorNumerico(u'-' + texto);
            EXIGIR(negado == -valor || (valor == 0 && negado == 0));
        }
    }
    if (tamanho >= sizeof(double)) {
        double numero;
        std::memcpy(&numero, dados, sizeof numero);
        verificarDouble(numero);
    }
    return 0;
}
