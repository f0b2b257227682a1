#pragma once

#include "PreparedReport.h"
#include "ReportPainter.h"
#include "common/OpStatus.h"

// Writes a prepared report as an .xlsx workbook of one sheet: the report's rows and columns as cells, numbers
// and dates as numbers with the template's display format, fonts, frames and fills as cell formats. The page
// header and column header appear once at the top; page footers (page numbers) are left out.
namespace XlsxExport {

OpStatus write(const PreparedReport& report, const QString& path, const ReportPainter::PrintOptions& options = {});

} // namespace XlsxExport
