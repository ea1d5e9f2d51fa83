#include "platform/numeros.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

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

// Whether the decimal [sign] digits [. digits] times ten to `expoente` is above 1, for a number
// that lies outside the range of a double (so it is far from 1 either way).
bool grandeDemais(const QByteArray& mantissa, const QByteArray& expoente) {
    const qsizetype ponto = mantissa.indexOf('.');
    const QByteArray inteira = mantissa.left(ponto < 0 ? mantissa.size() : ponto);
    const QByteArray fracao = ponto < 0 ? QByteArray() : mantissa.mid(ponto + 1);
    // The power of ten of the first digit that is not 0.
    long long potencia = 0;
    const qsizetype primeiroInteiro = std::string_view(inteira.constData(), size_t(inteira.size()))
                                          .find_first_of("123456789");
    if (primeiroInteiro != qsizetype(std::string_view::npos)) {
        potencia = inteira.size() - 1 - primeiroInteiro;
    } else {
        const qsizetype primeiraFracao =
            std::string_view(fracao.constData(), size_t(fracao.size())).find_first_of("123456789");
        if (primeiraFracao == qsizetype(std::string_view::npos))
            return false;  // 0 with any exponent
        potencia = -1 - primeiraFracao;
    }
    // An exponent of any length: beyond a million digits' worth its size no longer matters.
    long long e = 0;
    for (const char c : expoente)
        if (c >= '0' && c <= '9')
            e = std::min(e * 10 + (c - '0'), 1'000'000LL);
    return potencia + (expoente.startsWith('-') ? -e : e) > 0;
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
    const QByteArray mantissa = numero;
    QByteArray expoente;
    if (i + 1 < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        numero += 'e';
        ++i;
        if (s[i] == u'+' || s[i] == u'-')
            numero += static_cast<char>(s[i++].unicode());
        if (copiarDigitos() == 0)  // "1e" or "1e+": the exponent is not part of the number
            numero = mantissa;
        else
            expoente = numero.mid(mantissa.size() + 1);
    }
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    if (ok)
        return valor;
    // The text is a number, so only its size can fail: too small is 0, too large is infinity, as
    // for a long hexadecimal.
    if (!grandeDemais(mantissa, expoente))
        return 0;
    return mantissa.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
}

int inteiroLimitado(double valor) {
    if (std::isnan(valor))
        return 0;
    constexpr double menor = std::numeric_limits<int>::min();
    constexpr double maior = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(valor, menor, maior)));
}

}  // namespace painel
