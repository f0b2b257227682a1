#pragma once

#include "ArticleSheet.h"

#include <QString>

#include <vector>

// A name the register will keep only in part: its row, the name as the grid holds it, the characters kept.
struct ShortenedName {
    int row = 0;
    QString name;
    int kept = 0;
    bool operator==(const ShortenedName&) const = default;
};

// Where the article operations put what they read or fill in: the window's grid (through queued calls) or a
// sheet of their own (the command-line tool, the tests). Rows cross by value.
class ArticleSink {
public:
    virtual ~ArticleSink() = default;

    virtual void setColumnCount(int columns) = 0;
    virtual void setRowCount(int rows) = 0;
    // The row-clear step for rows 1 … last; the titles stay.
    virtual void clearArticleRows() = 0;
    // Replaces a whole row; a row past the end makes the grid longer, so nothing read is lost.
    virtual void setRow(int row, const ArticleRow& cells) = 0;
    // Writes the non-empty cells of `filled` into a row and leaves its other cells and all marks alone.
    virtual void fillCells(int row, const ArticleRow& filled) = 0;
    // Before a write sends anything: the names the register will cut (the marks of an earlier write go).
    virtual void markShortenedNames(const std::vector<ShortenedName>& names) { (void)names; }
    // The grid's cell editor is closed while the register fills it.
    virtual void setEditingMode(bool on) { (void)on; }
    // "УКЗ ВЭД" stays hidden while all articles are being deleted.
    virtual void setUkzVisible(bool visible) { (void)visible; }
};

// The non-empty cells of `filled` into row `row` of the sheet (a row past the count is ignored).
void fillCellsOf(ArticleSheet& sheet, int row, const ArticleRow& filled);

// An ArticleSink over a sheet owned by the caller.
class SheetSink : public ArticleSink {
public:
    explicit SheetSink(ArticleSheet& sheet) : m_sheet(sheet) {}

    void setColumnCount(int columns) override { m_sheet.setColumnCount(columns); }
    void setRowCount(int rows) override { m_sheet.setRowCount(rows); }
    void clearArticleRows() override;
    void setRow(int row, const ArticleRow& cells) override;
    void fillCells(int row, const ArticleRow& filled) override { fillCellsOf(m_sheet, row, filled); }
    void setUkzVisible(bool visible) override { m_ukzVisible = visible; }
    void markShortenedNames(const std::vector<ShortenedName>& names) override { m_shortened = names; }

    bool ukzVisible() const { return m_ukzVisible; }
    const std::vector<ShortenedName>& shortenedNames() const { return m_shortened; }

private:
    ArticleSheet& m_sheet;
    bool m_ukzVisible = true;
    std::vector<ShortenedName> m_shortened;
};
