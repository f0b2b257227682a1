/*
 * Copies out the lines that the order lists, in that order.
 */
#include "SalesRowSet.h"

QVector<LineRow> SalesRowSet::lines() const {
    QVector<LineRow> out;
    out.reserve(m_order.size());
    for (const qint32 i : m_order) {
        out.append(m_table.line(i));
    }
    return out;
}
