#pragma once

#include "ArticleCsv.h"
#include "ArticleSheet.h"
#include "WorkbookTable.h"

#include <QString>

#include <optional>

// Article files as Excel workbooks. Written: one sheet named after the brand label, the grid's cells as text
// from A1 to its last row and column (.xlsx). Read: the first worksheet of an .xlsx or an old .xls file, told
// apart by their content; row 1 is a title row, the rows after it become the grid's articles.
namespace ArticleWorkbook {

using Result = ArticleCsv::Result; // the same outcome as a CSV file: the file, and the reason when it failed

// The row count of the grid after "Открыть коды" / "XLS".
inline constexpr int kRowsAfterOpen = 15000;
// The most characters a workbook cell holds.
inline constexpr int kMaxCellText = 32767;

// The name of the cell at 1-based row and column: "A1"; past Z the columns go on AA, AB, … ZZ, AAA.
QString ExcelCellName(int row, int column);

// The brand label's caption as a sheet name a spreadsheet accepts: "[]:*?/\" and control characters become
// "_", apostrophes at either end go, at most 31 characters; "PPO PLU" when nothing is left.
QString sheetName(const QString& caption);

// SaveGridXls: writes rows 0 … last and columns 0 … last shown column to exactly `fileName` (see
// ArticleFileNames::xlsxFileName); an existing file is replaced only once the new one is complete.
Result SaveGridXls(const ArticleSheet& sheet, const QString& sheetName, const QString& fileName);

// The first worksheet of the file, whatever its name ends with; nullopt and the reason when it is unreadable,
// not a workbook or damaged.
std::optional<WorkbookTable> readWorkbook(const QString& fileName, QString* error);

// Puts a read sheet into the grid: n rows and m columns (n, m: the last row and column holding a value), sheet
// rows 2 … n into grid rows 1 … n − 1 with the "#" split of column B, then n + 2 rows. Row 0 is not touched;
// a grid row written keeps no text of its own beside the workbook's; marks stay.
void apply(ArticleSheet& sheet, const WorkbookTable& table);

// LoadGridXls: reads the whole workbook first; the grid changes only when it held at least one data row.
Result LoadGridXls(ArticleSheet& sheet, const QString& fileName);

// What "Открыть коды" / "XLS" does to the grid: LoadGridXls, the articles sorted by code (ShellSortC), then
// 15000 rows, or as many as the workbook filled.
Result openArticleWorkbook(ArticleSheet& sheet, const QString& fileName);

} // namespace ArticleWorkbook
