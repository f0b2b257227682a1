/*
 * Keeps the sales table with a name filter and a sort, and derives from them the rows shown and
 * the totals. A new chunk is stored, its texts are matched, its rows are counted, and then they
 * are shown: at the end when there is no sort, otherwise in their sorted places. The sorted keys
 * cover all rows, filtered out or not, so a new filter needs no sorting, and a new sort leaves the
 * totals alone. The returned Change tells the caller how the shown rows changed.
 */
#include "SalesView.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Ties go by table row, the same order that the stable radix sort leaves, so sorted parts can be
// merged by this rule.
bool before(const auto& a, const auto& b) {
    return a.key < b.key || (a.key == b.key && a.row < b.row);
}

// A double as an unsigned number in the same order (negative values, -inf, below positive ones).
quint64 ordered(double d) {
    // The comparison turns -0.0 into 0.0, whose bits differ, so both get the same key.
    const quint64 bits = std::bit_cast<quint64>(d == 0 ? 0.0 : d);
    // Negative numbers have all bits flipped, as a larger magnitude must sort lower; the others
    // get the top bit set. So -1.0 becomes 0x400FFFFFFFFFFFFF, below 1.0 at 0xBFF0000000000000.
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

// Sorts by key, keeping rows with equal keys in their order: a radix sort, several times faster than comparing
// on a million rows.
template <typename T> void radixSort(std::vector<T>& v) {
    constexpr int kBits = 11;
    constexpr int kBuckets = 1 << kBits;
    // 64 bits in digits of 11 make six passes, (64 + 10) / 11; the last one sees the remaining 9
    // bits.
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    std::vector<std::array<quint32, kBuckets>> counts(kPasses);
    for (auto& c : counts) {
        c.fill(0);
    }
    // One read counts the digits for all passes. The counts stay right while the passes move the
    // elements, as they do not depend on the order.
    for (const T& e : v) {
        for (int p = 0; p < kPasses; ++p) {
            ++counts[size_t(p)][(e.key >> (p * kBits)) & (kBuckets - 1)];
        }
    }
    std::vector<T> other(v.size());
    for (int p = 0; p < kPasses; ++p) {
        auto& c = counts[size_t(p)];
        // A digit that all keys share changes nothing.
        if (std::any_of(c.begin(), c.end(), [&v](quint32 n) { return n == v.size(); })) {
            continue;
        }
        quint32 start = 0;
        // Turns counts into start positions: 2, 0, 3 become 0, 2, 2.
        for (quint32& n : c) {
            const quint32 k = n;
            n = start;
            start += k;
        }
        // Reading front to back keeps elements with equal digits in their order. The passes,
        // lowest digit first, depend on this to preserve what the earlier ones sorted.
        for (const T& e : v) {
            other[c[(e.key >> (p * kBits)) & (kBuckets - 1)]++] = e;
        }
        v.swap(other);
    }
}

} // namespace

SalesView::SalesView() : m_collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine)) {}

// The filter and the sort stay and apply to the rows that come next. The ranks must go, since they
// are judged current by the number of texts alone. Matching runs again because the emptied table
// still holds its blank text.
void SalesView::clear() {
    m_table.clear();
    m_sorted.clear();
    m_rank.clear();
    m_shown.clear();
    resetTotals();
    matchTexts(0);
}

void SalesView::resetTotals() {
    m_totals = {};
    m_article.reset();
    m_receiptLines.clear();
    m_days.clear();
}

// Tests the texts from the given number on: just the new ones after an append, all of them after a
// filter change.
void SalesView::matchTexts(int fromText) {
    if (m_filter.isEmpty()) {
        m_match.clear();
        return;
    }
    const int n = m_table.textCount();
    m_match.resize(size_t(n));
    // Each distinct name is tested once, however many lines carry it.
    for (int id = fromText; id < n; ++id) {
        m_match[size_t(id)] = m_table.textAt(quint32(id)).contains(m_filter, Qt::CaseInsensitive);
    }
}

