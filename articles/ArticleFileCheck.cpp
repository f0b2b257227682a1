/*
 * Screens the price and quantity cells of parsed CSV lines or worksheet rows and returns the first
 * problem as a sentence for the user, or an empty string. Both table checks start at index 1, past
 * the titles, and pass rowProblem a lambda that fetches a cell by grid column, so the shared rules
 * in cellProblem need not know the source layout. The worksheet check also looks for dates, which
 * those rules let through as text.
 */
#include "ArticleFileCheck.h"

#include "ArticleSheet.h"

#include <QRegularExpression>

namespace ArticleFileCheck {

QString cellProblem(int column, const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*(-?)([0-9]*)(?:\\.([0-9]*))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    // The digit groups may be empty, so blanks, "-" and "." match as well; with no digit on either
    // side of the point the cell is no number and passes. "12,5" passes too, because the pattern
    // takes no comma.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        return {};
    }
    QString decimals = m.captured(3);
    while (decimals.endsWith(u'0')) {
        decimals.chop(1); // 12.500 is 12.50
    }
    // The digits of both sides are joined, so "-0.00" counts as zero and passes while "-0.01" is a
    // negative price.
    const bool nonZero = QString(m.captured(2) + decimals).contains(QRegularExpression(QStringLiteral("[1-9]")));
    const QString value = text.trimmed();
    if (column == ArticleSheet::Price) {
        if (!m.captured(1).isEmpty() && nonZero) {
            return QStringLiteral("цена %1 отрицательная").arg(value);
        }
        if (decimals.size() > 2) {
            return QStringLiteral("у цены %1 больше двух знаков после точки").arg(value);
        }
    } else if (column == ArticleSheet::Quantity && decimals.size() > 3) {
        return QStringLiteral("у количества %1 больше трёх знаков после точки").arg(value);
    }
    return {};
}

namespace {

// The problem of one row whose cells are given by their grid column.
template <typename Cell> QString rowProblem(const Cell& cell) {
    for (const int column : {int(ArticleSheet::Price), int(ArticleSheet::Quantity)}) {
        if (QString p = cellProblem(column, cell(column)); !p.isEmpty()) {
            return p;
        }
    }
    return {};
}

} // namespace

QString problem(const ArticleCsv::Table& table) {
    for (size_t i = 1; i < table.lines.size(); ++i) {
        const QStringList& fields = table.lines[i];
        const QString p = rowProblem([&](int column) { return fields.value(column); });
        if (!p.isEmpty()) {
            const int line = i < table.fileLines.size() ? table.fileLines[i] : int(i) + 1;
            return QStringLiteral("Строка %1 файла: %2.").arg(line).arg(p);
        }
    }
    return {};
}

QString problem(const WorkbookTable& table) {
    for (size_t i = 1; i < table.rows.size(); ++i) {
        const QStringList& values = table.rows[i];
        // With "#" in column B, grid column 5 reads values[4], otherwise values[5]. A row too
        // short for the index yields an empty string, which passes.
        const bool split = values.value(1).contains(u'#');
        // Grid column c takes sheet column c + 1, or c after the split.
        auto cell = [&](int column) { return values.value(split ? column - 1 : column); };
        QString p = rowProblem(cell);
        // A cell formatted as a date reads as one (ours from .xlsx, the library's ISO form from .xls); in these
        // columns it is a mistake.
        static const QRegularExpression date(
            QStringLiteral("^(\\d\\d-\\d\\d-\\d\\d|\\d{4}-\\d\\d-\\d\\d)?( ?\\d\\d:\\d\\d:\\d\\d)?$"));
        for (const int column : {int(ArticleSheet::Price), int(ArticleSheet::Quantity)}) {
            // Both halves of the pattern are optional, so it would match an empty cell too; hence
            // the isEmpty test. "08-05-24", "2024-05-08" and "12:30:00" all match.
            if (p.isEmpty() && !cell(column).isEmpty() && date.match(cell(column)).hasMatch()) {
                p = QStringLiteral("%1 %2 — дата, а не число")
                        .arg(column == ArticleSheet::Price ? QStringLiteral("цена") : QStringLiteral("количество"),
                             cell(column));
            }
        }
        if (!p.isEmpty()) {
            return QStringLiteral("Строка %1 листа «%2»: %3.").arg(i + 1).arg(table.sheetName, p);
        }
    }
    return {};
}

} // namespace ArticleFileCheck
