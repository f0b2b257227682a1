#pragma once

#include <QString>
#include <QStringList>

#include <bitset>
#include <vector>

// One row of the article grid: the cell texts and their change marks.
// A row stores only as many cells as were ever written; cells past that read as empty and unmarked.
// Copying a row is cheap (the texts are shared until one side changes them).
class ArticleRow {
public:
    static constexpr int kMaxColumns = 256;

    QString text(int column) const;
    bool changeMark(int column) const;
    void setText(int column, const QString& text);
    void setChangeMark(int column, bool on);
    void clear();
    // Cells 0 … n - 1 take the n texts, their marks cleared; the cells after them stay.
    void setLeadingCells(const QStringList& texts);
    // Cells from `width` on are dropped.
    void truncate(int width);
    int storedWidth() const { return int(m_texts.size()); }
    // Whether any cell holds text; whether any cell is marked.
    bool holdsText() const;
    bool hasChangeMark() const { return m_marks.any(); }

    bool operator==(const ArticleRow& other) const;

private:
    QStringList m_texts;
    std::bitset<kMaxColumns> m_marks;
};

// The cells of the article grid, without any widget: row 0 holds the column titles, rows 1 on the articles.
//
// Counts and hidden cells:
// - Lowering the row count drops the rows past it; rows added later start empty. Writes to rows past the
//   count are ignored.
// - Lowering the column count hides columns but keeps their cells as long as they are among the fifteen
//   article columns (a read from a 13-column register still fills "Ед.изм" and "Весовой", and they show again
//   when the count returns to 15); cells past both the count and the fifteen article columns are dropped.
//   Writes to those fifteen columns are kept even while hidden; writes past them and past the count are ignored.
class ArticleSheet {
public:
    static constexpr int kArticleColumns = 15;
    static constexpr int kInitialRows = 10000;
    static constexpr int kMaxColumns = ArticleRow::kMaxColumns;
    // Far more articles than a register holds; keeps a bad file or a bad answer from eating the memory.
    static constexpr int kMaxRows = 200000;

    enum Column {
        Code = 0,
        ClassCode = 1, // "УкТ ВэД"
        Name = 2,
        Price = 3,
        Department = 4,
        Group = 5,
        Tax = 6,
        Quantity = 7,
        PriceType = 8,
        Barcode1 = 9,
        Barcode2 = 10,
        Barcode3 = 11,
        Barcode4 = 12,
        Unit = 13,
        Weighed = 14,
    };

    // The titles of row 0, columns 0 to 14.
    static const QStringList& titles();

    // 10000 rows by 15 columns with the titles in row 0.
    ArticleSheet();
    ArticleSheet(int rows, int columns);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columnCount; }
    // Both counts are clamped to 1 … the maximum.
    void setRowCount(int rows);
    void setColumnCount(int columns);

    QString text(int column, int row) const;
    bool changeMark(int column, int row) const;
    void setText(int column, int row, const QString& text);
    void setChangeMark(int column, int row, bool on);
    bool isStored(int column, int row) const;

    void writeTitles();
    // Empties the texts and clears the marks of one row (the row-clear step of the reader and of "Очистить всё").
    void clearRow(int row);

    const ArticleRow& row(int row) const { return m_rows[size_t(row)]; }
    // Replaces a whole row (streamed rows of a read); ignored past the row count.
    void setRow(int row, const ArticleRow& cells);
    // Copies of rows first … last (clamped to the grid), for work on another thread.
    std::vector<ArticleRow> rows(int first, int last) const;
    void swapRows(int a, int b);
    // Cells 0 … n - 1 of a row take the n texts (n at most the column count), their marks cleared.
    void setLeadingCells(int row, const QStringList& texts);

private:
    int storageWidth() const;

    std::vector<ArticleRow> m_rows;
    int m_columnCount = kArticleColumns;
};
