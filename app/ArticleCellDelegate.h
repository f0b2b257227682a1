#pragma once

#include <QStyledItemDelegate>

class ArticleGridView;

// Paints the article cells as the grid always looked (text 2 pixels in from the top-left corner, 2-pixel grid
// lines, changed cells light yellow) and runs the cell editor with the column's character rules.
class ArticleCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGridLineWidth = 2;

    explicit ArticleCellDelegate(ArticleGridView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    ArticleGridView* m_view;
};
