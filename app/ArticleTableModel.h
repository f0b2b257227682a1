#pragma once

#include "articles/ArticleSheet.h"
#include "articles/ArticleSink.h"

#include <QAbstractTableModel>
#include <QHash>

#include <vector>

// The article grid's cells for StringGrid1. Row 0 of the sheet (the titles) is the view's header;
// view row v shows sheet row v + 1. Every change of the cells goes through here so the view follows.
// All row and column numbers of the public functions below are sheet numbers.
class ArticleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ChangeMarkRole = Qt::UserRole + 1;
    // Characters of the name that the register keeps, for a name a write will cut; no value otherwise.
    static constexpr int ShortenedRole = Qt::UserRole + 2;

    explicit ArticleTableModel(QObject* parent = nullptr);

    const ArticleSheet& sheet() const { return m_sheet; }
    static int sheetRow(int viewRow) { return viewRow + 1; }
    static int viewRow(int sheetRow) { return sheetRow - 1; }
    QModelIndex cellIndex(int column, int sheetRow) const;

    // Cells, one at a time (typed text, streamed results of an operation).
    void setText(int column, int row, const QString& text);
    void setChangeMark(int column, int row, bool on);
    // Whole rows: a read streams its rows in; a write sends back the rows it filled in.
    void setRow(int row, const ArticleRow& cells);
    // The non-empty cells of `filled` written into the row (a write sends back the defaults it filled in).
    void fillCells(int row, const ArticleRow& filled);
    // Copies of rows first … last, for an operation on another thread.
    std::vector<ArticleRow> snapshot(int first, int last) const { return m_sheet.rows(first, last); }
    // The row-clear step: texts emptied and marks cleared in rows first … last.
    void clearRows(int first, int last);
    void setRowCount(int rows);
    void setColumnCount(int columns);
    // A whole new grid (a loaded file); the view starts afresh.
    void replaceSheet(ArticleSheet sheet);
    // The names a write is about to cut (the marks of an earlier write go). A mark holds while the name reads as
    // it did when it was marked.
    void markShortenedNames(const std::vector<ShortenedName>& names);

    // Whether any article row (below the titles) holds text.
    bool holdsArticles() const;
    // Change marks set since the last write that sent every article: what ending the program would lose.
    bool hasUnwrittenChanges() const;
    // Taken when a write starts; markWritten with it after a clean write forgets the marks set before it.
    quint64 changeGeneration() const { return m_changeGeneration; }
    void markWritten(quint64 generation);

    // Runs `change` on the cells and repaints them all; the row and column counts must stay as they are.
    template <class Change> void modifyCells(Change&& change) {
        const int rows = m_sheet.rowCount();
        const int columns = m_sheet.columnCount();
        change(m_sheet);
        Q_ASSERT(rows == m_sheet.rowCount() && columns == m_sheet.columnCount());
        (void)rows;
        (void)columns;
        cellsChanged(0, m_sheet.rowCount() - 1, 0, m_sheet.columnCount() - 1);
    }
    // Tells the view that sheet rows top … bottom, columns left … right have changed.
    void cellsChanged(int top, int bottom, int left, int right);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The mark of a sheet row's name cell, if it still applies.
    const ShortenedName* shortened(int row) const;

    ArticleSheet m_sheet;
    QHash<int, ShortenedName> m_shortened;
    quint64 m_changeGeneration = 0;
    quint64 m_writtenGeneration = 0;
};
