#include "SalesFilterInput.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace SalesFilterInput {

namespace {
// The tax groups by the letters the Z reports name them with; a line stores the group's number.
const char16_t* const kGroupLetters[] = {u"А", u"Б", u"В", u"Г", u"Х"};
} // namespace

QStringList taxChoices() {
    QStringList out{allTaxes()};
    for (const char16_t* letter : kGroupLetters) {
        out << QString::fromUtf16(letter);
    }
    out << QStringLiteral("0");
    return out;
}

QString taxValue(const QString& taxText) {
    for (int i = 0; i < int(std::size(kGroupLetters)); ++i) {
        if (taxText == QStringView(kGroupLetters[i])) {
            return QString::number(i + 1);
        }
    }
    return taxText;
}

QString allTaxes() {
    return QStringLiteral("все");
}

std::optional<double> code(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    // Thirty digits are still a number, far above any code: they match nothing, and neither do more digits than a
    // double holds.
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : std::numeric_limits<double>::max();
}

SalesFilter make(const QDateTime& from, const QDateTime& to, const QString& taxText, const QString& codeLeft,
                 const QString& codeRight, ReceiptKinds::Mask kinds) {
    SalesFilter f;
    f.kinds = kinds;
    f.from = from;
    f.to = to;
    if (taxText != allTaxes()) {
        f.tax = taxValue(taxText);
    }
    const auto a = code(codeLeft);
    const auto b = code(codeRight);
    if (a && b) {
        f.codeA = a;
        f.codeB = b;
    }
    return f;
}

} // namespace SalesFilterInput
