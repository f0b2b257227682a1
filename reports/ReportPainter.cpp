#include "ReportPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <optional>

namespace ReportPainter {

namespace {

constexpr double kMmPerInch = 25.4;

void drawFrames(QPainter& p, const QRectF& r, const TextStyle& style, double k) {
    if (style.frames == 0 || style.frameWidth <= 0) {
        return;
    }
    QPen pen(style.frameColor, std::max(style.frameWidth * k, 1.0));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (style.frames & TextStyle::Top) {
        p.drawLine(r.topLeft(), r.topRight());
    }
    if (style.frames & TextStyle::Bottom) {
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (style.frames & TextStyle::Left) {
        p.drawLine(r.topLeft(), r.bottomLeft());
    }
    if (style.frames & TextStyle::Right) {
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

} // namespace

void paintPage(QPainter& p, const PreparedReport& report, int page, double k) {
    const std::vector<TextStyle>& styles = report.styles();
    std::vector<std::optional<QFont>> fonts(styles.size());
    std::vector<std::optional<QFontMetricsF>> metrics(styles.size());
    auto scaled = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ReportItem& item : report.pageItems(page)) {
        const TextStyle& style = styles[size_t(item.style)];
        const QRectF r = scaled(item.rect);
        if (item.clip.isEmpty()) {
            p.setClipping(false);
        } else {
            p.setClipRect(scaled(item.clip));
        }
        if (style.fill.isValid()) {
            p.fillRect(r, style.fill);
        }
        if (!item.text.isEmpty()) {
            std::optional<QFont>& font = fonts[size_t(item.style)];
            if (!font) {
                font = style.font();
                metrics[size_t(item.style)].emplace(*font, p.device());
            }
            p.setFont(*font);
            p.setPen(style.color);
            const double pad = style.padding * k;
            const QRectF inner = r.adjusted(pad, (style.align & Qt::AlignVCenter) ? 0 : pad, -pad,
                                            (style.align & Qt::AlignVCenter) ? 0 : -pad);
            if (style.wrap) {
                p.drawText(inner, int(style.align | Qt::TextWordWrap), item.text);
            } else {
                // A text too long for its cell ends in "…"; a number is never cut, it shows whole or spills.
                const QFontMetricsF& fm = *metrics[size_t(item.style)];
                QString text = item.text;
                if (!item.value.isValid() && fm.horizontalAdvance(text) > inner.width()) {
                    text = fm.elidedText(text, Qt::ElideRight, inner.width());
                }
                p.drawText(inner, int(style.align | Qt::TextDontClip | Qt::TextSingleLine), text);
            }
        }
        drawFrames(p, r, style, k);
    }
    p.restore();
}

QImage renderPage(const PreparedReport& report, int page, double dpi) {
    const double k = dpi / kMmPerInch;
    const QSizeF mm = report.pageSize();
    QImage image(qMax(1, qRound(mm.width() * k)), qMax(1, qRound(mm.height() * k)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, report, page, k);
    return image;
}

ReportStatus print(const PreparedReport& report, QPagedPaintDevice& device, const PrintOptions& options) {
    const int first = std::max(1, options.fromPage);
    const int last = options.toPage <= 0 ? report.pageCount() : std::min(options.toPage, report.pageCount());
    const QSizeF mm = report.pageSize();
    const bool landscape = mm.width() > mm.height();
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    // Our own margins are part of the page; the device keeps what it must for its hardware.
    device.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&device)) {
        return ReportStatus::failure(QStringLiteral("Не удалось начать печать отчёта"));
    }
    const double k = device.logicalDpiX() / kMmPerInch;
    p.translate(-paint.left() * k, -paint.top() * k);
    for (int page = first; page <= last; ++page) {
        if (options.cancel.isCancelled()) {
            p.end();
            return ReportStatus::cancelled();
        }
        if (page > first && !device.newPage()) {
            p.end();
            return ReportStatus::failure(QStringLiteral("Не удалось начать новый лист"));
        }
        paintPage(p, report, page - 1, k);
        if (options.progress) {
            options.progress(page - first + 1, last - first + 1);
        }
    }
    if (!p.end()) {
        return ReportStatus::failure(QStringLiteral("Не удалось закончить печать отчёта"));
    }
    return {};
}

} // namespace ReportPainter
