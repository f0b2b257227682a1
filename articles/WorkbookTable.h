#pragma once

#include "ArticleSheet.h"

#include <QString>
#include <QStringList>

#include <vector>

// The values of a worksheet as text, read before anything reaches the grid.
// Sheet row r + 1 is rows[r]; a row keeps its cells up to its last value.
struct WorkbookTable {
    // Limits on what a read accepts; an article workbook is far below them. The row limit leaves the grid room
    // for the two rows the reader adds, the column limit for the one column the "#" split adds.
    static constexpr int kMaxRows = ArticleSheet::kMaxRows - 2;
    static constexpr int kMaxColumns = ArticleSheet::kMaxColumns - 1;
    static constexpr qint64 kMaxCells = 4'000'000;
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    // What one part of a workbook may grow to once unpacked: keeps a packed bomb from filling the memory.
    static constexpr qint64 kMaxPartBytes = 128 * 1024 * 1024;

    QString sheetName; // the name of the sheet read
    std::vector<QStringList> rows;
    int rowCount = 0;    // the last sheet row holding a value (1-based), 0 for an empty sheet
    int columnCount = 0; // the last sheet column holding a value (1-based)
    qint64 cells = 0;

    QString text(int row, int column) const {
        return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].value(column) : QString();
    }

    // Stores a value at 0-based (row, column); empty texts are not stored. On a limit: false and the reason.
    bool set(int row, int column, const QString& value, QString* error);

    // A number as plain decimal text with ".": at most 15 significant digits, never an exponent
    // (4820000000000, 12.5, 0.00001).
    static QString numberText(double value);
};
