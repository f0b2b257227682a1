/*
 * Turns ordered rows into a list of band prints per page: each print holds a band id, its row
 * range, line numbers and position, while the texts are left to be evaluated later from the same
 * data. The rows are sorted and grouped first, then the whole-report totals are filled, then the
 * bands are placed from top to bottom, with groups handled by recursion. The current height, the
 * open groups and a single status are shared by all steps; once the status is a failure or a
 * cancellation, the remaining steps fall through and run() returns it.
 */
#include "ReportLayout.h"

#include <algorithm>
#include <numeric>

namespace {

// Wrapped texts are measured at this resolution: fine enough that hinting plays no part.
constexpr double kMeasureDpi = 720;
constexpr double kMmPerInch = 25.4;
// How often, in band prints or rows, the preparation looks at the stop flag and reports progress.
constexpr int kCheckEvery = 2048;

} // namespace

// Both arguments are kept by reference, and m_t points into `out`, so they must outlive this
// object. The one-pixel image is not painted on; it only gives the font metrics their resolution.
ReportLayout::ReportLayout(PreparedReport::Data& out, const PrepareOptions& options)
    : m_d(out), m_options(options), m_t(out.layout), m_measure(1, 1, QImage::Format_ARGB32) {
    m_measure.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
    m_measure.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
}

OpStatus ReportLayout::run() {
    m_rows = m_d.data.rowCount();
    m_lines.assign(size_t(m_t.bandCount()), 0);
    m_groupLines.assign(size_t(m_t.bandCount()), 0);
    m_metrics.resize(m_t.styles.size());
    // The footer's height is set aside on every page, so bands are checked against m_available
    // alone: 277 mm of printable height with a 7 mm footer leaves 270 mm.
    m_available = m_t.printableSize().height() - (m_t.pageFooter.present ? m_t.pageFooter.height : 0);
    // Every scope built below reads rows through m_d.order, so the order must stand before any
    // total or band is evaluated.
    if (!orderRows()) {
        return m_status;
    }
    // Whole-report totals first: a title may show them.
    m_d.reportAggregates.resize(size_t(m_d.layout.assignReportSlots()));
    m_t.fillReportSlots(scope(-1, 0, m_rows), m_d.reportAggregates);
    if (stopped()) {
        return m_status;
    }
    // The first page: page header, title, then the column header (on the next page if the title fills this one).
    const int first = m_rows > 0 ? 0 : -1;
    // The column header is held back here because the title goes between it and the page header.
    startPage(first, false);
    place(ReportTemplate::kTitle, first, 0, m_rows);
    if (m_status.ok() && m_t.columnHeader.present) {
        // At least 1 mm must stay free under the column header, the same limit startPage()
        // applies. With 270 mm available and a 10 mm header, a title ending at 262 mm sends the
        // header to page two.
        if (m_y + m_t.columnHeader.height > m_available - 1) {
            endPage();
            startPage(first);
        } else {
            placeFixed(ReportTemplate::kColumnHeader, first, 0, m_rows);
            m_headerEnd = m_y;
        }
    }
    layGroups(0, 0, m_rows);
    // The summary is evaluated at the last row over all rows; in an empty report its position is
    // -1, as for the title.
    place(ReportTemplate::kSummary, m_rows - 1, 0, m_rows);
    if (m_status.ok() && m_pageOpen) {
        endPage();
    }
    m_keys.clear();
    if (m_status.ok() && m_options.progress) {
        m_options.progress(m_rows, m_rows);
    }
    return m_status;
}

// A failure already recorded is kept, so a later cancellation doesn't hide it. True means stop for
// either reason.
bool ReportLayout::stopped() {
    if (m_status.ok() && m_options.cancel.isCancelled()) {
        m_status = OpStatus::cancelled();
    }
    return !m_status.ok();
}

void ReportLayout::fail(const QString& text) {
    if (m_status.ok()) {
        m_status = OpStatus::failure(text);
    }
}

EvalScope ReportLayout::scope(int pos, int begin, int end) const {
    EvalScope s;
    s.data = &m_d.data;
    s.order = &m_d.order;
    s.pos = pos;
    s.begin = begin;
    s.end = end;
    // The number of pages begun so far, which is the 1-based number of the page being filled.
    s.page = int(m_d.pages.size());
    s.now = m_d.now;
    s.reportAggregates = &m_d.reportAggregates;
    s.memo = &m_memo;
    s.cancel = &m_options.cancel;
    return s;
}

