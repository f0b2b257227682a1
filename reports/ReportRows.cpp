/*
 * Turns the flat list of a page's items into table rows. Neighbouring items with an equal `line`
 * are taken as one band print, and each print is cut into rows by height on its own, so a row
 * never mixes two prints. Heights are settled once a print's rows are complete, then the cells are
 * put left to right.
 */
#include "ReportRows.h"

#include <algorithm>

namespace ReportRows {

QVector<ReportRow> rows(const QVector<ReportItem>& items) {
    QVector<ReportRow> out;
    qsizetype i = 0;
    while (i < items.size()) {
        // One band print.
        qsizetype j = i;
        while (j < items.size() && items[j].line == items[i].line) {
            ++j;
        }
        QVector<ReportItem> band(items.begin() + i, items.begin() + j);
        std::stable_sort(band.begin(), band.end(),
                         [](const ReportItem& a, const ReportItem& b) { return a.rect.top() < b.rect.top() - 0.05; });
        const qsizetype first = out.size();
        for (const ReportItem& item : band) {
            const QRectF r = item.clip.isEmpty() ? item.rect : item.rect.intersected(item.clip);
            // Tops within 0.05 mm of the row's first cell join that row: 20.00 and 20.03 share
            // one, 25.00 opens the next, and the first is then cut to at most 5 mm high. The size
            // test forces a new row for each print.
            if (out.size() == first || r.top() > out.last().top + 0.05) {
                ReportRow row;
                row.top = r.top();
                row.band = item.band;
                out << row;
            }
            ReportRow& row = out.last();
            row.height = std::max(row.height, r.bottom() - row.top);
            row.cells << item;
        }
        // A row ends where the next one of its band print begins.
        for (qsizetype k = first; k + 1 < out.size(); ++k) {
            out[k].height = std::min(out[k].height, out[k + 1].top - out[k].top);
        }
        for (qsizetype k = first; k < out.size(); ++k) {
            std::stable_sort(out[k].cells.begin(), out[k].cells.end(),
                             [](const ReportItem& a, const ReportItem& b) { return a.rect.left() < b.rect.left(); });
        }
        i = j;
    }
    return out;
}

} // namespace ReportRows
