#pragma once

#include <QStyledItemDelegate>

// The receipt grid's "Тип чека": the stored type, with a cancelled sale or return named as such (its total holds
// the mark "АН"), so that it does not pass for an ordinary receipt with zeros.
class ReceiptTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The column of sum_ch in the grid's model.
    void setTotalColumn(int column) { m_totalColumn = column; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_totalColumn = -1;
};