// Fills m_d.order with row numbers in print order and m_keys with each row's group value per
// level. Each level sorts only inside the ranges the level above left, so outer groups stay in one
// piece.
bool ReportLayout::orderRows() {
    m_d.order.resize(size_t(m_rows));
    std::iota(m_d.order.begin(), m_d.order.end(), 0);
    m_identity = m_d.order;
    const size_t levels = m_t.groups.size();
    m_keys.assign(levels, {});
    // Ranges of rows that belong together at the level above; the whole report at first.
    std::vector<std::pair<int, int>> ranges{{0, m_rows}};
    for (size_t level = 0; level < levels; ++level) {
        const Group& g = m_t.groups[level];
        std::vector<ReportValue>& keys = m_keys[level];
        keys.resize(size_t(m_rows));
        EvalScope s = scope(0, 0, m_rows);
        // Keys are stored by dataset row, so they are evaluated in the dataset's own order, where
        // position and row number are the same.
        s.order = &m_identity;
        for (int row = 0; row < m_rows; ++row) {
            if (row % kCheckEvery == 0 && stopped()) {
                return false;
            }
            s.pos = row;
            keys[size_t(row)] = g.by.evaluate(s);
        }
        auto key = [&](int row) -> const ReportValue& { return keys[size_t(row)]; };
        std::vector<std::pair<int, int>> next;
        for (const auto& [b, e] : ranges) {
            // Without a sort the rows keep their order, and equal keys that aren't neighbours form
            // separate groups: A, A, B, A gives three. The stable sort keeps the earlier order
            // among equal keys, and a negative `sort` reverses the comparison.
            if (g.sort != 0) {
                std::stable_sort(m_d.order.begin() + b, m_d.order.begin() + e,
                                 [&](int x, int y) { return ReportValue::compare(key(x), key(y)) * g.sort < 0; });
            }
            // Cuts the range into runs of equal keys; these become the ranges the next level sorts
            // within.
            for (int i = b; i < e;) {
                int j = i + 1;
                while (j < e && key(m_d.order[size_t(j)]) == key(m_d.order[size_t(i)])) {
                    ++j;
                }
                next.emplace_back(i, j);
                i = j;
            }
        }
        ranges = std::move(next);
        if (stopped()) {
            return false;
        }
    }
    return true;
}

// Lays out the rows [begin, end) of one group level and calls itself for the level below; past the
// last level it prints the rows themselves.
void ReportLayout::layGroups(int level, int begin, int end) {
    const int levels = int(m_t.groups.size());
    if (level == levels) {
        m_groupLines[ReportTemplate::kDetail] = 0;
        const Band& detail = m_t.detail;
        if (!detail.present || (detail.height <= 0 && detail.objects.empty())) {
            return;
        }
        for (int pos = begin; pos < end && m_status.ok(); ++pos) {
            place(ReportTemplate::kDetail, pos, begin, end);
        }
        return;
    }
    const int headerId = m_t.groupHeaderId(level);
    const int footerId = m_t.groupFooterId(level);
    // Numbering within a group restarts for each parent group, while m_lines goes on through the
    // whole report.
    m_groupLines[size_t(headerId)] = 0;
    m_groupLines[size_t(footerId)] = 0;
    // A group header keeps company with the first band printed after it: a deeper header, a row, or the
    // innermost footer.
    double keep = 0;
    for (int l = level + 1; l < levels && keep == 0; ++l) {
        keep = m_t.groups[size_t(l)].header.present ? m_t.groups[size_t(l)].header.height : 0;
    }
    if (keep == 0 && m_t.detail.present && (m_t.detail.height > 0 || !m_t.detail.objects.empty())) {
        keep = m_t.detail.height;
    }
    for (int l = levels - 1; l >= level && keep == 0; --l) {
        keep = m_t.groups[size_t(l)].footer.present ? m_t.groups[size_t(l)].footer.height : 0;
    }
    const std::vector<ReportValue>& keys = m_keys[size_t(level)];
    for (int i = begin; i < end && m_status.ok();) {
        int j = i + 1;
        while (j < end && keys[size_t(m_d.order[size_t(j)])] == keys[size_t(m_d.order[size_t(i)])]) {
            ++j;
        }
        // A group moves to a new page only if it doesn't fit here, would fit on an empty page, and
        // something stands below the headers already. With 270 mm available, 20 mm of headers and
        // the position at 200 mm, a group of 100 mm moves, but one of 260 mm starts where it is,
        // as it must break anyway.
        if (m_t.groups[size_t(level)].keepTogether && m_pageOpen && m_y > m_headerEnd + 1e-6) {
            const double need = estimate(level, i, j);
            const double room = m_available - (m_t.pageHeader.present ? m_t.pageHeader.height : 0) -
                                (m_t.columnHeader.present ? m_t.columnHeader.height : 0);
            if (m_y + need > m_available + 1e-6 && need <= room) {
                endPage();
                startPage(i);
            }
        }
        // The header is placed before the group joins m_open: if it causes a page break itself,
        // startPage() would otherwise repeat it and it would print twice. The group stays open
        // until its footer is placed, so a footer pushed to a new page still gets the repeated
        // header above it.
        place(headerId, i, i, j, keep);
        m_open.push_back({level, i, j});
        layGroups(level + 1, i, j);
        place(footerId, j - 1, i, j);
        m_open.pop_back();
        i = j;
    }
}

