#pragma once

#include "SalesTable.h"

#include <QList>
#include <QVector>

// The rows of the sales view exactly as it shows them — after the query, the name filter and the sort, in
// their shown order — as one value. Copying it is cheap and it never changes afterwards, whatever the view does
// next, so a report can take it on the window thread and read it on another.
class SalesRowSet {
public:
    SalesRowSet() = default;
    SalesRowSet(SalesTable table, QList<qint32> order) : m_table(std::move(table)), m_order(std::move(order)) {}

    int size() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.isEmpty(); }

    // Row i in shown order, with every field of the line (pr, di_pr, di_chek, data_pr, code_pr, name_pr,
    // qty_pr, price_pr, sum_pr, tax_pr, zn, dep).
    LineRow at(int i) const { return m_table.line(m_order[i]); }
    // A field as the sales grid shows it ("0.000", "0.00", "dd-MM-yy hh:mm:ss").
    QString text(int i, SalesField field) const { return m_table.text(m_order[i], field); }

    // The receipt of row i in shown order (an empty one with kind Other when its document is not stored).
    const SalesTable::Receipt& receipt(int i) const { return m_table.receiptAt(m_table.row(m_order[i]).receipt); }
    quint32 receiptId(int i) const { return m_table.row(m_order[i]).receipt; }

    // All rows as plain values, in shown order.
    QVector<LineRow> lines() const;

private:
    SalesTable m_table;
    QList<qint32> m_order;
};
