#pragma once

#include "WorkbookTable.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the first worksheet of a workbook in the Office Open XML form (.xlsx) held in memory: shared strings,
// inline strings, numbers, booleans (1 and 0), cached formula results. Every unpacked part is bounded
// (WorkbookTable's limits); a damaged or foreign file gives nullopt and the reason, never a crash.
namespace XlsxReader {

// `sheetName` reads that worksheet instead (none of that name: nullopt).
std::optional<WorkbookTable> read(const QByteArray& bytes, QString* error, const QString& sheetName = QString());

// The column of a cell reference's letters, 0-based ("A7" gives 0, "AB3" gives 27); -1 when there are none.
int columnOfReference(QStringView reference);

// Text of a workbook string with its "_xHHHH_" escapes of characters XML cannot carry undone.
QString unescapeText(const QString& text);

} // namespace XlsxReader
