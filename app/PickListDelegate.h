#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// A cell editor with a drop-down list of starting values that still accepts any typed text (a plain line when
// there are no starting values).
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(QStringList items, QObject* parent);
    void setItems(const QStringList& items) { m_items = items; }
    const QStringList& items() const { return m_items; }
    // A number column: only digits and one decimal point can be typed, the cell gets a number (or NULL when
    // emptied) and shows whole numbers without decimals.
    void setNumeric(bool numeric) { m_numeric = numeric; }

    QString displayText(const QVariant& value, const QLocale& locale) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    QString cellText(const QModelIndex& index) const;

    QStringList m_items;
    bool m_numeric = false;
};
