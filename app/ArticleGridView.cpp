/*
 * Runs a table view whose cells open for editing only after a left click has switched the editing
 * mode on; Esc switches it off. Keys go through typedChar and the column filter, and Tab, Enter
 * and Esc end in gridChar, called from here or from the cell delegate once it has committed its
 * editor. The two share m_editedCell: the delegate sets it while the user types, and gridChar
 * turns it into a change mark. Copy, paste, clear and the context menu leave as signals for others
 * to carry out.
 */
#include "ArticleGridView.h"

#include "ArticleCellDelegate.h"
#include "ArticleHeaderView.h"
#include "ArticleTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

using ArticleGrid::Cell;

ArticleGridView::ArticleGridView(ArticleTableModel* model, QWidget* parent) : QTableView(parent), m_model(model) {
    setObjectName(QStringLiteral("StringGrid1"));
    // Installed before the title settings below, because horizontalHeader() returns the header in
    // place at that moment.
    setHorizontalHeader(new ArticleHeaderView(this));
    setModel(model);
    setItemDelegate(new ArticleCellDelegate(this));
    setShowGrid(false); // the delegate draws the 2-pixel lines
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // No triggers at first, in step with m_editingMode, which starts as false.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The style may set a larger minimum section size; 1 lifts that limit, so the fixed row height
    // holds.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRowHeight);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    titles->setFixedHeight(kRowHeight);
    titles->setMinimumSectionSize(1);
    titles->setDefaultSectionSize(64);
}

void ArticleGridView::setEditingMode(bool on) {
    m_editingMode = on;
    // Matters to callers that switch the mode off while a cell is open. The text must be committed
    // first, since closing with NoHint alone would drop it. After Esc in the editor the delegate
    // has already done both.
    if (!on && state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
}

Cell ArticleGridView::currentCell() const {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) {
        return {};
    }
    return {i.column(), ArticleTableModel::sheetRow(i.row())};
}

void ArticleGridView::setCurrentCell(Cell cell) {
    // A cell outside the model gives an invalid index, and the current cell then stays where it
    // is.
    const QModelIndex i = m_model->cellIndex(cell.column, cell.row);
    if (i.isValid()) {
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
}

ArticleGrid::Block ArticleGridView::selectedBlock() const {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        const Cell c = currentCell();
        return c.row < 0 ? ArticleGrid::Block{} : ArticleGrid::Block{c.column, c.row, c.column, c.row};
    }
    // Starts inside out, so that the first range sets all four sides and further ranges only widen
    // the block. Columns 1 to 2 and column 4 give left 1 and right 4.
    ArticleGrid::Block b{INT_MAX, INT_MAX, -1, -1};
    for (const QItemSelectionRange& range : selection) {
        b.left = std::min(b.left, range.left());
        b.right = std::max(b.right, range.right());
        b.top = std::min(b.top, ArticleTableModel::sheetRow(range.top()));
        b.bottom = std::max(b.bottom, ArticleTableModel::sheetRow(range.bottom()));
    }
    return b;
}

QRect ArticleGridView::cellRect(Cell cell) const {
    return visualRect(m_model->cellIndex(cell.column, cell.row));
}

QChar ArticleGridView::typedChar(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
        return u'\t';
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u'\r';
    case Qt::Key_Escape:
        return QChar(0x1B);
    case Qt::Key_Backspace:
        return u'\b';
    default:
        break;
    }
    // Arrow keys have no text, and Ctrl with a letter gives a control character that is not
    // printable; both come back as null.
    const QString text = event->text();
    if (text.isEmpty() || !text[0].isPrint()) {
        return {};
    }
    return text[0];
}

void ArticleGridView::gridChar(QChar c) {
    // Without a waiting edit, Tab and Enter do nothing here. The mark is set before m_editedCell
    // is cleared, because that is where its address comes from.
    if ((c == u'\t' || c == u'\r') && m_editedCell.column != -1) {
        m_model->setChangeMark(m_editedCell.column, m_editedCell.row, true);
        m_editedCell = {};
        if (c == u'\r') {
            setCurrentCell(ArticleGrid::cellAfterEnter(currentCell(), m_model->sheet().columnCount(),
                                                       m_model->sheet().rowCount()));
        }
    }
    // Esc leaves m_editedCell as it is, so a later Tab or Enter still marks that cell.
    if (c.unicode() == 0x1B) {
        setEditingMode(false);
    }
}

// Returns true when the key is finished with, which includes a dropped one; false hands it to
// QTableView.
bool ArticleGridView::handleKey(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier) {
        // With a Cyrillic layout the key is the Cyrillic letter; Windows still reports the Latin virtual key.
        auto is = [event](Qt::Key letter) {
            // Qt's letter keys and the Windows virtual keys share their codes: V is 0x56 in both.
            return event->key() == letter || event->nativeVirtualKey() == quint32(letter);
        };
        if (is(Qt::Key_V)) {
            emit pasteRequested();
            return true;
        }
        if (is(Qt::Key_C)) {
            emit copyRequested();
            return true;
        }
        if (is(Qt::Key_X)) {
            emit clearRequested();
            return true;
        }
    }
    const QChar c = typedChar(event);
    if (c.isNull()) {
        return false;
    }
    // Checked before the base class sees the key, since with editing on it would open an editor
    // even for a character the column refuses.
    if (ArticleGrid::enteredChar(currentCell().column, c).isNull()) {
        return true; // dropped; nothing is entered
    }
    if (c == u'\t' || c == u'\r' || c.unicode() == 0x1B) {
        gridChar(c);
        return true;
    }
    // An admitted character goes on to the table view, which opens the editor if the mode allows
    // and sends it the key; the delegate's filter then makes any replacement.
    return false;
}

bool ArticleGridView::event(QEvent* e) {
    // Tab would otherwise move the focus before keyPressEvent sees it; it marks a waiting edit first.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && m_editedCell.column != -1) {
            gridChar(u'\t');
            return true;
        }
    }
    return QTableView::event(e);
}

void ArticleGridView::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ArticleGridView::mousePressEvent(QMouseEvent* event) {
    // The right button keeps the selection: the context menu copies the block that is selected.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Switched on before the base class handles the press, so the edit triggers already apply
        // to this click.
        setEditingMode(true);
    }
    QTableView::mousePressEvent(event);
}

void ArticleGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit contextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void ArticleGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base class comes first: it does the view's own work for the change before listeners hear
    // of it.
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        emit currentCellChanged({current.column(), ArticleTableModel::sheetRow(current.row())});
    }
}
