/*
 * Gives access to a template's bands by number and runs the passes that prepare its expressions.
 * The passes walk the bands by id, then each band's objects and their expressions; numbering and
 * filling of report slots rely on this common order. assignReportSlots() comes before
 * fillReportSlots(), which uses the slots it gave out.
 */
#include "ReportTemplate.h"

#include "ReportDataset.h"

QFont TextStyle::font() const {
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // The same glyph widths on screen, paper and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Ids from 6 up alternate header and footer per group: 6 and 7 are the outermost group's, 8 is the
// header of the group inside it, since (8 - 6) / 2 = 1 and the remainder is 0. The id must be
// below bandCount(); the default branch indexes `groups` unchecked.
const Band& ReportTemplate::band(int id) const {
    switch (id) {
    case kTitle:
        return title;
    case kPageHeader:
        return pageHeader;
    case kColumnHeader:
        return columnHeader;
    case kDetail:
        return detail;
    case kSummary:
        return summary;
    case kPageFooter:
        return pageFooter;
    default: {
        const Group& g = groups[size_t((id - 6) / 2)];
        return (id - 6) % 2 == 0 ? g.header : g.footer;
    }
    }
}

Band& ReportTemplate::band(int id) {
    // Casting const away is legal here because this overload runs only on a non-const template.
    return const_cast<Band&>(std::as_const(*this).band(id));
}

QSizeF ReportTemplate::printableSize() const {
    return {pageSize.width() - margins.left() - margins.right(), pageSize.height() - margins.top() - margins.bottom()};
}

bool ReportTemplate::bind(const ReportDataset& data, QString* error) {
    QString unknown;
    // Reads `unknown` by reference, so it reports the field the failed bind() call has just put
    // there. `error` is written without a null check and must point to a string.
    auto fail = [&](int line) {
        *error = QStringLiteral("Шаблон «%1», строка %2: в наборе данных «%3» нет поля «%4»")
                     .arg(file)
                     .arg(line)
                     .arg(data.name(), unknown);
        return false;
    };
    for (Group& g : groups) {
        if (!g.by.bind(data, &unknown)) {
            return fail(g.line);
        }
    }
    for (int id = 0; id < bandCount(); ++id) {
        for (TextObject& o : band(id).objects) {
            for (Expression* e : o.content.expressions()) {
                if (!e->bind(data, &unknown)) {
                    return fail(o.line);
                }
            }
        }
    }
    return true;
}

int ReportTemplate::assignReportSlots() {
    int next = 0;
    for (int id = 0; id < bandCount(); ++id) {
        // Bands outside the groups aggregate over the whole report. The detail band joins them
        // only when there are no groups; group headers and footers are never marked.
        const bool wholeReport = id < 6 && id != kDetail;
        const bool detailOutsideGroups = id == kDetail && groups.empty();
        for (TextObject& o : band(id).objects) {
            for (Expression* e : o.content.expressions()) {
                if (wholeReport || detailOutsideGroups) {
                    e->setReportScope();
                }
                // Each expression numbers its slots from `next` and hands back the next free
                // number, so the final value is also the count.
                next = e->assignSlots(next);
            }
        }
    }
    return next;
}

void ReportTemplate::fillReportSlots(const EvalScope& all, std::vector<ReportValue>& values) const {
    for (int id = 0; id < bandCount(); ++id) {
        for (const TextObject& o : band(id).objects) {
            for (const Expression* e : o.content.expressions()) {
                e->fillSlots(all, values);
            }
        }
    }
}
