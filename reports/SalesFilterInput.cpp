#include "SalesFilterInput.h"

#include <cmath>
#include <limits>

namespace SalesFilterInput {

QStringList taxChoices() {
    return {allTaxes(),          QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("0")};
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
        f.tax = taxText;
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
