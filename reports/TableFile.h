#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A table as a file, for every grid and the `sales` command alike: a CSV file (";", Windows-1251, CRLF, like the
// article files) or, when the name ends in .xlsx, a workbook of one sheet with the titles bold and frozen and the
// numeric columns as numbers. Rows come one at a time, so a year of sales is never one text in memory.
namespace TableFile {

struct Source {
    QStringList titles;
    // Per column: its cells are numbers with a dot decimal (a cell that does not read as one stays text).
    QList<bool> numeric;
    int rowCount = 0;
    std::function<QStringList(int row)> row;
    // Lines after the rows and one empty line (the totals of a view); their second cell is a number when it reads
    // as one.
    QList<QStringList> footer;
};

enum class Format { Csv, Xlsx };
Format formatOf(const QString& path);

// Writes the file whole or not at all; the reason for the user when it could not (empty when written).
QString write(const QString& path, const Source& source, Format format);
inline QString write(const QString& path, const Source& source) {
    return write(path, source, formatOf(path));
}

} // namespace TableFile
