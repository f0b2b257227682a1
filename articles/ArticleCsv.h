#pragma once

#include "ArticleSheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Article files in CSV form: one line per grid row (titles first), cells separated by ";",
// CR LF line ends, Windows-1251 without a byte-order mark. Spreadsheets open them as they are.
namespace ArticleCsv {

// Limits on what a read accepts; a real article file is far below them.
inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
inline constexpr int kMaxLines = ArticleSheet::kMaxRows;
inline constexpr int kMaxFields = ArticleSheet::kMaxColumns;
inline constexpr qint64 kMaxCells = 4'000'000; // lines × fields of the widest line

struct Result {
    bool ok = false;
    QString fileName; // the file actually written or read
    QString error;    // why it failed, for the user; empty on success
    QString sheet;    // a workbook: the name of the sheet read
};

// The lines of a file, each split into its fields (an empty line has none). A line whose quoted field holds
// line breaks spans several lines of the file.
struct Table {
    std::vector<QStringList> lines;
    std::vector<int> fileLines; // the file's line on which each of `lines` starts (1-based)
    int maxFields = 0;
};

// A cell as it is written: quoted (inner quotes doubled) when it holds ";" or a double quote.
// Line breaks inside a cell become spaces so that a row stays one line.
QString quoteCell(const QString& text);
// The whole file: rows 0 … last, columns 0 … last shown column.
QByteArray encode(const ArticleSheet& sheet);
// The chosen name with ".csv" appended unless it already ends so (in any letter case).
QString csvFileName(const QString& chosen);
// Writes the grid to exactly this file name; an existing file is replaced only once the new one is complete.
Result writeCsvFile(const ArticleSheet& sheet, const QString& fileName);
// SaveGridCsv: writes the grid to csvFileName(chosen); an existing file is replaced only once the new one is complete.
Result saveGridCsv(const ArticleSheet& sheet, const QString& chosen);

// The text of a file: UTF-8 or UTF-16 when it starts with their byte-order mark; without one, UTF-8 when the
// bytes are valid UTF-8 with multi-byte sequences, Windows-1251 otherwise.
QString decodeText(const QByteArray& bytes);
// Whether bytes without a byte-order mark that are not UTF-8 read cleanly as Windows-1251 text: no byte that
// code page leaves undefined, letters where Cyrillic text has them, and letter frequencies of Russian or
// Ukrainian text rather than of the same text in KOI8 (whose letters fall on the same bytes in another order).
bool isCleanWin1251(const QByteArray& bytes);
// Parses a whole file into its lines of fields. CR, LF and CR LF end a line; a field that starts with a double
// quote runs to its closing quote (doubled quotes stand for one, line breaks inside belong to the field).
// On bad input (a quote never closed, too many fields, lines or cells, binary data): nullopt and the reason in
// *error, naming the file's own line. A file in another code page (KOI8, DOS) is refused, not read as mojibake.
std::optional<Table> parse(const QByteArray& bytes, QString* error);
// Puts a parsed file into the grid: the row count becomes the number of lines, the column count grows to the
// widest line, field k of line i goes to cell (k, i) with its mark cleared; cells past a line's fields stay.
void apply(ArticleSheet& sheet, const Table& table);
// LoadGridCsv: reads and parses the whole file first; the grid is changed only when that succeeded.
Result loadGridCsv(ArticleSheet& sheet, const QString& fileName);

} // namespace ArticleCsv
