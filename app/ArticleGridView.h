#pragma once

#include "articles/ArticleGrid.h"

#include <QTableView>

class ArticleTableModel;
class QKeyEvent;

// StringGrid1: the table view of the article grid. It owns the editing mode and EditedCell, filters typed
// characters per column, marks an edited cell on Tab or Enter and moves on Enter. Cells are addressed with
// sheet numbers (row 0 is the header row).
class ArticleGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 21; // the height of the code picker

    explicit ArticleGridView(ArticleTableModel* model, QWidget* parent = nullptr);

    ArticleTableModel* articleModel() const { return m_model; }

    // The grid's cell editor may open only while the editing mode is on. Switching it off closes an open
    // editor and keeps what was typed.
    bool editingMode() const { return m_editingMode; }
    void setEditingMode(bool on);

    // The cell whose text the cell editor changed last; -1, -1 when no edit waits for Tab or Enter.
    ArticleGrid::Cell editedCell() const { return m_editedCell; }
    void setEditedCell(ArticleGrid::Cell cell) { m_editedCell = cell; }

    ArticleGrid::Cell currentCell() const;
    void setCurrentCell(ArticleGrid::Cell cell);
    // The selected block; the current cell when nothing is selected.
    ArticleGrid::Block selectedBlock() const;
    QRect cellRect(ArticleGrid::Cell cell) const; // in viewport coordinates

    // A typed character after the column filter (StringGrid1KeyPress steps 3 and 4).
    void gridChar(QChar c);
    // The character a key press types, with Tab, Enter, Esc and Backspace as control characters;
    // null for keys that type nothing (arrows, Ctrl+letter).
    static QChar typedChar(const QKeyEvent* event);

signals:
    void copyRequested();  // Ctrl+C
    void pasteRequested(); // Ctrl+V
    void clearRequested(); // Ctrl+X
    void contextMenuRequested(const QPoint& globalPos);
    void currentCellChanged(ArticleGrid::Cell cell);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {}
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool handleKey(QKeyEvent* event);

    ArticleTableModel* m_model;
    bool m_editingMode = false;
    ArticleGrid::Cell m_editedCell;
};
