#include "data/valor.h"

#include "platform/numeros.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace painel {

namespace {

bool ehInteiro(const QVariant& v) { return v.typeId() == QMetaType::LongLong; }
bool ehReal(const QVariant& v) { return v.typeId() == QMetaType::Double; }

// Doubles print with the old runtime's 15 significant digits, so that 1.0 reads "1" and
// 0.1 + 0.2 reads "0.3"; only very large or very small magnitudes take an exponent.
QString textoDeReal(double d) {
    QString t = QString::number(d, 'g', 15);
    return t.replace(QLatin1Char('e'), QLatin1Char('E'));
}

}  // namespace

Valor Valor::deVariante(const QVariant& v) {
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
        return Valor(v.toDouble());
    case QMetaType::QDateTime:
        return Valor(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QDate:
        return Valor(v.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray: {
        Valor r;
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
    if (ehInteiro(v_)) return QString::number(v_.toLongLong());
    if (ehReal(v_)) return textoDeReal(v_.toDouble());
    return v_.toString();
}

double Valor::numero() const {
    if (nulo()) return 0;
    if (ehInteiro(v_)) return double(v_.toLongLong());
    if (ehReal(v_)) return v_.toDouble();
    return valorNumerico(v_.toString());
}

bool operator==(const Valor& a, const Valor& b) {
    if (a.nulo() || b.nulo()) return a.nulo() && b.nulo();
    if (ehInteiro(a.v_) && ehInteiro(b.v_)) return a.v_.toLongLong() == b.v_.toLongLong();
    if (a.numerico() && b.numerico()) return a.numero() == b.numero();
    return a.texto() == b.texto();
}

}  // namespace painel
