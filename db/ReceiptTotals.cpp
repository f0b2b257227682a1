/*
 * Adds up a document's line sums by tax group and then applies its discount or markup. The kind is
 * settled first through ReceiptKinds, and a document that does not count returns at once with zero
 * amounts.
 */
#include "ReceiptTotals.h"

#include "common/Formats.h"

#include <QStringList>

namespace ReceiptTotals {

// "1" gives 0 and "5" gives 4; "0", "6" and text that is not a number give -1.
int groupOf(const QString& taxPr) {
    const auto n = Formats::parseInteger(taxPr);
    return n && *n >= 1 && *n <= kGroups ? int(*n - 1) : -1;
}

QString groupLetter(int group) {
    static const QStringList letters{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("Г"),
                                     QStringLiteral("Х")};
    return group >= 0 && group < kGroups ? letters[group] : QStringLiteral("?");
}

Totals of(const AuditData::Document& d, const AuditData::LineSum* begin, const AuditData::LineSum* end) {
    Totals t;
    t.kind = ReceiptKinds::of(d.typeCh, d.sumCh);
    if (!t.counts()) {
        return t;
    }
    const bool sale = t.sale();
    QSet<int> touched;
    for (const AuditData::LineSum* s = begin; s != end; ++s) {
        // Return lines are stored negative; the Z report counts returns as positive amounts.
        const Money amount = Money::fromKopecks(sale ? s->kopecks : -s->kopecks);
        t.all += amount;
        const int g = groupOf(s->tax);
        // Such a line is in `all` but in no group, so the groups can add up to less than `all`.
        if (g < 0) {
            t.unplacedLines = true;
            continue;
        }
        t.groups[size_t(g)] += amount;
        touched.insert(g);
    }
    // Text that does not parse counts as no discount.
    t.discount = Money::parse(d.sumCh3).value_or(Money());
    if (t.discount.isZero()) {
        return t;
    }
    t.all += t.discount;
    // Lines of 1000 and 500 kopecks in group 0 with a discount of -100 give 1400 both in `all` and
    // in that group.
    if (touched.size() == 1) {
        t.groups[size_t(*touched.cbegin())] += t.discount;
    } else {
        // The journal does not say how the register split it.
        t.undecided = touched.isEmpty() ? QSet<int>{0, 1, 2, 3, 4} : touched;
        t.spreadDiscount = true;
    }
    return t;
}

} // namespace ReceiptTotals
