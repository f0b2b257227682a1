/*
 * Lays out the month as four worksheets through libxlsxwriter. write() gets the workbook, makes
 * one set of formats for all sheets, runs the sheet functions in tab order and returns what
 * XlsxFile::finish() reports. A sheet function builds a Sheet, whose constructor writes the
 * header, and then calls row() followed by one cell call per column, since each of those moves one
 * column to the right. Most totals come ready from MonthData; only receipt counts, daily discounts
 * and the sums placed in groups are added up here.
 */
#include "MonthWorkbook.h"

#include "MonthMessages.h"
#include "XlsxFile.h"

#include <xlsxwriter.h>

#include <vector>

namespace MonthWorkbook {

namespace {

constexpr int kGroups = ReceiptTotals::kGroups;

// Group order from 0 to kGroups - 1, which the header needs to match the amounts that zSheet()
// writes under it.
QStringList letters() {
    QStringList out;
    for (int g = 0; g < kGroups; ++g) {
        out << ReceiptTotals::groupLetter(g);
    }
    return out;
}

// The cell formats of the workbook; the totals row has its own bold ones.
struct Styles {
    // The formats belong to the workbook, which frees them when it is closed, so these pointers
    // must not be used after that.
    explicit Styles(lxw_workbook* wb) {
        header = workbook_add_format(wb);
        format_set_bold(header);
        format_set_text_wrap(header);
        format_set_align(header, LXW_ALIGN_CENTER);
        format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
        format_set_pattern(header, LXW_PATTERN_SOLID);
        format_set_bg_color(header, 0xE8E8E8);
        format_set_bottom(header, LXW_BORDER_THIN);
        // Two passes build the same six formats, first plain, then bold with a line above for the
        // totals row.
        for (const bool bold : {false, true}) {
            auto make = [&](const char* numberFormat) {
                lxw_format* f = workbook_add_format(wb);
                if (numberFormat) {
                    format_set_num_format(f, numberFormat);
                }
                if (bold) {
                    format_set_bold(f);
                    format_set_top(f, LXW_BORDER_THIN);
                }
                return f;
            };
            Row& r = bold ? totals : plain;
            r.text = make(nullptr);
            r.integer = make("0");
            // Patterns are stored in US notation and shown with the reader's own separators:
            // 1234.5 appears as 1,234.50 in a US locale.
            r.money = make("#,##0.00");
            r.quantity = make("#,##0.000");
            r.date = make("dd.mm.yyyy");
            r.dateTime = make("dd.mm.yyyy hh:mm");
        }
        note = workbook_add_format(wb);
        format_set_italic(note);
    }
    struct Row {
        lxw_format* text = nullptr;
        lxw_format* integer = nullptr;
        lxw_format* money = nullptr;
        lxw_format* quantity = nullptr;
        lxw_format* date = nullptr;
        lxw_format* dateTime = nullptr;
    };
    lxw_format* header = nullptr;
    lxw_format* note = nullptr;
    Row plain;
    Row totals;
};

// One worksheet written row by row (the workbook keeps only the current row in memory).
class Sheet {
public:
    Sheet(lxw_workbook* wb, const Styles& styles, const QString& name, const QStringList& header,
          const std::vector<double>& widths, bool landscape)
        : m_styles(styles) {
        // `styles` is kept by reference and must outlive the sheet. `header` and `widths` describe
        // the same columns, so both need one entry for each.
        m_ws = workbook_add_worksheet(wb, name.toUtf8().constData());
        worksheet_set_paper(m_ws, 9); // A4
        if (landscape) {
            worksheet_set_landscape(m_ws);
        }
        // One page wide; the 0 lets the sheet run to as many pages down as it needs.
        worksheet_fit_to_pages(m_ws, 1, 0);
        worksheet_repeat_rows(m_ws, 0, 0);
        worksheet_freeze_panes(m_ws, 1, 0);
        for (size_t c = 0; c < widths.size(); ++c) {
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        }
        worksheet_set_row(m_ws, 0, 30, nullptr); // two lines of a wrapped header
        for (int c = 0; c < header.size(); ++c) {
            worksheet_write_string(m_ws, 0, lxw_col_t(c), header[c].toUtf8().constData(), m_styles.header);
        }
    }

