/*
 * Applies incoming rows to an ArticleSheet, either replacing a whole row or adding only the texts
 * a partial row holds.
 */
#include "ArticleSink.h"

#include "ArticleGrid.h"

void SheetSink::clearArticleRows() {
    ArticleGrid::clearArticleGrid(m_sheet);
}

void SheetSink::setRow(int row, const ArticleRow& cells) {
    // From kMaxRows on the grid does not grow, and the sheet ignores the row.
    if (row >= m_sheet.rowCount() && row < ArticleSheet::kMaxRows) {
        m_sheet.setRowCount(row + 1);
    }
    m_sheet.setRow(row, cells);
}

void fillCellsOf(ArticleSheet& sheet, int row, const ArticleRow& filled) {
    for (int c = 0; c < filled.storedWidth(); ++c) {
        if (!filled.text(c).isEmpty()) {
            sheet.setText(c, row, filled.text(c));
        }
    }
}
