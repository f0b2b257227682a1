#pragma once

#include "ArticleCsv.h"
#include "WorkbookTable.h"

#include <QString>

// Prices and quantities of an article file, checked before the file reaches the grid: a negative price, a price
// with more than two decimals or a quantity with more than three would be written into the register as they
// stand. Only numbers are judged here; text that is no number is refused when the articles are written.
namespace ArticleFileCheck {

// Why the text of a price or quantity cell cannot be the article's; empty when it can (or is no number at all).
QString cellProblem(int column, const QString& text);

// The first bad cell of a CSV file's article lines (line 1 is the title line), naming the file's line.
QString problem(const ArticleCsv::Table& table);

// The first bad cell of a worksheet's article rows (row 1 is the title row), naming the sheet's row; the "#"
// split of column B moves the columns after it one to the right, as it does in the grid.
QString problem(const WorkbookTable& table);

} // namespace ArticleFileCheck
