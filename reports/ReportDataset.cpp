/*
 * Keeps the cells in one flat list; appendRow() adds exactly one cell per column, which the index
 * in value() relies on: with 3 columns, row 2, column 1 is cell 7.
 */
#include "ReportDataset.h"

ReportDataset::ReportDataset(QString name, QStringList columns)
    : m_name(std::move(name)), m_columns(std::move(columns)) {}

int ReportDataset::columnIndex(const QString& column) const {
    // The exact pass comes first so that columns differing only in case can both be found.
    const qsizetype exact = m_columns.indexOf(column);
    if (exact >= 0) {
        return int(exact);
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void ReportDataset::reserve(int rows) {
    m_cells.reserve(qsizetype(rows) * m_columns.size());
}

void ReportDataset::appendRow(const QVariantList& cells) {
    const qsizetype n = m_columns.size();
    for (qsizetype i = 0; i < n; ++i) {
        m_cells.append(i < cells.size() ? cells[i] : QVariant());
    }
    ++m_rows;
}
