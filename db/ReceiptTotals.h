#pragma once

#include "AuditData.h"
#include "ReceiptKinds.h"

#include "common/Money.h"

#include <QSet>
#include <QString>

#include <array>

// What one journal document adds to its Z report's turnover or returns: the one reconciliation rule that the
// journal audit and the accountant's month both count by (README, "Проверка КЛЭФ", rule 4).
namespace ReceiptTotals {

constexpr int kGroups = 5; // tax groups А, Б, В, Г, Х

// Tax group of a line's tax_pr ("1" to "5" are А, Б, В, Г, Х); -1 when it is none of them.
int groupOf(const QString& taxPr);
QString groupLetter(int group);

struct Totals {
    ReceiptKind kind = ReceiptKind::Other;
    // Sales and returns count; service, cancelled, "ВН/ВД" and Z documents add nothing.
    bool counts() const { return kind == ReceiptKind::Sale || kind == ReceiptKind::Return; }
    bool sale() const { return kind == ReceiptKind::Sale; }
    Money all;                           // the lines (returns as positive amounts) plus the discount or markup
    Money discount;                      // sum_ch3 as it stands: negative for a discount
    std::array<Money, kGroups> groups{}; // the discount falls on a group only when every line is of that group
    QSet<int> undecided;                 // groups a discount over several groups leaves open
    bool spreadDiscount = false;         // the discount or markup lies on lines of several groups
    bool unplacedLines = false;          // a line whose tax_pr is outside А…Х
};

// `sums`: the document's own line sums, [begin, end) of AuditData::lineSums.
Totals of(const AuditData::Document& document, const AuditData::LineSum* begin, const AuditData::LineSum* end);

} // namespace ReceiptTotals
