#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A report's data as a plain table of values: column names and rows of QVariant (numbers, texts, QDateTime,
// null for an empty cell). The window copies what its views show into one of these on its own thread and hands
// the copy to the preparation; copies share their cells until one of them changes.
class ReportDataset {
public:
    ReportDataset() = default;
    ReportDataset(QString name, QStringList columns);

    const QString& name() const { return m_name; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    // The column of this name (exact, then ignoring case); -1 when there is none.
    int columnIndex(const QString& column) const;

    void reserve(int rows);
    // Cells past the column count are dropped, missing ones are null.
    void appendRow(const QVariantList& cells);
    const QVariant& value(int row, int column) const { return m_cells[qsizetype(row) * m_columns.size() + column]; }

private:
    QString m_name;
    QStringList m_columns;
    QList<QVariant> m_cells; // row after row
    int m_rows = 0;
};