double ReportLayout::estimate(int level, int begin, int end) const {
    // By the bands' own heights: a stretched band may still break the group.
    const int levels = int(m_t.groups.size());
    if (level == levels) {
        return m_t.detail.present ? (end - begin) * m_t.detail.height : 0;
    }
    const Group& g = m_t.groups[size_t(level)];
    const std::vector<ReportValue>& keys = m_keys[size_t(level)];
    double total = 0;
    for (int i = begin; i < end;) {
        int j = i + 1;
        while (j < end && keys[size_t(m_d.order[size_t(j)])] == keys[size_t(m_d.order[size_t(i)])]) {
            ++j;
        }
        total += (g.header.present ? g.header.height : 0) + estimate(level + 1, i, j) +
                 (g.footer.present ? g.footer.height : 0);
        i = j;
    }
    return total;
}

void ReportLayout::place(int id, int pos, int begin, int end, double keepWithNext) {
    const Band& band = m_t.band(id);
    if (!m_status.ok() || !band.present || (band.height <= 0 && band.objects.empty())) {
        return;
    }
    // Counts band prints, not rows, so the stop flag is also looked at in a report made mostly of
    // group headers and footers.
    if (++m_done % kCheckEvery == 0) {
        if (stopped()) {
            return;
        }
        if (m_options.progress) {
            m_options.progress(std::max(0, pos), m_rows);
        }
    }
    EvalScope s = scope(pos, begin, end);
    // The numbers this print will get; the counters themselves move on only once the band is
    // recorded.
    s.line = m_lines[size_t(id)] + 1;
    s.groupLine = m_groupLines[size_t(id)] + 1;
    double h = bandHeight(id, s);
    if (!m_pageOpen) {
        startPage(pos);
    }
    // The small tolerance keeps rounding from breaking a page that is filled exactly. A header
    // asks for room for the next band too: at 260 mm of 270, a header of 6 mm followed by a row of
    // 5 mm goes to the next page. If only headers stand on the page, a break would gain nothing.
    if (m_y + h + keepWithNext > m_available + 1e-6 && m_y > m_headerEnd + 1e-6) {
        endPage();
        startPage(pos);
    }
    if (!m_status.ok()) {
        return;
    }
    // A band taller than the room on an empty page is cut: it can never fit, and waiting for a page it fits on
    // would never end.
    h = std::min(h, m_available - m_y);
    BandPrint p;
    p.band = qint16(id);
    p.pos = pos;
    p.begin = begin;
    p.end = end;
    p.line = s.line;
    p.groupLine = s.groupLine;
    p.y = float(m_y);
    p.height = float(h);
    m_d.pages.back().push_back(p);
    m_y += h;
    ++m_lines[size_t(id)];
    ++m_groupLines[size_t(id)];
    if (pos >= 0) {
        m_lastPos = pos;
    }
}

