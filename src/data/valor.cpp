/*
 * Implements Valor, a QVariant that holds Null, a qint64, a double, text or bytes, plus a flag
 * marking an integer as currency ten-thousandths. deVariante narrows any QVariant to those forms.
 * texto and numero give the text and numeric readings. emDecimosMilesimos reads any value as a
 * currency amount. The equality operator chooses the strictest comparison both sides allow: by
 * amount if either side is currency, exact for two integers, by double for mixed numbers, and by
 * text otherwise.
 */
#include "data/valor.h"

#include "platform/numeros.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace painel {

namespace {

// Only LongLong and Double count as numbers: the constructors and deVariante store every other
// integer type as qint64.
bool ehInteiro(const QVariant& v) { return v.typeId() == QMetaType::LongLong; }
bool ehReal(const QVariant& v) { return v.typeId() == QMetaType::Double; }

// Doubles print with the old runtime's 15 significant digits, so that 1.0 reads "1" and
// 0.1 + 0.2 reads "0.3"; only very large or very small magnitudes take an exponent.
QString textoDeReal(double d) {
    // With 15 significant digits 0.1 + 0.2 prints "0.3"; 1e20 prints "1e+20", turned here into
    // "1E+20".
    QString t = QString::number(d, 'g', 15);
    return t.replace(QLatin1Char('e'), QLatin1Char('E'));
}

constexpr qint64 DecimosMilesimosPorUnidade = 10000;

// "922337203685477.5807", "-0.5", "12": every digit of the amount, no exponent.
QString textoDeMoeda(qint64 decimosMilesimos) {
    const bool negativo = decimosMilesimos < 0;
    // The magnitude of the smallest value does not fit a qint64.
    const quint64 magnitude = negativo ? quint64(0) - quint64(decimosMilesimos) : quint64(decimosMilesimos);
    // -5000 gives magnitude 5000, whole part "0", fraction "5000" trimmed to "5", so "-0.5";
    // 120000 gives "12" with its fraction trimmed away.
    QString texto = QString::number(magnitude / DecimosMilesimosPorUnidade);
    QString fracao = QStringLiteral("%1").arg(magnitude % DecimosMilesimosPorUnidade, 4, 10, QLatin1Char('0'));
    while (fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    if (!fracao.isEmpty()) texto += QLatin1Char('.') + fracao;
    return negativo ? QLatin1Char('-') + texto : texto;
}

// An amount written as text, read digit by digit: a double would lose the last ones.
std::optional<qint64> moedaDeTexto(const QString& texto) {
    // Accepts an optional sign, at least one whole digit and an optional '.' or ',' fraction, with
    // surrounding spaces; ".5", exponents and thousands separators are refused.
    static const QRegularExpression forma(QStringLiteral(R"(^\s*([+-]?)(\d+)(?:[.,](\d*))?\s*$)"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const QString fracao = m.captured(3);
    // The fraction is cut or padded to four digits: "-12.3456" gives "123456"; "12,5" gives "125"
    // plus "000", so 125000.
    QString digitos = m.captured(2) + fracao.left(4);
    digitos += QString(4 - std::min<qsizetype>(4, fracao.size()), QLatin1Char('0'));
    quint64 total = 0;
    for (const QChar c : digitos)
        if (__builtin_mul_overflow(total, quint64(10), &total) || __builtin_add_overflow(total, quint64(c.digitValue()), &total))
            return std::nullopt;
    // Only the fifth fractional digit decides rounding: "0.00005" gives 0 plus 1. The rounding
    // works on the magnitude before the sign, so it goes away from zero.
    if (fracao.size() > 4 && fracao[4].digitValue() >= 5 && __builtin_add_overflow(total, quint64(1), &total))
        return std::nullopt;  // half away from zero, as the old engine rounds
    const bool negativo = m.captured(1) == QLatin1String("-");
    // A negative amount may reach one more than the largest positive, so the smallest qint64 is
    // accepted.
    const quint64 limite = quint64(std::numeric_limits<qint64>::max()) + (negativo ? 1 : 0);
    if (total > limite) return std::nullopt;
    return negativo ? qint64(0 - total) : qint64(total);
}

}  // namespace

Valor Valor::moeda(qint64 decimosMilesimos) {
    Valor r(decimosMilesimos);
    r.moeda_ = true;
    return r;
}

std::optional<qint64> Valor::emDecimosMilesimos() const {
    if (nulo()) return std::nullopt;
    // A currency value already holds ten-thousandths.
    if (moeda_) return v_.toLongLong();
    if (ehInteiro(v_)) {
        const qint64 n = v_.toLongLong();
        qint64 r = 0;
        // An integer n becomes n * 10000; above about 922337203685477 that overflows and the value
        // counts as no amount.
        if (__builtin_mul_overflow(n, DecimosMilesimosPorUnidade, &r)) return std::nullopt;
        return r;
    }
    if (ehReal(v_)) {
        // 1.23456 gives 12345.6, rounded to 12346; std::round takes halves away from zero.
        const double d = std::round(v_.toDouble() * double(DecimosMilesimosPorUnidade));
        // 2^63 is the first double past the range; the range's own end is no double.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
        return qint64(d);
    }
    // Texts and bytes are read through their text form.
    return moedaDeTexto(v_.toString());
}

Valor Valor::deVariante(const QVariant& v) {
    // Both an invalid and a null QVariant become Null.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Valor(qint64(v.toBool() ? -1 : 0));  // the old engine's True is -1
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Valor(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        // Unsigned 64-bit integers and floats are stored as double.
        return Valor(v.toDouble());
    case QMetaType::QDateTime:
        // Dates are kept as text in one fixed form; a plain QDate takes midnight, as in
        // "2001-02-03 00:00:00".
        return Valor(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QDate:
        return Valor(v.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray: {
        Valor r;
        // Bytes keep their QByteArray variant instead of being turned into text.
        r.v_ = v;
        return r;
    }
    default:
        return Valor(v.toString());
    }
}

bool Valor::numerico() const { return ehInteiro(v_) || ehReal(v_); }

QString Valor::texto() const {
    if (nulo()) return {};
    if (moeda_) return textoDeMoeda(v_.toLongLong());
    if (ehInteiro(v_)) return QString::number(v_.toLongLong());
    if (ehReal(v_)) return textoDeReal(v_.toDouble());
    return v_.toString();
}

double Valor::numero() const {
    if (nulo()) return 0;
    // 12345 ten-thousandths give 1.2345.
    if (moeda_) return double(v_.toLongLong()) / double(DecimosMilesimosPorUnidade);
    if (ehInteiro(v_)) return double(v_.toLongLong());
    if (ehReal(v_)) return v_.toDouble();
    return valorNumerico(v_.toString());
}

bool operator==(const Valor& a, const Valor& b) {
    // Null equals only Null, never 0 or "".
    if (a.nulo() || b.nulo()) return a.nulo() && b.nulo();
    // If either side is currency both are read as amounts: moeda(10000) equals 1 and "1"; a side
    // that is no amount makes them unequal.
    if (a.moeda_ || b.moeda_) {
        const auto x = a.emDecimosMilesimos(), y = b.emDecimosMilesimos();
        return x && y && *x == *y;
    }
    // Two integers are compared exactly, without the double rounding that would merge values above
    // 2^53.
    if (ehInteiro(a.v_) && ehInteiro(b.v_)) return a.v_.toLongLong() == b.v_.toLongLong();
    if (a.numerico() && b.numerico()) return a.numero() == b.numero();
    // Everything else compares by text, so the number 1 equals "1" but not "1.0".
    return a.texto() == b.texto();
}

}  // namespace painel
