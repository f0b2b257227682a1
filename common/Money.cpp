/*
 * Converts amounts and quantities between doubles, text and whole hundredths or thousandths; the
 * factor in fromDouble must match the decimals given to Formats.
 */
#include "Money.h"

#include "Formats.h"

#include <cmath>

Money Money::fromDouble(double value) {
    return Money(std::llround(value * 100.0));
}

std::optional<Money> Money::parse(QStringView text) {
    const auto v = Formats::parseFixedPoint(text.toString(), 2);
    return v ? std::optional<Money>(Money(*v)) : std::nullopt;
}

std::optional<Money> Money::leading(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && !t[end].isSpace()) {
        ++end;
    }
    if (end == 0) {
        return std::nullopt;
    }
    return parse(t.first(end));
}

QString Money::text() const {
    return Formats::fixedPoint(m_kopecks, 2);
}

QString Money::grouped() const {
    QString t = text();
    const qsizetype point = t.indexOf(u'.');
    const qsizetype firstDigit = t.startsWith(u'-') ? 1 : 0;
    // Going from right to left keeps the positions still to visit unshifted. The strict > prevents
    // a leading separator: in "-123.45" point is 4, so i starts at 1, equals firstDigit and
    // nothing is inserted.
    for (qsizetype i = point - 3; i > firstDigit; i -= 3) {
        t.insert(i, QChar(0x2009));
    }
    return t;
}

namespace Quantity {

qint64 fromDouble(double value) {
    return std::llround(value * 1000.0);
}

QString text(qint64 thousandths) {
    return Formats::fixedPoint(thousandths, 3);
}

} // namespace Quantity
