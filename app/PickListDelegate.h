#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// A cell editor with a drop-down list of starting values that still accepts any typed text.
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(QStringList items, QObject* parent);
    void setItems(const QStringList& items) { m_items = items; }
    const QStringList& items() const { return m_items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    QStringList m_items;
};
