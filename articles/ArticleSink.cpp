#include "ArticleSink.h"

#include "ArticleGrid.h"

#include "common/Formats.h"

void SheetSink::clearArticleRows() {
    ArticleGrid::clearArticleGrid(m_sheet);
}

void SheetSink::setRow(int row, const ArticleRow& cells) {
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

namespace ArticleOps {

QString rangeProblem(const QString& from, const QString& to) {
    QStringList lines;
    if (!Formats::parseInteger(from)) {
        lines << QStringLiteral("В поле «с» должно быть целое число, а не «%1».").arg(from);
    }
    if (!Formats::parseInteger(to)) {
        lines << QStringLiteral("В поле «по» должно быть целое число, а не «%1».").arg(to);
    }
    if (lines.isEmpty()) {
        return QString();
    }
    lines << QStringLiteral("Операция не выполнена.");
    return lines.join(u'\n');
}

} // namespace ArticleOps
