/*
 * Works out in advance which grid rows a write will visit and send. make() walks from the first
 * row until a row without a code or a row past the upper bound, builds a request for each row on
 * the way, then counts what stays behind. toSend() counts the visited rows marked for sending.
 */
#include "WritePlan.h"

#include <algorithm>

using Col = ArticleSheet::Column;

int WritePlan::toSend() const {
    int n = 0;
    for (const Row& r : visited) {
        n += r.send ? 1 : 0;
    }
    return n;
}

WritePlan WritePlan::make(const std::vector<ArticleRow>& rows, qint64 from, qint64 to, int protocolVariant) {
    WritePlan plan;
    const qint64 count = qint64(rows.size());
    const ArticleRow empty;
    auto rowAt = [&](qint64 r) -> const ArticleRow& { return r >= 0 && r < count ? rows[size_t(r)] : empty; };

    qint64 r = from;
    for (;; ++r) {
        // Tested before the bound, so an empty code just past `to` still ends the walk as
        // EmptyCode. Rows outside the vector read as empty, which stops the loop at the table's
        // end.
        if (rowAt(r).text(Col::Code).isEmpty()) {
            plan.endReason = End::EmptyCode;
            break;
        }
        if (r > to) {
            plan.endReason = End::PastTo;
            break;
        }
        Row v;
        v.row = int(r);
        v.cells = rowAt(r);
        ArticleRecord::fillDefaults(v.cells);
        for (int c = 0; c < ArticleSheet::kArticleColumns; ++c) {
            if (v.cells.text(c) != rowAt(r).text(c)) {
                v.filled.setText(c, v.cells.text(c));
            }
        }
        v.request = ArticleRecord::writeRequest(v.cells, protocolVariant);
        if (v.request.sendable()) {
            // Variant 0 sends only the codes within the range; the others send every row the walk visits.
            const qint64 code = *v.request.code;
            v.outOfRange = protocolVariant == 0 && (code < from || code > to);
            v.send = !v.outOfRange;
        }
        plan.visited.push_back(std::move(v));
    }
    plan.end = r;

    // What the walk leaves behind: below an empty code, every row with text; from the row past "по", every code.
    const qint64 first = plan.endReason == End::EmptyCode ? r + 1 : r;
    // With codes in rows 1 to 5 and `to` 3, the walk ends at row 4 and codesPastTo becomes 2.
    for (qint64 below = std::max<qint64>(first, 0); below < count; ++below) {
        const ArticleRow& row = rows[size_t(below)];
        if (plan.endReason == End::EmptyCode) {
            plan.rowsBelowEmptyCode += row.holdsText() ? 1 : 0;
        } else {
            plan.codesPastTo += row.text(Col::Code).isEmpty() ? 0 : 1;
        }
    }
    return plan;
}
