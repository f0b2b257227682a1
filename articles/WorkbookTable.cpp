/*
 * Keeps worksheet values as text in rows that grow on demand, within fixed limits, and writes
 * numbers as plain decimals.
 */
#include "WorkbookTable.h"

#include <cmath>

bool WorkbookTable::set(int row, int column, const QString& value, QString* error) {
    if (value.isEmpty()) {
        return true;
    }
    if (row < 0 || row >= kMaxRows) {
        *error = QStringLiteral("В книге больше %1 строк.").arg(kMaxRows);
        return false;
    }
    if (column < 0 || column >= kMaxColumns) {
        *error = QStringLiteral("В книге больше %1 столбцов.").arg(kMaxColumns);
        return false;
    }
    // Counts stores, not distinct cells: writing the same cell twice adds two.
    if (++cells > kMaxCells) {
        *error = QStringLiteral("В книге больше %1 ячеек.").arg(kMaxCells);
        return false;
    }
    if (row >= int(rows.size())) {
        rows.resize(size_t(row) + 1);
    }
    QStringList& cellsOfRow = rows[size_t(row)];
    if (column >= cellsOfRow.size()) {
        cellsOfRow.resize(column + 1);
    }
    cellsOfRow[column] = value;
    rowCount = std::max(rowCount, row + 1);
    columnCount = std::max(columnCount, column + 1);
    return true;
}

QString WorkbookTable::numberText(double value) {
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // Negative zero also compares equal here, so it gives "0" without a sign.
    if (value == 0) {
        return QStringLiteral("0");
    }
    // Fifteen significant digits, as a spreadsheet shows a number, then written out without the exponent.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const qsizetype ePos = e.indexOf(u'e');
    // 12.5 prints as "1.25000000000000e+01": the digits are "125000000000000", trimmed below to
    // "125", and exponent 1 makes point 2, which gives "12.5".
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0')) {
        digits.chop(1);
    }
    const int point = exponent + 1; // digits before the decimal point
    QString text;
    // For 0.00001 the exponent is -5 and point is -4, so four zeros stand between "0." and the
    // digit 1.
    if (point <= 0) {
        text = QStringLiteral("0.") + QString(-point, u'0') + digits;
    } else if (point >= digits.size()) {
        text = digits + QString(point - digits.size(), u'0');
    } else {
        text = digits.left(point) + u'.' + digits.mid(point);
    }
    return value < 0 ? u'-' + text : text;
}
