#pragma once

#include "SalesFields.h"
#include "SalesRowSet.h"
#include "SalesTable.h"

#include <QCollator>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <vector>

// What the sales view shows: the lines of the last query, narrowed by the name filter and put in the order of
// the sort. The filter and the sort work on the lines already read and stay in force when a new query's lines
// arrive. Knows no widget: the sales tab's model and the command line's `sales` both show rows through it.
class SalesView {
public:
    // How the shown rows changed.
    enum class Change {
        None,
        Appended,  // rows were added after the shown ones
        Reordered, // the same rows, in another order
        Reset,     // anything else
    };
    struct Sort {
        SalesField field;
        bool descending = false;
    };
    // Money adds up in kopecks and quantities in thousandths: exact however many lines.
    struct Totals {
        int rows = 0;
        qint64 qty = 0;           // thousandths; meaningful only when oneArticle
        bool oneArticle = true;   // every line is of one article, so its quantities are of one unit
        Money sum;                // the lines' sum
        int receipts = 0;         // receipts with at least one line shown
        Money discounts;          // their discounts (negative) and markups, sum_ch3
        Money roundings;          // their roundings, sum_ch2
        bool departments = false; // a line names a department (lines of the 2016 journal format have none)
        // What the Z reports count as turnover: the lines and the receipts' discounts and markups.
        Money receiptsTotal() const { return sum + discounts; }
    };
    struct DaySum {
        QDate day;
        Money sum;
    };

    SalesView();

    // A new query starts: its lines go, the name filter and the sort stay.
    void clear();
    // The next lines of the query.
    Change append(const SalesTable::Chunk& chunk);

    // edt5Change: only lines whose name contains the text remain ("%text%"); every character of the text is taken
    // literally, letters in either case match ("хліб" finds "ХЛІБ"). An empty text shows every line.
    Change setNameFilter(const QString& text);
    const QString& nameFilter() const { return m_filter; }

    // dbgrd3TitleClick: the field's own direction flag decides — clear: ascending and set it, set: descending and
    // clear it. One field sorts at a time; rows with equal values keep the order in which they were read.
    Change titleClick(SalesField field);
    // Sorts by the field without touching the direction flags (the report commands' automatic sort).
    Change sortBy(SalesField field, bool descending = false);
    std::optional<Sort> sort() const { return m_sort; }
    bool directionFlag(SalesField field) const { return m_flags[size_t(field)]; }

    const SalesTable& table() const { return m_table; }
    // Table rows in shown order.
    const QList<qint32>& shown() const { return m_shown; }
    int size() const { return int(m_shown.size()); }

    // Of the shown rows: their number, quantity and amount (NULL counts as 0).
    const Totals& totals() const { return m_totals; }
    // Of the shown rows: the amount per day, days in ascending order, days without rows left out.
    std::vector<DaySum> sumPerDay() const;
    // The shown rows as one value.
    SalesRowSet rowSet() const { return SalesRowSet(m_table, m_shown); }

private:
    struct Keyed {
        quint64 key; // the field's value turned into a number that orders the same way
        qint32 row;
        quint32 name;
    };

    bool matches(quint32 nameId) const { return m_filter.isEmpty() || m_match[nameId]; }
    void matchTexts(int fromText);
    Change applySort(Sort sort);
    void keyRows(int from, std::vector<Keyed>& out);
    void sortAll();
    void rebuildShown();
    // Adds the table rows from `from` on that pass the name filter to the totals and the day sums.
    void count(int from);

    SalesTable m_table;
    QString m_filter;
    std::vector<char> m_match; // per text number: contains the filter text
    std::optional<Sort> m_sort;
    std::array<bool, SalesFields::kCount> m_flags{};
    std::vector<Keyed> m_sorted; // every line of the table in sort order, while a sort is set
    std::vector<quint32> m_rank; // collation rank per text number
    QCollator m_collator;
    QList<qint32> m_shown;
    void resetTotals();

    Totals m_totals;
    std::optional<double> m_article;     // the code (di_pr) of the first line counted
    std::vector<quint32> m_receiptLines; // per receipt number: lines counted
    std::map<qint64, Money> m_days;      // Julian day -> amount
};