SalesView::Change SalesView::append(const SalesTable::Chunk& chunk) {
    if (chunk.rows.isEmpty()) {
        return Change::None;
    }
    const int oldRows = m_table.size();
    const int oldTexts = m_table.textCount();
    m_table.append(chunk);
    // Must come before counting, which asks for the match of each new row's name.
    matchTexts(oldTexts);
    count(oldRows);
    if (!m_sort) {
        const qsizetype shownBefore = m_shown.size();
        for (int i = oldRows; i < m_table.size(); ++i) {
            if (matches(m_table.row(i).name)) {
                m_shown.append(i);
            }
        }
        return m_shown.size() > shownBefore ? Change::Appended : Change::None;
    }
    // Texts are only added until the table is cleared, so an equal count means that the ranks
    // still cover them all.
    if (SalesFields::isText(m_sort->field) && m_rank.size() != size_t(m_table.textCount())) {
        sortAll(); // new texts take ranks between the old ones
    } else {
        std::vector<Keyed> added;
        keyRows(oldRows, added);
        // Only the new rows are sorted, then merged with the old ones, which are already in order.
        // On equal keys the old rows stay first, having lower row numbers.
        radixSort(added);
        const auto middle = m_sorted.insert(m_sorted.end(), added.begin(), added.end());
        std::inplace_merge(m_sorted.begin(), middle, m_sorted.end(),
                           [](const Keyed& a, const Keyed& b) { return before(a, b); });
    }
    rebuildShown();
    return Change::Reset;
}

SalesView::Change SalesView::setNameFilter(const QString& text) {
    if (text == m_filter) {
        return Change::None;
    }
    m_filter = text;
    matchTexts(0);
    // count() adds to what is there, so counting from row 0 needs empty totals.
    resetTotals();
    count(0);
    rebuildShown();
    return Change::Reset;
}

SalesView::Change SalesView::titleClick(SalesField field) {
    bool& flag = m_flags[size_t(field)];
    // The click sorts by the flag's value before it is flipped: false sorts ascending, and the
    // next click on that title descending. Each field has its own flag, and sortBy() leaves them
    // alone.
    const bool descending = flag;
    flag = !flag;
    return applySort({field, descending});
}

SalesView::Change SalesView::sortBy(SalesField field, bool descending) {
    return applySort({field, descending});
}

SalesView::Change SalesView::applySort(Sort sort) {
    if (m_sort && m_sort->field == sort.field && m_sort->descending == sort.descending) {
        return Change::None;
    }
    m_sort = sort;
    sortAll();
    rebuildShown();
    return Change::Reordered;
}

// Needs a sort to be set and, for a text field, ranks for all the table's texts.
void SalesView::keyRows(int from, std::vector<Keyed>& out) {
    const SalesField field = m_sort->field;
    const bool text = SalesFields::isText(field);
    const bool descending = m_sort->descending;
    out.reserve(out.size() + size_t(m_table.size() - from));
    for (int i = from; i < m_table.size(); ++i) {
        quint64 key = 0;
        if (text) {
            key = m_rank[m_table.textId(i, field)];
        } else {
            // NULL before every value, as the database sorts it ascending.
            key = ordered(m_table.number(i, field).value_or(-std::numeric_limits<double>::infinity()));
        }
        // Flipping all bits reverses the order of the keys, while rows with equal keys keep the
        // table's order in both directions. The name's number is carried along so that filtering
        // need not go back to the table.
        out.push_back({descending ? ~key : key, i, m_table.row(i).name});
    }
}