    // Starts the next row; `totals` makes it the bold totals row.
    void row(bool totals = false) {
        // Row 0 is the header, so the first call lands on row 1. Rows can only go forward: with
        // just the current row in memory, an earlier one can no longer be written.
        ++m_row;
        m_col = 0;
        m_f = totals ? &m_styles.totals : &m_styles.plain;
    }
    void text(const QString& t) { worksheet_write_string(m_ws, m_row, m_col++, t.toUtf8().constData(), m_f->text); }
    void integer(qint64 n) { worksheet_write_number(m_ws, m_row, m_col++, double(n), m_f->integer); }
    void money(const Money& m) {
        // Sums stay exact in kopecks until this point: 12345 is written as 123.45.
        worksheet_write_number(m_ws, m_row, m_col++, double(m.kopecks()) / 100.0, m_f->money);
    }
    void quantity(qint64 thousandths) {
        // The amount is counted in thousandths: 1500 is written as 1.5 and shown with three
        // decimals.
        worksheet_write_number(m_ws, m_row, m_col++, double(thousandths) / 1000.0, m_f->quantity);
    }
    void date(const QDateTime& dt, bool withTime) {
        const QDate d = dt.date();
        // Without the time the cell holds a whole day number, so cells of the same day compare and
        // filter as equal.
        const QTime t = withTime ? dt.time() : QTime(0, 0);
        lxw_datetime x{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
        worksheet_write_datetime(m_ws, m_row, m_col++, &x, withTime ? m_f->dateTime : m_f->date);
    }
    // Writes an empty cell that still carries the format, which keeps the line above a totals row
    // unbroken.
    void blank() { worksheet_write_blank(m_ws, m_row, m_col++, m_f->text); }
    // Leaves the cell out, so that a long label on its left runs on over it.
    void skip() { ++m_col; }
    void note(const QString& t) {
        // Takes a row of its own and writes to column 0 directly, whatever was written before.
        row();
        worksheet_write_string(m_ws, m_row, 0, t.toUtf8().constData(), m_styles.note);
    }

private:
    const Styles& m_styles;
    const Styles::Row* m_f = &m_styles.plain;
    lxw_worksheet* m_ws = nullptr;
    lxw_row_t m_row = 0;
    lxw_col_t m_col = 0;
};

void zSheet(lxw_workbook* wb, const Styles& st, const MonthData& m) {
    std::vector<double> widths{13, 16, 6, 7};
    // Keeps the four fixed widths and gives the others 10.5. With 5 groups that makes 4 + 10 + 3 =
    // 17 columns, the same count as zHeader() returns.
    widths.resize(4 + 2 * kGroups + 3, 10.5);
    Sheet s(wb, st, MonthMessages::zSheet(), MonthMessages::zHeader(letters()), widths, true);
    // The header is already written by now, so an empty month shows its columns above the note.
    if (m.isEmpty()) {
        s.note(MonthMessages::noData(m.month));
        return;
    }
    qint64 receipts = 0;
    for (const MonthData::ZRow& z : m.zReports) {
        s.row();
        s.text(z.zn);
        s.date(z.date, true);
        s.integer(z.z);
        // An unknown receipt count stays blank, not 0, and adds nothing to the total.
        if (z.receipts) {
            s.integer(*z.receipts);
            receipts += *z.receipts;
        } else {
            s.blank();
        }
        // The amounts of such a report are left out, so that they are not mistaken for real zeros;
        // the label takes the first turnover column.
        if (!z.read) {
            s.text(MonthMessages::notRead());
            continue;
        }
        for (const Money& v : z.turnover) {
            s.money(v);
        }
        for (const Money& v : z.returns) {
            s.money(v);
        }
        s.money(z.turnoverAll);
        s.money(z.returnsAll);
        s.money(z.turnoverAll - z.returnsAll);
    }
    s.row(true);
    s.text(MonthMessages::total());
    // Nothing to total under the date and the Z number, but both cells are needed to bring the
    // count under its own header.
    s.blank();
    s.blank();
    s.integer(receipts);
    // The header follows the letters, so m.groups must hold all groups in letter order, or the
    // totals land under the wrong columns.
    for (const MonthData::GroupRow& g : m.groups) {
        s.money(g.zTurnover);
    }
    for (const MonthData::GroupRow& g : m.groups) {
        s.money(g.zReturns);
    }
    s.money(m.zTurnover);
    s.money(m.zReturns);
    s.money(m.zTurnover - m.zReturns);
}

void daySheet(lxw_workbook* wb, const Styles& st, const MonthData& m) {
    Sheet s(wb, st, MonthMessages::daySheet(), MonthMessages::dayHeader(), {12, 8, 14, 14, 14, 14}, false);
    if (m.isEmpty()) {
        s.note(MonthMessages::noData(m.month));
        return;
    }
    // These two totals are summed from the days; turnover and returns are taken from the month
    // itself.
    qint64 receipts = 0;
    Money discounts;
    for (const MonthData::DayRow& d : m.days) {
        s.row();
        s.date(QDateTime(d.day, QTime(0, 0)), false);
        s.integer(d.receipts);
        s.money(d.sales);
        s.money(d.returns);
        s.money(d.discounts);
        // The net is sales less returns. The discounts column beside it is not subtracted.
        s.money(d.sales - d.returns);
        receipts += d.receipts;
        discounts += d.discounts;
    }
    s.row(true);
    s.text(MonthMessages::total());
    s.integer(receipts);
    s.money(m.turnover);
    s.money(m.returns);
    s.money(discounts);
    s.money(m.turnover - m.returns);
}

void articleSheet(lxw_workbook* wb, const Styles& st, const MonthData& m) {
    Sheet s(wb, st, MonthMessages::articleSheet(), MonthMessages::articleHeader(), {9, 40, 13, 7, 12, 14}, false);
    if (m.isEmpty()) {
        s.note(MonthMessages::noData(m.month));
        return;
    }
    for (const MonthData::ArticleRow& a : m.articles) {
        s.row();
        s.integer(a.code);
        s.text(a.name);
        s.text(a.classCode);
        s.text(ReceiptTotals::groupLetter(a.group));
        s.quantity(a.quantity);
        s.money(a.sum);
    }
    // The lines leave out the receipts' discounts and markups; with them the sum is the month's net.
    s.row(true);
    s.text(MonthMessages::articleLinesTotal());
    // The label sits in column 0 and the sum belongs in column 5, so four cells are passed over.
    for (int i = 0; i < 4; ++i) {
        s.skip();
    }
    s.money(m.articleLines);
    const Money net = m.turnover - m.returns;
    s.row();
    s.text(MonthMessages::receiptDiscounts());
    for (int i = 0; i < 4; ++i) {
        s.skip();
    }
    // The difference closes the gap between lines and net: lines of 1000.00 and a net of 980.00
    // give -20.00, a discount; a markup comes out positive.
    s.money(net - m.articleLines);
    s.row(true);
    s.text(MonthMessages::total());
    for (int i = 0; i < 4; ++i) {
        s.skip();
    }
    s.money(net);
}

void groupSheet(lxw_workbook* wb, const Styles& st, const MonthData& m) {
    Sheet s(wb, st, MonthMessages::groupSheet(), MonthMessages::groupHeader(), {14, 14, 16, 14, 16, 16}, false);
    if (m.isEmpty()) {
        s.note(MonthMessages::noData(m.month));
        return;
    }
    // `undecided` is tested first, so equal sums do not turn such a group into a match.
    auto verdict = [](bool undecided, bool same) {
        return undecided ? MonthMessages::notCompared() : same ? MonthMessages::agrees() : MonthMessages::differs();
    };
    for (const MonthData::GroupRow& g : m.groups) {
        s.row();
        s.text(ReceiptTotals::groupLetter(g.group));
        s.money(g.zTurnover);
        s.money(g.turnover);
        s.money(g.zReturns);
        s.money(g.returns);
        // Turnover and returns must both match exactly; a difference of one kopeck in either
        // counts as a mismatch.
        s.text(verdict(g.undecided, g.zTurnover == g.turnover && g.zReturns == g.returns));
    }
    // Discounts and markups over several groups belong to no group: a row of their own keeps the column's sum.
    Money placedTurnover, placedReturns;
    for (const MonthData::GroupRow& g : m.groups) {
        placedTurnover += g.turnover;
        placedReturns += g.returns;
    }
    // Either difference brings in the row. With a month's turnover of 500.00 and 510.00 placed in
    // groups, it shows -10.00.
    if (placedTurnover != m.turnover || placedReturns != m.returns) {
        s.row();
        s.text(MonthMessages::spreadDiscounts());
        // The Z columns are passed over, as these amounts come from the receipts' side alone.
        s.skip();
        s.money(m.turnover - placedTurnover);
        s.skip();
        s.money(m.returns - placedReturns);
    }
    s.row(true);
    s.text(MonthMessages::total());
    s.money(m.zTurnover);
    s.money(m.turnover);
    s.money(m.zReturns);
    s.money(m.returns);
    // The month's sums include the amounts that belong to no group, so they are compared even when
    // single groups are undecided.
    s.text(verdict(false, m.zTurnover == m.turnover && m.zReturns == m.returns));
}

} // namespace

OpStatus write(const MonthData& month, const QString& path) {
    XlsxFile file(path);
    lxw_workbook* wb = file.workbook();
    // With no workbook there is nothing to write to, and finish() supplies the status to return.
    if (!wb) {
        return file.finish({});
    }
    // Made once the workbook exists and kept until the last sheet is written, since each Sheet
    // refers to it.
    const Styles styles(wb);
    zSheet(wb, styles, month);
    daySheet(wb, styles, month);
    articleSheet(wb, styles, month);
    groupSheet(wb, styles, month);
    return file.finish({});
}

} // namespace MonthWorkbook
