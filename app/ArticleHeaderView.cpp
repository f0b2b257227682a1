/*
 * Paints a header section in two steps: the style draws it without any text, and the model's title
 * is then drawn over it on a single line.
 */
#include "ArticleHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

ArticleHeaderView::ArticleHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void ArticleHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.state |= isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    // The style paints the section; the title is drawn here, without the style's margin and never elided.
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    painter->setPen(opt.palette.color(QPalette::ButtonText));
    painter->setFont(font());
    // A title wider than its section is cut one pixel short of the right edge and cannot run into
    // the next column.
    painter->setClipRect(rect.adjusted(0, 0, -1, 0));
    painter->drawText(rect.adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->restore();
}
