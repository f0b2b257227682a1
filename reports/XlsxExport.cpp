/*
 * Turns the pages of a prepared report into one worksheet. The template's object edges are first
 * reduced to a single set of column edges; each printed item is then snapped to the nearest ones,
 * merging cells where it spans several columns. Rows are written strictly downwards, because the
 * workbook is opened in constant-memory mode and a finished row cannot be revisited. Cancellation
 * or a full sheet only changes the status, and the closing finish call decides from it whether the
 * target file is replaced.
 */
#include "XlsxExport.h"

#include "ReportRows.h"
#include "XlsxFile.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace XlsxExport {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// One unit of a spreadsheet column's width is about the width of a digit of the default font.
constexpr double kMmPerWidthUnit = 1.9;
// Edges closer than this fall into one column.
constexpr double kEdgeTolerance = 1.5;

// The column edges of the report's table: the left and right edges of the column header's, the groups' and the
// details' texts. Titles and totals snap to these edges.
std::vector<double> columnEdges(const ReportTemplate& t) {
    // The 0 guarantees at least one edge, which columnAt relies on. It also serves as the sign of
    // an empty table: if the size is still 1 after the first pass, the other bands supply the
    // edges.
    std::vector<double> edges{0};
    auto collect = [&](bool tableOnly) {
        for (int id = 0; id < t.bandCount(); ++id) {
            const bool table = id == ReportTemplate::kColumnHeader || id == ReportTemplate::kDetail || id >= 6;
            if (id == ReportTemplate::kPageHeader || id == ReportTemplate::kPageFooter || (tableOnly && !table)) {
                continue;
            }
            for (const TextObject& o : t.band(id).objects) {
                edges.push_back(o.rect.left());
                edges.push_back(o.rect.right());
            }
        }
    };
    collect(true);
    if (edges.size() == 1) {
        collect(false);
    }
    std::sort(edges.begin(), edges.end());
    std::vector<double> merged;
    for (double e : edges) {
        // The distance is measured from the last edge kept, not from the last one seen. Edges 10,
        // 11 and 12 give 10 and 12: 11 is within 1.5 of 10, while 12 is not.
        if (merged.empty() || e > merged.back() + kEdgeTolerance) {
            merged.push_back(e);
        }
    }
    return merged;
}

// Returns an edge index, which is clamped to the first or last edge for an x outside them. With
// edges 0, 20, 50 an x of 30 gives 1; 35 lies exactly halfway and goes to the right edge, 2.
int columnAt(const std::vector<double>& edges, double x) {
    // The edge nearest to x.
    const auto it = std::lower_bound(edges.begin(), edges.end(), x);
    size_t i = size_t(it - edges.begin());
    if (i == edges.size() || (i > 0 && x - edges[i - 1] < edges[i] - x)) {
        --i;
    }
    return int(i);
}

// The mask drops the alpha byte, since the library expects plain 0xRRGGBB.
lxw_color_t rgb(const QColor& c) {
    return lxw_color_t(c.rgb() & 0xFFFFFF);
}

// Creates a workbook format the first time a style is used and hands out the same one afterwards,
// so thousands of cells share a few formats. The workbook owns the formats and frees them on
// closing; the style list is held by reference and must outlive this object.
class Formats {
public:
    Formats(lxw_workbook* wb, const std::vector<TextStyle>& styles) : m_wb(wb), m_styles(styles) {
        m_formats.resize(styles.size(), nullptr);
    }

    lxw_format* get(int style) {
        lxw_format*& f = m_formats[size_t(style)];
        if (f) {
            return f;
        }
        const TextStyle& s = m_styles[size_t(style)];
        f = workbook_add_format(m_wb);
        format_set_font_name(f, s.families.value(0, QStringLiteral("Arial")).toUtf8().constData());
        format_set_font_size(f, s.size);
        if (s.bold) {
            format_set_bold(f);
        }
        if (s.italic) {
            format_set_italic(f);
        }
        if (s.underline) {
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        }
        if (s.color != Qt::black) {
            format_set_font_color(f, rgb(s.color));
        }
        if (s.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(s.fill));
        }
        // Horizontal and vertical alignment are separate properties in the library, so the second
        // call adds to the first. Styles with none of the tested flags end up left-aligned and
        // vertically centred.
        format_set_align(f, (s.align & Qt::AlignRight)     ? LXW_ALIGN_RIGHT
                            : (s.align & Qt::AlignHCenter) ? LXW_ALIGN_CENTER
                            : (s.align & Qt::AlignJustify) ? LXW_ALIGN_JUSTIFY
                                                           : LXW_ALIGN_LEFT);
        format_set_align(f, (s.align & Qt::AlignTop)      ? LXW_ALIGN_VERTICAL_TOP
                            : (s.align & Qt::AlignBottom) ? LXW_ALIGN_VERTICAL_BOTTOM
                                                          : LXW_ALIGN_VERTICAL_CENTER);
        if (s.wrap) {
            format_set_text_wrap(f);
        }
        const uint8_t line = s.frameWidth >= 0.4 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
        if (s.frames & TextStyle::Left) {
            format_set_left(f, line);
        }
        if (s.frames & TextStyle::Top) {
            format_set_top(f, line);
        }
        if (s.frames & TextStyle::Right) {
            format_set_right(f, line);
        }
        if (s.frames & TextStyle::Bottom) {
            format_set_bottom(f, line);
        }
        if (s.frames) {
            format_set_border_color(f, rgb(s.frameColor));
        }
        // Without a number format the cell keeps the spreadsheet's general one.
        const QString numberFormat = s.format.spreadsheetFormat();
        if (!numberFormat.isEmpty()) {
            format_set_num_format(f, numberFormat.toUtf8().constData());
        }
        return f;
    }

