#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace painel {

// A field value as the old engine's variants behaved: Null, a number or a text. A stored 1 equals
// the number 1 and the text "1", so callers may compare rights flags either way.
class Valor {
public:
    Valor() = default;  // Null
    Valor(int v) : v_(qint64(v)) {}
    Valor(qint64 v) : v_(v) {}
    Valor(double v) : v_(v) {}
    Valor(const QString& v) : v_(v) {}
    Valor(const char* v) : v_(QString::fromUtf8(v)) {}
    static Valor deVariante(const QVariant& v);
    // An amount of a CURRENCY field, exact: stored as an integer count of ten-thousandths (the old
    // engine's own form), so the whole range up to 922337203685477.5807 keeps every digit.
    static Valor moeda(qint64 decimosMilesimos);
    // This value as ten-thousandths for a CURRENCY field: numbers rounded to the fourth decimal,
    // texts read exactly ("-12.3456", "12,5"); none when it is no amount or out of the range.
    std::optional<qint64> emDecimosMilesimos() const;

    bool nulo() const { return !v_.isValid() || v_.isNull(); }
    bool numerico() const;
    // The ordinary text form: the number 1 and the text "1" both give "1"; Null gives "".
    QString texto() const;
    // The numeric value (texts read the way the old runtime's Val did); Null gives 0.
    double numero() const;
    const QVariant& variante() const { return v_; }

    friend bool operator==(const Valor& a, const Valor& b);

private:
    QVariant v_;
    bool moeda_ = false;  // v_ holds ten-thousandths
};

}  // namespace painel
