#pragma once

#include "AccountantMonth.h"
#include "common/OpStatus.h"

// Writes the accountant's month as one .xlsx workbook: the sheets "Z-отчёты", "По дням", "По товарам" and
// "По группам налога", numbers as numbers with their formats, a totals row, the header row frozen and repeated,
// each sheet printed one page wide. A month without data gets every sheet with a note row.
namespace MonthWorkbook {

OpStatus write(const MonthData& month, const QString& path);

} // namespace MonthWorkbook
