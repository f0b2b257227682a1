/*
 * Draws prepared pages by scaling their millimetre rectangles to device pixels. Painting one page
 * is the shared core: the picture and the printing code only set up a device and a scale and then
 * call it. Within a page, frames and simple texts are collected while the items are walked and
 * drawn at the end, while fills and the remaining texts are drawn at once.
 */
#include "ReportPainter.h"

#include "FrameLines.h"
#include "GlyphBatch.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <optional>

namespace ReportPainter {

namespace {

constexpr double kMmPerInch = 25.4;

} // namespace

void paintPage(QPainter& p, const PreparedReport& report, int page, double k) {
    const std::vector<TextStyle>& styles = report.styles();
    // Font sizes are in points, 72 to the inch, so on a 96 dpi device a size of 9 becomes 12
    // pixels.
    const double pointsToPixels = p.device()->logicalDpiY() / 72.0;
    std::vector<std::optional<QFont>> fonts(styles.size());
    std::vector<std::optional<QRawFont>> rawFonts(styles.size());
    auto scaled = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    GlyphBatch glyphs;
    FrameLines frames;
    const QVector<ReportItem> items = report.pageItems(page);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Backgrounds first, then texts, then frames over them.
    for (const ReportItem& item : items) {
        const TextStyle& style = styles[size_t(item.style)];
        if (style.fill.isValid()) {
            // Clipping is set anew for each item, or the previous cut band's rectangle would also
            // cut this one.
            p.setClipping(!item.clip.isEmpty());
            if (!item.clip.isEmpty()) {
                p.setClipRect(scaled(item.clip));
            }
            p.fillRect(scaled(item.rect), style.fill);
        }
    }
    for (const ReportItem& item : items) {
        const TextStyle& style = styles[size_t(item.style)];
        const QRectF r = scaled(item.rect);
        // Frames are collected before the check for empty text, so empty cells get theirs too. In
        // a cut band the frame closes at the cut, and a line is at least one pixel wide: 0.2 mm at
        // 96 dpi would be only 0.76.
        frames.add(item.clip.isEmpty() ? r : r.intersected(scaled(item.clip)), style.frames,
                   std::max(style.frameWidth * k, 1.0), style.frameColor);
        if (item.text.isEmpty()) {
            continue;
        }
        const double pad = style.padding * k;
        const bool middle = style.align & Qt::AlignVCenter;
        // Vertically centred text gets the cell's full height, without padding above and below.
        const QRectF inner = r.adjusted(pad, middle ? 0 : pad, -pad, middle ? 0 : -pad);
        const size_t s = size_t(item.style);
        // Single-line text in an uncut band goes to the glyph batch. Wrapped or cut text, and text
        // the batch doesn't take, is drawn by QPainter below.
        if (!style.wrap && item.clip.isEmpty()) {
            if (!rawFonts[s]) {
                rawFonts[s] = QRawFont::fromFont(style.font());
                rawFonts[s]->setPixelSize(style.size * pointsToPixels);
            }
            // A text too long for its cell ends in "…"; a number is never cut, it shows whole or spills.
            if (rawFonts[s]->isValid() && glyphs.add(item.style, *rawFonts[s], style.color, style.underline, item.text,
                                                     inner, style.align, !item.value.isValid())) {
                continue;
            }
        }
        if (!fonts[s]) {
            fonts[s] = style.font();
        }
        p.setClipping(!item.clip.isEmpty());
        if (!item.clip.isEmpty()) {
            p.setClipRect(scaled(item.clip));
        }
        p.setFont(*fonts[s]);
        p.setPen(style.color);
        p.drawText(inner, int(style.align | (style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine)), item.text);
    }
    // The last text may have left a clip behind, which would cut the collected glyphs and frames.
    p.setClipping(false);
    glyphs.draw(p);
    frames.draw(p);
    p.restore();
}

QImage renderPage(const PreparedReport& report, int page, double dpi) {
    const double k = dpi / kMmPerInch;
    const QSizeF mm = report.pageSize();
    // A4 at 96 dpi comes to 794 by 1123 pixels. At least one pixel is kept each way, since
    // QPainter can't begin on an empty image.
    QImage image(qMax(1, qRound(mm.width() * k)), qMax(1, qRound(mm.height() * k)), QImage::Format_RGB32);
    // The resolution is set before painting because paintPage() derives font sizes from it.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, report, page, k);
    return image;
}

OpStatus print(const PreparedReport& report, QPagedPaintDevice& device, const PrintOptions& options) {
    const int first = std::max(1, options.fromPage);
    // The range is cut to the pages that exist: 3 to 10 in a report of five pages prints 3 to 5,
    // and progress counts to 3.
    const int last = options.toPage <= 0 ? report.pageCount() : std::min(options.toPage, report.pageCount());
    const QSizeF mm = report.pageSize();
    const bool landscape = mm.width() > mm.height();
    // QPageSize describes the sheet upright and the orientation turns it, so 297 by 210 mm is
    // passed as 210 by 297 with Landscape.
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    // Our own margins are part of the page; the device keeps what it must for its hardware.
    device.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&device)) {
        return OpStatus::failure(QStringLiteral("Не удалось начать печать отчёта"));
    }
    const double k = device.logicalDpiX() / kMmPerInch;
    // The painter's origin is the corner of the printable area, so it is moved back to the corner
    // of the sheet. With a 4 mm hardware margin at 600 dpi that is about 94 pixels each way.
    p.translate(-paint.left() * k, -paint.top() * k);
    for (int page = first; page <= last; ++page) {
        if (options.cancel.isCancelled()) {
            p.end();
            return OpStatus::cancelled();
        }
        // Beginning the painter already opened the first sheet, so a new one is asked for only
        // from the second page on.
        if (page > first && !device.newPage()) {
            p.end();
            return OpStatus::failure(QStringLiteral("Не удалось начать новый лист"));
        }
        paintPage(p, report, page - 1, k);
        if (options.progress) {
            options.progress(page - first + 1, last - first + 1);
        }
    }
    if (!p.end()) {
        return OpStatus::failure(QStringLiteral("Не удалось закончить печать отчёта"));
    }
    return {};
}

} // namespace ReportPainter
