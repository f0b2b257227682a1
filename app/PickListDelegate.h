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
    // A classification code column: only digits (and a decimal point, for codes of old) can be typed; the cell
    // gets the text as typed, leading zeros and all (NULL when emptied), and shows codes the way the lists do.
    void setClassCode(bool code) { m_code = code; }

    QString displayText(const QVariant& value, const QLocale& locale) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    QString cellText(const QModelIndex& index) const;

    QStringList m_items;
    bool m_code = false;
};
