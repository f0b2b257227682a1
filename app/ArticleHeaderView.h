#pragma once

#include <QHeaderView>

// The title row of the article grid. Its titles stand 2 pixels in from the left edge, like the cells' texts, so
// that each fits the column width the grid was designed with (the style's own margin would cut the narrow ones).
class ArticleHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit ArticleHeaderView(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
