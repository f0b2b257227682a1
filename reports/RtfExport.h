#pragma once

#include "PreparedReport.h"
#include "ReportPainter.h"
#include "common/OpStatus.h"

#include <QByteArray>

// Writes a prepared report as an RTF document that Word and LibreOffice open: each page's rows become table
// rows of their exact height at their place on the page (frames as cell borders, fills as shading), pages end
// with page breaks, so the document pages as the report does.
namespace RtfExport {

OpStatus write(const PreparedReport& report, const QString& path, const ReportPainter::PrintOptions& options = {});
// The document itself.
QByteArray document(const PreparedReport& report, const ReportPainter::PrintOptions& options = {},
                    OpStatus* status = nullptr);

} // namespace RtfExport
