/*
 * Paints the grid's cells by hand and lets the cell editor take only characters its column admits.
 * createEditor stores the column number in the editor, and eventFilter reads it back at each key
 * press. Typing reports the cell to the view as the edited one; Tab, Enter or Esc then commits and
 * closes the editor before the view's gridChar acts on that cell.
 */
#include "ArticleCellDelegate.h"

#include "ArticleGridView.h"
#include "ArticleTableModel.h"
#include "articles/ArticleGrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
// 0x4AFFFF in the window system's colour order (blue, green, red): a light yellow.
const QColor kChangeMark(0xFF, 0xFF, 0x4A);
const QColor kGridLine(0xC0, 0xC0, 0xC0);
// A name the register will cut: the part it drops is struck through in this colour, with a corner flag.
const QColor kCutMark(0xC0, 0x00, 0x00);
constexpr int kCutFlag = 7;
const char* kColumnProperty = "articleColumn";
} // namespace

ArticleCellDelegate::ArticleCellDelegate(ArticleGridView* view) : QStyledItemDelegate(view), m_view(view) {}

void ArticleCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    // The right and bottom strips are left to the grid lines: an option rectangle of 64 by 21
    // gives a cell of 62 by 19.
    const QRect cell = r.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth);
    const QRect textRect = cell.adjusted(2, 2, -1, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;

    painter->save();
    painter->setFont(option.font);
    // The change mark wins over the selection: a changed cell stays yellow with black text even
    // when selected.
    if (index.data(ArticleTableModel::ChangeMarkRole).toBool()) {
        painter->fillRect(cell, kChangeMark);
        painter->setPen(Qt::black);
    } else {
        painter->fillRect(cell, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
    // The role holds how many characters are kept and is invalid for a name that is not cut. With
    // 24 kept of 30, the first 24 are drawn plainly and the last 6 struck through.
    const QVariant kept = index.data(ArticleTableModel::ShortenedRole);
    if (kept.isValid()) {
        const QString head = text.left(kept.toInt());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, head);
        QFont struck = option.font;
        struck.setStrikeOut(true);
        // Measured in the font the head was drawn with, so that the struck part starts right where
        // the head ends.
        const int headWidth = QFontMetrics(option.font).horizontalAdvance(head);
        painter->setFont(struck);
        painter->setPen(kCutMark);
        painter->drawText(textRect.adjusted(headWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          text.mid(head.size()));
        const QPoint corner = cell.topRight();
        // In a cell 62 pixels wide at the origin the corner is (61, 0), and the triangle runs
        // through (54, 0) and (61, 7).
        const QPoint flag[] = {corner, corner - QPoint(kCutFlag, 0), corner + QPoint(0, kCutFlag)};
        painter->setPen(Qt::NoPen);
        painter->setBrush(kCutMark);
        painter->drawPolygon(flag, 3);
    } else {
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // QRect::right() is the last pixel inside, hence the + 1: for x from 0 to 63 the line starts
    // at 62 and covers 62 and 63.
    painter->fillRect(QRect(r.right() - kGridLineWidth + 1, r.top(), kGridLineWidth, r.height()), kGridLine);
    painter->fillRect(QRect(r.left(), r.bottom() - kGridLineWidth + 1, r.width(), kGridLineWidth), kGridLine);
    painter->restore();
}

QWidget* ArticleCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setProperty(kColumnProperty, index.column());
    // A persistent index follows its cell when rows shift under an open editor, and turns invalid
    // when the row is removed. textEdited fires for the user's typing only, so filling the editor
    // with the cell's text does not count as an edit.
    const QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, m_view, [view = m_view, cell] {
        if (cell.isValid()) {
            view->setEditedCell({cell.column(), ArticleTableModel::sheetRow(cell.row())});
        }
    });
    return editor;
}

void ArticleCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    editor->setGeometry(option.rect.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth));
}

bool ArticleCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor || event->type() != QEvent::KeyPress) {
        return QStyledItemDelegate::eventFilter(object, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const QChar c = ArticleGridView::typedChar(key);
    if (c.isNull()) {
        return QStyledItemDelegate::eventFilter(object, event);
    }
    const QChar entered = ArticleGrid::enteredChar(editor->property(kColumnProperty).toInt(), c);
    // Returning true swallows the key, so a character the column refuses never reaches the editor.
    if (entered.isNull()) {
        return true;
    }
    if (entered != c) {
        // The key goes on as the character the column enters (a decimal comma as the point).
        QKeyEvent replaced(QEvent::KeyPress, Qt::Key(entered.unicode()), key->modifiers(), QString(entered));
        // The new event passes through this filter again, so enteredChar must return its own
        // results unchanged, or this would not end.
        QCoreApplication::sendEvent(editor, &replaced);
        return true;
    }
    if (c == u'\t' || c == u'\r' || c.unicode() == 0x1B) {
        // The typed text is kept in every case (Esc too); then the grid marks, moves or leaves editing.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_view->gridChar(c);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
