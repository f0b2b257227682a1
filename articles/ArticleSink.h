#pragma once

#include "ArticleSheet.h"

#include "link/LinkMessages.h"

#include <QString>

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

    bool ukzVisible() const { return m_ukzVisible; }

private:
    ArticleSheet& m_sheet;
    bool m_ukzVisible = true;
};

// Texts, waits and small rules shared by the article operations.
namespace ArticleOps {

// Waits before the link of each operation is opened: the register needs them after the connect command.
struct Waits {
    int readBeforeOpenMs;
    int writeAfterConnectMs;
    int deleteAfterConnectMs;
};
inline constexpr Waits kWaits{200, 500, 200};

// The operations' results use the link's shared texts ("ВЫПОЛНЕНО", "Ravik", "НЕТ Связи с РРО").
inline const QString kDone = LinkMessages::done();
inline const QString kCaption = LinkMessages::ravik();
inline const QString kNoLink = LinkMessages::noLink();
inline const QString kNoArticles = QStringLiteral("Артикулов нет");
inline const QString kReading = QStringLiteral("Чтение");
inline const QString kWriting = QStringLiteral("Запись");
inline const QString kDeleting = QStringLiteral("Удаление ожидайте . . .");

// The message when the field "с" or "по" does not hold a whole number; empty when both do.
QString rangeProblem(const QString& from, const QString& to);

} // namespace ArticleOps
