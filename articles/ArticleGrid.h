#pragma once

#include "ArticleSheet.h"

#include <QString>

#include <optional>
#include <vector>

// The editing operations of the article grid on its cells, free of widgets and of the clipboard.
namespace ArticleGrid {

struct Cell {
    int column = -1;
    int row = -1;
    bool operator==(const Cell&) const = default;
};

// A rectangle of cells, corners included.
struct Block {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool isEmpty() const { return right < left || bottom < top; }
    bool operator==(const Block&) const = default;
};

// One row of the abbreviation dictionary: the abbreviation and its classification code as text.
struct DictionaryRow {
    QString type;
    QString kf;
};

// CopyByf: the block as text, cells separated by TAB, every row ended by CR LF.
QString copyByfText(const ArticleSheet& sheet, const Block& block);

// PasteClipboard: walks the text from cell (left, top). A cell is stored when its TAB or CR arrives, so text
// after the last TAB or CR is not stored; LF starts the next row at `left`. Marks stay; rows are not added;
// cells past the last row or the last shown column are dropped. Returns the block of cells written.
Block pasteClipboardText(ArticleSheet& sheet, const QString& text, int left, int top);

// ClearArticleGrid: rows 1 to the last emptied, marks cleared; the titles stay.
void clearArticleGrid(ArticleSheet& sheet);

// ShellSortC: sorts rows startInd … endInd ascending by the number in column `cols` (a "." decimal;
// anything else, an empty cell too, counts as 0). Whole rows move, marks included. Not stable.
void ShellSortC(ArticleSheet& data, int cols, int startInd, int endInd);

// YKTZET: for each dictionary row in order, every article (rows 1 up to the first empty "Код") whose name
// contains the abbreviation (case-sensitive; an empty one matches nothing) gets its code; the last match wins.
void YKTZET(ArticleSheet& sheet, const std::vector<DictionaryRow>& dictionary);

// The code of the last abbreviation of the dictionary that `name` contains (case-sensitive; an empty one matches
// nothing); nullopt when none does.
std::optional<QString> classCodeFor(const QString& name, const std::vector<DictionaryRow>& dictionary);

// The articles (rows of the code run) whose name contains an abbreviation of the dictionary: those "УКЗ ВЭД" fills.
int namedArticles(const ArticleSheet& sheet, const std::vector<DictionaryRow>& dictionary);

// The whole "УКЗ ВЭД" command: YKTZET alone. The codes of articles that the dictionary does not name stay (they
// were read from the register or typed; emptying them first lost them to a dictionary of one entry).
void Button11Click(ArticleSheet& sheet, const std::vector<DictionaryRow>& dictionary);

// The character that a key typed into a cell of `column` enters; null when the key is dropped. Control keys come as
// '\b', '\t', '\r', '\x1b' and pass. Every column but the name takes digits, "," and "-" only; the name refuses
// ":;[\]{}". In the decimal columns ("Цена", "Кол-во") "," and "." both enter ".", the separator the register and
// the article files use.
QChar enteredChar(int column, QChar c);

// Whether a column holds a decimal number (price, quantity) rather than a whole one.
bool isDecimalColumn(int column);

// Where Enter moves after a marked edit: the next column, from the last column to column 0 of the next row,
// from the last cell of the grid to row 1, column 1.
Cell cellAfterEnter(Cell current, int columnCount, int rowCount);

} // namespace ArticleGrid
