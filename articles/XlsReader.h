#pragma once

#include "WorkbookTable.h"

#include <QString>

#include <optional>

// Reads the first worksheet of a workbook in the old binary form (.xls): texts, numbers, dates as text.
// A sheet larger than WorkbookTable's limits is refused before its cells are loaded.
namespace XlsReader {

std::optional<WorkbookTable> read(const QString& fileName, QString* error);

} // namespace XlsReader