// Records a band at its template height without checking for room or breaking the page.
// startPage() relies on this, since place() could call it again.
void ReportLayout::placeFixed(int id, int pos, int begin, int end) {
    const Band& band = m_t.band(id);
    if (!band.present) {
        return;
    }
    BandPrint p;
    p.band = qint16(id);
    p.pos = pos;
    p.begin = begin;
    p.end = end;
    p.line = p.groupLine = ++m_lines[size_t(id)];
    p.y = float(m_y);
    p.height = float(band.height);
    m_d.pages.back().push_back(p);
    m_y += band.height;
}

// Opens a page and puts on it the headers that belong at its top. `pos` is the row whose values
// the page and column headers show.
void ReportLayout::startPage(int pos, bool columnHeader) {
    if (int(m_d.pages.size()) >= m_options.maxPages) {
        fail(QStringLiteral("Отчёт получается больше %1 листов: сузьте отбор данных").arg(m_options.maxPages));
        return;
    }
    m_d.pages.emplace_back();
    m_pageOpen = true;
    m_y = 0;
    if (m_d.pages.size() > 1 || m_t.pageHeader.firstPage) {
        placeFixed(ReportTemplate::kPageHeader, pos, 0, m_rows);
    }
    if (columnHeader) {
        placeFixed(ReportTemplate::kColumnHeader, pos, 0, m_rows);
    }
    // The groups that go on from the page before show their headers again.
    for (const OpenGroup& g : m_open) {
        // These prints start at the group's first row, so the repeated header shows the same
        // values as the first one.
        if (m_t.groups[size_t(g.level)].header.repeat) {
            placeFixed(m_t.groupHeaderId(g.level), g.begin, g.begin, g.end);
        }
    }
    // Everything above this height is headers; place() and layGroups() compare with it to tell
    // whether the page holds anything else yet.
    m_headerEnd = m_y;
    // Without this check, a template whose headers fill the page would leave no height for any
    // band that follows.
    if (m_y > m_available - 1) {
        fail(QStringLiteral("Шаблон «%1»: заголовки и подвал листа не оставляют места для строк отчёта").arg(m_t.file));
    }
}

void ReportLayout::endPage() {
    if (m_t.pageFooter.present) {
        BandPrint p;
        p.band = ReportTemplate::kPageFooter;
        // The footer is evaluated at the last row placed so far, or at -1 when no row has been.
        p.pos = m_lastPos;
        p.begin = 0;
        p.end = m_rows;
        p.line = p.groupLine = ++m_lines[ReportTemplate::kPageFooter];
        // The footer sits at the bottom in the strip set aside for it, however far down the bands
        // reached.
        p.y = float(m_available);
        p.height = float(m_t.pageFooter.height);
        m_d.pages.back().push_back(p);
    }
    m_pageOpen = false;
}

// A stretching band grows to its tallest wrapped text but doesn't shrink below its template
// height. The text is evaluated for this very row, so the same band can differ in height from row
// to row.
double ReportLayout::bandHeight(int id, const EvalScope& s) {
    const Band& band = m_t.band(id);
    if (!band.stretch) {
        return band.height;
    }
    double height = band.height;
    for (const TextObject& o : band.objects) {
        const TextStyle& style = m_t.styles[size_t(o.style)];
        // Millimetres become measuring dots: a 40 mm cell with 1 mm of padding on each side gives
        // 38 * 720 / 25.4, about 1077 dots. The measured height is turned back the same way below.
        const double width = (o.rect.width() - 2 * style.padding) * kMeasureDpi / kMmPerInch;
        if (!style.wrap || width <= 0) {
            continue;
        }
        // Metrics are built on first use and kept per style, since this runs for each print of a
        // stretching band.
        std::optional<QFontMetricsF>& fm = m_metrics[size_t(o.style)];
        if (!fm) {
            fm.emplace(style.font(), &m_measure);
        }
        const QString text = o.content.evaluate(s, style.format);
        const QRectF r = fm->boundingRect(QRectF(0, 0, width, 1e9), int(Qt::TextWordWrap | style.align), text);
        height = std::max(height, o.rect.top() + r.height() * kMmPerInch / kMeasureDpi + 2 * style.padding);
    }
    return height;
}
