#pragma once

#include "PreparedReport.h"
#include "common/CancelToken.h"
#include "common/OpStatus.h"

#include <QImage>

#include <functional>

class QPainter;
class QPagedPaintDevice;

// Paints prepared pages: on any painter (a preview), into an image, or page after page onto a paged device
// (QPdfWriter, or the QPrinter the window's print dialog set up).
namespace ReportPainter {

// Paints page `page` (0-based) with its top-left corner at the painter's origin, `pxPerMm` device pixels to the
// millimetre. Fonts follow the device's resolution, so a preview and paper show the same page.
void paintPage(QPainter& painter, const PreparedReport& report, int page, double pxPerMm);

// The page as a picture on white, at `dpi` dots per inch.
QImage renderPage(const PreparedReport& report, int page, double dpi = 96);

struct PrintOptions {
    int fromPage = 1; // 1-based, inclusive
    int toPage = 0;   // 0: to the last page
    CancelToken cancel;
    std::function<void(int done, int total)> progress; // pages done
};

// Sets the device's page to the report's paper and paints the pages, one device page each.
OpStatus print(const PreparedReport& report, QPagedPaintDevice& device, const PrintOptions& options = {});

} // namespace ReportPainter
