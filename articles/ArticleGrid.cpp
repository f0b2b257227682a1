/*
 * Edits the article sheet in place: copy and paste as tab-separated text, clearing, sorting,
 * filling class codes from a dictionary, and the rules for typed keys and the Enter key. Row 0
 * holds the titles, so clearing and code filling start at row 1. Code filling and its count share
 * codeRunEnd and classCodeFor, so both see the same articles and the same matches. The functions
 * keep no state between calls.
 */
#include "ArticleGrid.h"

#include "common/Formats.h"

#include <algorithm>

namespace ArticleGrid {

QString copyByfText(const ArticleSheet& sheet, const Block& block) {
    QString out;
    if (block.isEmpty()) {
        return out;
    }
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            out += sheet.text(c, r);
            if (c < block.right) {
                out += u'\t';
            }
        }
        // The CR matters to pasteClipboardText, which stores a row's last cell only when it meets
        // one.
        out += QLatin1String("\r\n");
    }
    return out;
}

Block pasteClipboardText(ArticleSheet& sheet, const QString& text, int left, int top) {
    // Right and bottom start one short of left and top, so the block is empty if nothing gets
    // stored.
    Block written{left, top, left - 1, top - 1};
    bool any = false;
    auto store = [&](int column, int row, qsizetype from, qsizetype to) {
        // A cell outside the grid is dropped, but the walk still counts its column, so the cells
        // after it keep their places.
        if (column >= sheet.columnCount() || row >= sheet.rowCount() || column < 0 || row < 0) {
            return;
        }
        sheet.setText(column, row, text.mid(from, to - from));
        if (!any) {
            written = {column, row, column, row};
            any = true;
        }
        written.left = std::min(written.left, column);
        written.right = std::max(written.right, column);
        written.top = std::min(written.top, row);
        written.bottom = std::max(written.bottom, row);
    };

    int c = left;
    int r = top;
    qsizetype s = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && r < sheet.rowCount(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\t') {
            store(c, r, s, i);
            s = i + 1;
            ++c;
        } else if (ch == u'\r') {
            // For "a", TAB, "b", CR, LF the TAB stores "a" at `left`, the CR stores "b" one column
            // on, and the LF sets the start of the next cell and returns to `left`.
            store(c, r, s, i);
        } else if (ch == u'\n') {
            s = i + 1;
            c = left;
            ++r;
        }
    }
    return written;
}

void clearArticleGrid(ArticleSheet& sheet) {
    for (int r = 1; r < sheet.rowCount(); ++r) {
        sheet.clearRow(r);
    }
}

void ShellSortC(ArticleSheet& data, int cols, int startInd, int endInd) {
    // Clamping allows row 0, so a caller that wants the titles to stay put must pass 1 or more.
    startInd = std::max(startInd, 0);
    endInd = std::min(endInd, data.rowCount() - 1);
    const int n = endInd - startInd + 1;
    if (n < 2) {
        return;
    }
    // The keys are read once and travel with their rows; comparing them is what the sort spends its time on.
    std::vector<double> keys(size_t(n), 0.0);
    for (int k = 0; k < n; ++k) {
        keys[size_t(k)] = Formats::parseNumber(data.text(cols, startInd + k)).value_or(0.0);
    }
    // Five rows give gaps 2 and then 1. The last pass, with gap 1, is a plain insertion sort and
    // is what guarantees the order.
    for (int g = n / 2; g > 0; g /= 2) {
        for (int i = g; i < n; ++i) {
            for (int j = i - g; j >= 0; j -= g) {
                // Entries before i are already in order at this gap, so the first pair in order
                // ends the descent. Equal keys stop here as well, which spares needless row swaps.
                if (!(keys[size_t(j)] > keys[size_t(j + g)])) {
                    break;
                }
                // Key and row must be swapped together, or later comparisons would use another
                // row's number.
                std::swap(keys[size_t(j)], keys[size_t(j + g)]);
                data.swapRows(startInd + j, startInd + j + g);
            }
        }
    }
}

namespace {
// The end of the run of article rows: the first row after the titles without a code.
int codeRunEnd(const ArticleSheet& sheet) {
    // The result is exclusive and at least 1; a result of 1 means there are no articles.
    int end = 1;
    while (end < sheet.rowCount() && !sheet.text(ArticleSheet::Code, end).isEmpty()) {
        ++end;
    }
    return end;
}
} // namespace

std::optional<QString> classCodeFor(const QString& name, const std::vector<DictionaryRow>& dictionary) {
    std::optional<QString> code;
    for (const DictionaryRow& entry : dictionary) {
        if (!entry.type.isEmpty() && name.contains(entry.type, Qt::CaseSensitive)) {
            // No break here, since a later entry must override. With "AB" then "ABC" in the
            // dictionary, the name "ABC 1" gets the code of "ABC"; in the reverse order it gets
            // that of "AB".
            code = entry.kf;
        }
    }
    return code;
}

int namedArticles(const ArticleSheet& sheet, const std::vector<DictionaryRow>& dictionary) {
    const int end = codeRunEnd(sheet);
    int named = 0;
    for (int r = 1; r < end; ++r) {
        named += classCodeFor(sheet.text(ArticleSheet::Name, r), dictionary).has_value() ? 1 : 0;
    }
    return named;
}

void YKTZET(ArticleSheet& sheet, const std::vector<DictionaryRow>& dictionary) {
    const int end = codeRunEnd(sheet);
    for (int r = 1; r < end; ++r) {
        // An entry with an empty code still counts as a match and empties the cell; only nullopt
        // leaves it alone.
        if (const auto code = classCodeFor(sheet.text(ArticleSheet::Name, r), dictionary)) {
            sheet.setText(ArticleSheet::ClassCode, r, *code);
        }
    }
}

void Button11Click(ArticleSheet& sheet, const std::vector<DictionaryRow>& dictionary) {
    YKTZET(sheet, dictionary);
}

bool isDecimalColumn(int column) {
    return column == ArticleSheet::Price || column == ArticleSheet::Quantity;
}

QChar enteredChar(int column, QChar c) {
    if (column == ArticleSheet::Name) {
        return QStringView(u":;[\\]{}").contains(c) ? QChar() : c;
    }
    const char16_t u = c.unicode();
    // Must come before the general test, which would let "," through unchanged. In the other
    // columns "." is not in the accepted set and is dropped.
    if (isDecimalColumn(column) && (u == u',' || u == u'.')) {
        return u'.';
    }
    const bool accepted =
        (u >= u'0' && u <= u'9') || u == u',' || u == u'-' || u == u'\b' || u == u'\t' || u == u'\r' || u == 0x1B;
    return accepted ? c : QChar();
}

Cell cellAfterEnter(Cell current, int columnCount, int rowCount) {
    if (current.column + 1 < columnCount) {
        return {current.column + 1, current.row};
    }
    if (current.row + 1 < rowCount) {
        return {0, current.row + 1};
    }
    // With 3 columns and 4 rows, (2, 1) goes to (0, 2) and (2, 3) wraps to (1, 1). The minimum
    // keeps the target inside a grid of a single row or column.
    return {std::min(1, columnCount - 1), std::min(1, rowCount - 1)};
}

} // namespace ArticleGrid
