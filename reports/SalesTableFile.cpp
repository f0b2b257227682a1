/*
 * Describes the sales rows as a source for a table file. Titles, numeric flags and cells all run
 * through kViewColumns, which keeps their positions matched.
 */
#include "SalesTableFile.h"

#include "SalesTotalsText.h"

namespace SalesTableFile {

TableFile::Source source(const SalesRowSet& rows, const SalesView::Totals* totals) {
    TableFile::Source s;
    for (const auto& c : SalesFields::kViewColumns) {
        s.titles << SalesFields::caption(c);
        s.numeric << (c.field == SalesField::DiPr || c.field == SalesField::Dep || c.field == SalesField::PricePr ||
                      c.field == SalesField::QtyPr || c.field == SalesField::SumPr);
    }
    s.rowCount = rows.size();
    // Captures its own copy of the row set, so the source can outlive the caller's; cells are made
    // only when a row is asked for.
    s.row = [rows](int i) {
        QStringList cells;
        for (const auto& c : SalesFields::kViewColumns) {
            cells << rows.text(i, c.field);
        }
        return cells;
    };
    if (totals) {
        for (const auto& [caption, value] : SalesTotalsText::items(*totals)) {
            s.footer << QStringList{caption, value};
        }
    }
    return s;
}

} // namespace SalesTableFile
