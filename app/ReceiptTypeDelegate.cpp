/*
 * Swaps the grid cell's stored receipt type for ReceiptKinds' wording, chosen with the same row's
 * total, once a total column is set.
 */
#include "ReceiptTypeDelegate.h"

#include "db/ReceiptKinds.h"

void ReceiptTypeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_totalColumn < 0) {
        return;
    }
    const QString total = index.sibling(index.row(), m_totalColumn).data().toString();
    option->text = ReceiptKinds::typeText(index.data().toString(), total);
}
