/*
 * Holds the grid as a vector of sparse rows, each with its texts and a separate set of marks.
 * Single-cell writes pass isStored before they reach the row, while text and changeMark answer a
 * position outside the grid with empty text or no mark. The column count and the width kept in
 * storage can differ, so an article column can be hidden without losing its cells.
 */
#include "ArticleSheet.h"

#include <algorithm>

QString ArticleRow::text(int column) const {
    return column >= 0 && column < m_texts.size() ? m_texts[column] : QString();
}

bool ArticleRow::changeMark(int column) const {
    return column >= 0 && column < kMaxColumns && m_marks.test(size_t(column));
}

bool ArticleRow::holdsText() const {
    return std::any_of(m_texts.cbegin(), m_texts.cend(), [](const QString& t) { return !t.isEmpty(); });
}

void ArticleRow::setText(int column, const QString& text) {
    if (column < 0 || column >= kMaxColumns) {
        return;
    }
    if (column >= m_texts.size()) {
        // An empty text past the end needs no cell, since it already reads as empty. Otherwise the
        // gap fills with empty cells: writing column 5 in a row that stores two gives six.
        if (text.isEmpty()) {
            return;
        }
        m_texts.resize(column + 1);
    }
    m_texts[column] = text;
}

void ArticleRow::setChangeMark(int column, bool on) {
    if (column >= 0 && column < kMaxColumns) {
        m_marks.set(size_t(column), on);
    }
}

void ArticleRow::clear() {
    m_texts.clear();
    m_marks.reset();
}

void ArticleRow::setLeadingCells(const QStringList& texts) {
    const qsizetype n = std::min<qsizetype>(texts.size(), kMaxColumns);
    // With nothing stored past cell n - 1 the whole list can be replaced; a longer row is
    // overwritten cell by cell so that its tail survives.
    if (m_texts.size() <= n) {
        m_texts = texts.size() == n ? texts : texts.mid(0, n);
    } else {
        for (qsizetype c = 0; c < n; ++c) {
            m_texts[c] = texts[c];
        }
    }
    for (qsizetype c = 0; c < n; ++c) {
        m_marks.reset(size_t(c));
    }
}

void ArticleRow::truncate(int width) {
    if (width < m_texts.size()) {
        m_texts.resize(std::max(width, 0));
    }
    // Marks can lie past the stored texts, so they are cleared even when no text was cut.
    for (int c = std::max(width, 0); c < kMaxColumns; ++c) {
        m_marks.reset(size_t(c));
    }
}

bool ArticleRow::operator==(const ArticleRow& other) const {
    if (m_marks != other.m_marks) {
        return false;
    }
    // Compares what the cells read as, not how many are stored: "5" equals "5" followed by an
    // empty cell.
    const int n = std::max(storedWidth(), other.storedWidth());
    for (int c = 0; c < n; ++c) {
        if (text(c) != other.text(c)) {
            return false;
        }
    }
    return true;
}

const QStringList& ArticleSheet::titles() {
    static const QStringList t = {
        QStringLiteral("Код"),      QStringLiteral("УкТ ВэД"), QStringLiteral("Название"), QStringLiteral("Цена"),
        QStringLiteral("Отдел"),    QStringLiteral("Группа"),  QStringLiteral("Налог"),    QStringLiteral("Кол-во"),
        QStringLiteral("Тип цены"), QStringLiteral("Шк1"),     QStringLiteral("Шк2"),      QStringLiteral("Шк3"),
        QStringLiteral("Шк4"),      QStringLiteral("Ед.изм"),  QStringLiteral("Весовой"),
    };
    return t;
}

ArticleSheet::ArticleSheet() : ArticleSheet(kInitialRows, kArticleColumns) {
    writeTitles();
}

ArticleSheet::ArticleSheet(int rows, int columns) {
    setColumnCount(columns);
    setRowCount(rows);
}

void ArticleSheet::setRowCount(int rows) {
    // Clamped before the cast, as a negative count would turn into a huge size.
    m_rows.resize(size_t(std::clamp(rows, 1, kMaxRows)));
}

int ArticleSheet::storageWidth() const {
    return std::max(m_columnCount, int(kArticleColumns));
}

void ArticleSheet::setColumnCount(int columns) {
    const int before = storageWidth();
    m_columnCount = std::clamp(columns, 1, int(kMaxColumns));
    const int width = storageWidth();
    // From 20 columns to 13 the width falls from 20 to 15, dropping cells 15 to 19; from 15 to 13
    // it stays 15 and no row is touched.
    if (width < before) {
        for (ArticleRow& r : m_rows) {
            r.truncate(width);
        }
    }
}

QString ArticleSheet::text(int column, int row) const {
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].text(column) : QString();
}

bool ArticleSheet::changeMark(int column, int row) const {
    return row >= 0 && row < rowCount() && m_rows[size_t(row)].changeMark(column);
}

bool ArticleSheet::isStored(int column, int row) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < storageWidth();
}

void ArticleSheet::setText(int column, int row, const QString& text) {
    if (isStored(column, row)) {
        m_rows[size_t(row)].setText(column, text);
    }
}

void ArticleSheet::setChangeMark(int column, int row, bool on) {
    if (isStored(column, row)) {
        m_rows[size_t(row)].setChangeMark(column, on);
    }
}

void ArticleSheet::writeTitles() {
    const QStringList& t = titles();
    for (int c = 0; c < t.size(); ++c) {
        setText(c, 0, t[c]);
    }
}

void ArticleSheet::clearRow(int row) {
    if (row >= 0 && row < rowCount()) {
        m_rows[size_t(row)].clear();
    }
}

void ArticleSheet::setRow(int row, const ArticleRow& cells) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    ArticleRow& r = m_rows[size_t(row)];
    r = cells;
    // The incoming row may be wider than this sheet keeps.
    r.truncate(storageWidth());
}

std::vector<ArticleRow> ArticleSheet::rows(int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first > last) {
        return {};
    }
    return std::vector<ArticleRow>(m_rows.begin() + first, m_rows.begin() + last + 1);
}

void ArticleSheet::setLeadingCells(int row, const QStringList& texts) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // Cut to the shown columns, not the storage width, so hidden cells keep their texts and marks.
    m_rows[size_t(row)].setLeadingCells(texts.size() > m_columnCount ? texts.mid(0, m_columnCount) : texts);
}

// Texts and marks move together. Neither index is checked: both must lie in 0 … rowCount() - 1.
void ArticleSheet::swapRows(int a, int b) {
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
}
