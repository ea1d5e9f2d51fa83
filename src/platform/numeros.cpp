#include "platform/numeros.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace painel {
namespace {

bool eDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// The whole number in base `base` at the start of `digitos`; reading stops at the first other
// character.
double inteiroNaBase(const QString& digitos, int base) {
    double valor = 0;
    for (const QChar c : digitos) {
        const char16_t m = c.toUpper().unicode();
        const int digito = eDigito(c) ? m - u'0' : (m >= u'A' && m <= u'F') ? m - u'A' + 10 : base;
        if (digito >= base)
            break;
        valor = valor * base + digito;
    }
    return valor;
}

}  // namespace

double valorNumerico(const QString& texto) {
    QString s;
    for (const QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;

    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return inteiroNaBase(s.mid(2), 16);
    if (s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return inteiroNaBase(s.mid(2), 8);

    // The longest start of `s` of the form [sign] digits [. digits] [E|D [sign] digits].
    QByteArray numero;
    qsizetype i = 0;
    const auto copiarDigitos = [&] {
        qsizetype lidos = 0;
        for (; i < s.size() && eDigito(s[i]); ++i, ++lidos)
            numero += static_cast<char>(s[i].unicode());
        return lidos;
    };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        numero += static_cast<char>(s[i++].unicode());
    qsizetype digitos = copiarDigitos();
    if (i < s.size() && s[i] == u'.') {
        numero += '.';
        ++i;
        digitos += copiarDigitos();
    }
    if (digitos == 0)
        return 0;
    if (i + 1 < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        const qsizetype tamanhoAntes = numero.size();
        numero += 'e';
        ++i;
        if (s[i] == u'+' || s[i] == u'-')
            numero += static_cast<char>(s[i++].unicode());
        if (copiarDigitos() == 0)  // "1e" or "1e+": the exponent is not part of the number
            numero.truncate(tamanhoAntes);
    }
    return numero.toDouble();
}

int inteiroLimitado(double valor) {
    if (std::isnan(valor))
        return 0;
    constexpr double menor = std::numeric_limits<int>::min();
    constexpr double maior = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(valor, menor, maior)));
}

}  // namespace painel
