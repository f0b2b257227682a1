/*
 * Turns the stored band prints of a page into placed texts on demand. pageItems() fills one
 * evaluation scope with the values that hold for the whole page, then sets its row fields for each
 * band before evaluating the band's texts. The shared data is only read. A report without data
 * answers layout questions from an empty template.
 */
#include "PreparedReport.h"

namespace {

const ReportTemplate& emptyLayout() {
    // Static, so that layout() and styles() can return references that stay valid for a report
    // without data.
    static const ReportTemplate t;
    return t;
}

} // namespace

QSizeF PreparedReport::pageSize() const {
    return layout().pageSize;
}

QMarginsF PreparedReport::margins() const {
    return layout().margins;
}

QString PreparedReport::title() const {
    return layout().name;
}

const std::vector<TextStyle>& PreparedReport::styles() const {
    return layout().styles;
}

const ReportTemplate& PreparedReport::layout() const {
    return m_d ? m_d->layout : emptyLayout();
}

QVector<ReportItem> PreparedReport::pageItems(int page) const {
    QVector<ReportItem> items;
    // Also guards the dereference below: without data pageCount() is 0, so any page number leaves
    // here.
    if (page < 0 || page >= pageCount()) {
        return items;
    }
    const Data& d = *m_d;
    const QMarginsF m = d.layout.margins;
    const double width = d.layout.printableSize().width();
    EvalScope scope;
    scope.data = &d.data;
    scope.order = &d.order;
    scope.page = page + 1;
    scope.totalPages = pageCount();
    scope.now = d.now;
    scope.reportAggregates = &d.reportAggregates;
    AggregateMemo memo; // this call's own: pages may be painted on two threads at once
    scope.memo = &memo;
    int line = 0;
    for (const BandPrint& p : d.pages[size_t(page)]) {
        const Band& band = d.layout.band(p.band);
        scope.pos = p.pos;
        scope.begin = p.begin;
        scope.end = p.end;
        scope.line = p.line;
        scope.groupLine = p.groupLine;
        // Positive for a stretched band, negative for one cut at the page's end. A 5 mm band
        // printed 8 mm high gives 3: a text ending at 5 grows by 3, one ending at 3 keeps its
        // height.
        const double grow = p.height - band.height;
        const QRectF bandRect(m.left(), m.top() + p.y, width, p.height);
        for (const TextObject& o : band.objects) {
            ReportItem item;
            item.rect = o.rect.translated(m.left(), m.top() + p.y);
            // Texts that reach the bottom of a stretched band grow with it, so the frames of a row stay level.
            if (grow > 0 && o.rect.bottom() >= band.height - 0.01) {
                item.rect.setHeight(item.rect.height() + grow);
            }
            // In a cut band, texts wholly below the cut are dropped and the rest are clipped to
            // the band. The small tolerance absorbs the rounding of the height, which is stored as
            // a float.
            if (grow < -0.001) {
                if (!item.rect.intersects(bandRect)) {
                    continue;
                }
                item.clip = bandRect;
            }
            const TextStyle& style = d.layout.styles[size_t(o.style)];
            ReportValue single;
            item.text = o.content.evaluate(scope, style.format, &single);
            if (single.kind() == ReportValue::Kind::Number || single.kind() == ReportValue::Kind::DateTime) {
                item.value = single.toVariant();
            }
            item.style = o.style;
            item.line = line;
            item.band = band.kind;
            items << std::move(item);
        }
        // Counts bands, not texts: all texts of a band share one number, and a band that yields no
        // text still uses one up.
        ++line;
    }
    return items;
}