private:
    lxw_workbook* m_wb;
    const std::vector<TextStyle>& m_styles;
    std::vector<lxw_format*> m_formats;
};

} // namespace

OpStatus write(const PreparedReport& report, const QString& path, const ReportPainter::PrintOptions& options) {
    XlsxFile file(path);
    lxw_workbook* wb = file.workbook();
    // With no workbook, finish turns even an ok status into the "could not create" failure, so the
    // message is made in one place.
    if (!wb) {
        return file.finish({});
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Отчёт");
    Formats formats(wb, report.styles());
    const ReportTemplate& layout = report.layout();
    const std::vector<double> edges = columnEdges(layout);
    const double left = layout.margins.left();
    // N edges bound N - 1 columns. A gap of 19 mm becomes a width of 10 units.
    for (size_t c = 0; c + 1 < edges.size(); ++c) {
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), (edges[c + 1] - edges[c]) / kMmPerWidthUnit, nullptr);
    }
    worksheet_set_paper(ws, 9); // A4
    worksheet_set_margins(ws, layout.margins.left() / 25.4, layout.margins.right() / 25.4, layout.margins.top() / 25.4,
                          layout.margins.bottom() / 25.4);
    // Printed one page wide, however many pages long, with the column header on top of every page.
    worksheet_fit_to_pages(ws, 1, 0);

    OpStatus status;
    lxw_row_t rowNo = 0;
    std::optional<std::pair<lxw_row_t, lxw_row_t>> headerRows;
    // Page numbers count from 1, and zero or less means an open end. For a 12-page report, 0 to 0
    // gives pages 1 to 12, and 5 to 99 gives 5 to 12.
    const int first = std::max(1, options.fromPage);
    const int last = options.toPage <= 0 ? report.pageCount() : std::min(options.toPage, report.pageCount());
    for (int p = first; p <= last && status.ok(); ++p) {
        if (options.cancel.isCancelled()) {
            status = OpStatus::cancelled();
            break;
        }
        for (const ReportRow& row : ReportRows::rows(report.pageItems(p - 1))) {
            // Headers are taken from the first exported page only, which need not be page 1 of the
            // report; later copies would break up the table.
            const bool pageBand = row.band == BandKind::PageHeader || row.band == BandKind::ColumnHeader;
            if (row.band == BandKind::PageFooter || (pageBand && p > first)) {
                continue;
            }
            if (pageBand) {
                // The start stays at the first header row while the end moves on, so headers in
                // rows 0 and 1 give the range 0 to 1. The range is continuous and includes
                // whatever lies between its ends.
                headerRows = {headerRows ? headerRows->first : rowNo, rowNo};
            }
            // Heights go from millimetres to points, 5 mm being about 14.2. The minimum of one
            // point matters because a height of zero would hide the row.
            worksheet_set_row(ws, rowNo, std::max(1.0, row.height * kPointsPerMm), nullptr);
            int nextCol = 0;
            for (const ReportItem& item : row.cells) {
                // Starting no earlier than nextCol pushes an overlapping item to the right instead
                // of letting it overwrite its neighbour or overlap a merged range. The left margin
                // is subtracted because the template's edges are counted from it.
                const int col = std::max(nextCol, columnAt(edges, item.rect.left() - left));
                // The right side snaps to an edge, so the last column is the one before it. With
                // edges 0, 20, 50, 80 an item from 20 to 80 takes columns 1 and 2. An item
                // narrower than a column still gets one.
                const int lastCol = std::max(col, columnAt(edges, item.rect.right() - left) - 1);
                // Only nextCol can push a cell this far, and it does not go back within a row, so
                // the remaining cells would not fit either.
                if (col >= int(edges.size())) {
                    break;
                }
                nextCol = lastCol + 1;
                lxw_format* f = formats.get(item.style);
                // The library refuses to merge a single cell. Merging writes an empty first cell
                // and formats the whole range, so the real value has to be written after it.
                if (lastCol > col) {
                    worksheet_merge_range(ws, rowNo, lxw_col_t(col), rowNo, lxw_col_t(lastCol), "", f);
                }
                // Doubles and dates stay real values that the spreadsheet can sum and sort,
                // displayed by the style's number format. Values of other types are written as
                // their printed text.
                if (item.value.typeId() == QMetaType::Double) {
                    worksheet_write_number(ws, rowNo, lxw_col_t(col), item.value.toDouble(), f);
                } else if (item.value.typeId() == QMetaType::QDateTime) {
                    const QDateTime dt = item.value.toDateTime();
                    lxw_datetime x{dt.date().year(), dt.date().month(),  dt.date().day(),
                                   dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                    worksheet_write_datetime(ws, rowNo, lxw_col_t(col), &x, f);
                } else if (!item.text.isEmpty()) {
                    worksheet_write_string(ws, rowNo, lxw_col_t(col), item.text.toUtf8().constData(), f);
                } else if (lastCol == col) {
                    worksheet_write_blank(ws, rowNo, lxw_col_t(col), f);
                }
            }
            // Leaves only the row loop; the failed status then ends the page loop and makes finish
            // discard the file.
            if (++rowNo >= LXW_ROW_MAX) {
                status = OpStatus::failure(QStringLiteral("Отчёт не помещается на один лист книги Excel"));
                break;
            }
        }
        if (options.progress) {
            // Progress is relative to the chosen range: for pages 3 to 7, page 3 is reported as 1
            // of 5.
            options.progress(p - first + 1, last - first + 1);
        }
    }
    if (headerRows) {
        worksheet_repeat_rows(ws, headerRows->first, headerRows->second);
    }
    // Closing frees the workbook with its sheet and formats, so everything that touches them must
    // come before this call.
    return file.finish(status);
}

} // namespace XlsxExport
