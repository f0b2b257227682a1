#pragma once

#include "PreparedReport.h"
#include "ReportPainter.h"
#include "common/OpStatus.h"

// Writes a prepared report as a PDF file (PDF 1.6, the newest Qt offers; fonts embedded, nothing locked).
// The file appears whole or not at all.
namespace PdfExport {

OpStatus write(const PreparedReport& report, const QString& path, const ReportPainter::PrintOptions& options = {});

} // namespace PdfExport