void SalesView::sortAll() {
    if (SalesFields::isText(m_sort->field) && m_rank.size() != size_t(m_table.textCount())) {
        // Texts are ranked once in the order of the alphabet (Ukrainian and Russian letters in their places), so
        // that a million lines sort by a number.
        const int n = m_table.textCount();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(n));
        for (int id = 0; id < n; ++id) {
            keys.push_back(m_collator.sortKey(m_table.textAt(quint32(id))));
        }
        std::vector<quint32> ids(static_cast<size_t>(n));
        for (int id = 0; id < n; ++id) {
            ids[size_t(id)] = quint32(id);
        }
        // Texts that the collator finds equal keep the order in which they first appeared, and
        // still get different ranks.
        std::stable_sort(ids.begin(), ids.end(),
                         [&keys](quint32 a, quint32 b) { return keys[a].compare(keys[b]) < 0; });
        m_rank.assign(size_t(n), 0);
        for (int pos = 0; pos < n; ++pos) {
            // Inverts the sorted list: ids 2, 0, 1 give text 2 rank 0, text 0 rank 1 and text 1
            // rank 2.
            m_rank[ids[size_t(pos)]] = quint32(pos);
        }
    }
    m_sorted.clear();
    keyRows(0, m_sorted);
    radixSort(m_sorted);
}

void SalesView::rebuildShown() {
    m_shown.clear();
    if (!m_sort) {
        for (int i = 0; i < m_table.size(); ++i) {
            if (matches(m_table.row(i).name)) {
                m_shown.append(i);
            }
        }
        return;
    }
    for (const Keyed& k : m_sorted) {
        if (matches(k.name)) {
            m_shown.append(k.row);
        }
    }
}

void SalesView::count(int from) {
    // In the table's order: the sums do not depend on the sort, and memory is read front to back. Lines come in
    // time order, so nearly every line adds to the day of the line before.
    m_receiptLines.resize(size_t(m_table.receiptCount()), 0);
    qint64 lastDay = std::numeric_limits<qint64>::min();
    Money* day = nullptr;
    for (int i = from; i < m_table.size(); ++i) {
        const SalesTable::Row& r = m_table.row(i);
        if (!matches(r.name)) {
            continue;
        }
        // The article is its code (di_pr); lines without one are of no known article.
        const std::optional<double> article =
            (r.nulls & SalesTable::NullDiPr) ? std::nullopt : std::optional<double>(r.diPr);
        // The first counted line sets the article, and later lines, also of later chunks, are
        // compared with it.
        if (m_totals.rows == 0) {
            m_article = article;
        } else if (!article || article != m_article) {
            m_totals.oneArticle = false;
        }
        ++m_totals.rows;
        if (!m_totals.departments && !m_table.textAt(r.dep).isEmpty()) {
            m_totals.departments = true;
        }
        const Money sum = (r.nulls & SalesTable::NullSum) ? Money() : Money::fromDouble(r.sum);
        if (!(r.nulls & SalesTable::NullQty)) {
            m_totals.qty += Quantity::fromDouble(r.qty);
        }
        m_totals.sum += sum;
        // A receipt's discount and rounding are added at its first matching line only: with three
        // lines the counter reads 0, 1, 2, and just the 0 adds them. Number 0 means no stored
        // receipt and is left out.
        if (r.receipt != 0 && m_receiptLines[r.receipt]++ == 0) {
            const SalesTable::Receipt& receipt = m_table.receiptAt(r.receipt);
            ++m_totals.receipts;
            m_totals.discounts += receipt.discount;
            m_totals.roundings += receipt.rounding;
        }
        // A line without a time is already in the totals but belongs to no day.
        if (r.nulls & SalesTable::NullDataPr) {
            continue;
        }
        const qint64 d = SalesTable::julianDay(r.dataMs);
        if (d != lastDay || !day) {
            day = &m_days[d];
            lastDay = d;
        }
        *day += sum;
    }
}

// Days without a counted, dated line have no entry.
std::vector<SalesView::DaySum> SalesView::sumPerDay() const {
    std::vector<DaySum> out;
    out.reserve(m_days.size());
    for (const auto& [day, sum] : m_days) {
        out.push_back({QDate::fromJulianDay(day), sum});
    }
    return out;
}
