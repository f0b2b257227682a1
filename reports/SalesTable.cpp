/*
 * Stores sales lines as fixed records and gives them back as whole lines, numbers or shown texts.
 * Rows point into the text and receipt lists by position, and entry 0 of both is a blank that is
 * there from construction on. A NULL is known only by its bit in the row, so values are to be read
 * through line(), number() or text() unless the caller tests the bit.
 */
#include "SalesTable.h"

#include "common/Formats.h"

namespace {
constexpr qint64 kMsPerDay = 86'400'000;
constexpr qint64 kJulianDayOf1970 = 2'440'588;

// Rounds down where C++ division cuts toward zero, so that times before 1970 fall on the right
// day: -1 ms gives day -1, not 0. The divisor must be positive.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - (a % b < 0 ? 1 : 0);
}
} // namespace

SalesTable::SalesTable() : m_texts{QString()}, m_receipts{Receipt()} {}

// Entry 0 has to be put back, or rows with number 0 would point at the first real text or receipt.
void SalesTable::clear() {
    m_rows.clear();
    m_texts = QStringList{QString()};
    m_receipts = QList<Receipt>{Receipt()};
}

// The chunk's numbers are taken as they are: with texts 0 to 3 in the table, its first text must
// have been numbered 4.
void SalesTable::append(const Chunk& chunk) {
    m_rows.append(chunk.rows);
    m_texts.append(chunk.texts);
    m_receipts.append(chunk.receipts);
}

// No time zone is involved; a day is always 86,400,000 ms. 1970-01-02 00:00:01 gives 86,401,000.
qint64 SalesTable::toMs(const QDate& date, const QTime& time) {
    return (date.toJulianDay() - kJulianDayOf1970) * kMsPerDay + time.msecsSinceStartOfDay();
}

// The inverse of toMs. Rounding the day down keeps the rest between 0 and 86,399,999, as QTime
// needs.
std::pair<QDate, QTime> SalesTable::split(qint64 ms) {
    const qint64 days = floorDiv(ms, kMsPerDay);
    return {QDate::fromJulianDay(days + kJulianDayOf1970), QTime::fromMSecsSinceStartOfDay(int(ms - days * kMsPerDay))};
}

QDateTime SalesTable::toDateTime(qint64 ms) {
    const auto [date, time] = split(ms);
    return QDateTime(date, time);
}

qint64 SalesTable::julianDay(qint64 ms) {
    return floorDiv(ms, kMsPerDay) + kJulianDayOf1970;
}

LineRow SalesTable::line(int i) const {
    const Row& r = m_rows[i];
    auto opt = [&r](NullBit bit, double v) { return (r.nulls & bit) ? std::nullopt : std::optional<double>(v); };
    LineRow l;
    l.pr = r.pr;
    l.diPr = opt(NullDiPr, r.diPr);
    l.diChek = r.diChek;
    if (!(r.nulls & NullDataPr)) {
        l.dataPr = toDateTime(r.dataMs);
    }
    l.codePr = textAt(r.code);
    l.namePr = textAt(r.name);
    l.qtyPr = opt(NullQty, r.qty);
    l.pricePr = opt(NullPrice, r.price);
    l.sumPr = opt(NullSum, r.sum);
    l.taxPr = textAt(r.tax);
    l.zn = textAt(r.zn);
    l.dep = textAt(r.dep);
    return l;
}

std::optional<double> SalesTable::number(int i, SalesField field) const {
    const Row& r = m_rows[i];
    auto opt = [&r](NullBit bit, double v) { return (r.nulls & bit) ? std::nullopt : std::optional<double>(v); };
    switch (field) {
    case SalesField::Pr:
        return double(r.pr);
    case SalesField::DiChek:
        return double(r.diChek);
    case SalesField::DataPr:
        return opt(NullDataPr, double(r.dataMs));
    case SalesField::DiPr:
        return opt(NullDiPr, r.diPr);
    case SalesField::QtyPr:
        return opt(NullQty, r.qty);
    case SalesField::PricePr:
        return opt(NullPrice, r.price);
    case SalesField::SumPr:
        return opt(NullSum, r.sum);
    default:
        return std::nullopt;
    }
}

quint32 SalesTable::textId(int i, SalesField field) const {
    const Row& r = m_rows[i];
    switch (field) {
    case SalesField::CodePr:
        return r.code;
    case SalesField::NamePr:
        return r.name;
    case SalesField::TaxPr:
        return r.tax;
    case SalesField::Zn:
        return r.zn;
    case SalesField::Dep:
        return r.dep;
    // For a field that is not text this is the blank entry, so textAt() of it is still valid.
    default:
        return 0;
    }
}

QString SalesTable::text(int i, SalesField field) const {
    if (SalesFields::isText(field)) {
        return textAt(textId(i, field));
    }
    // Covers NULL for all the remaining fields, so the date below is split only when the row has
    // one.
    const std::optional<double> v = number(i, field);
    if (!v) {
        return {};
    }
    switch (field) {
    case SalesField::DataPr: {
        // From the stored wall-clock time itself: a local QDateTime would move times inside a DST gap.
        const auto [date, time] = split(m_rows[i].dataMs);
        return Formats::dateText(date) + u' ' + Formats::timeText(time);
    }
    case SalesField::QtyPr:
        return Formats::fixed(*v, 3);
    case SalesField::PricePr:
    case SalesField::SumPr:
        return Formats::fixed(*v, 2);
    default:
        return Formats::general(*v);
    }
}
