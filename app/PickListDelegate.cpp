#include "PickListDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
const char* kFilled = "pickListFilled";
} // namespace

PickListDelegate::PickListDelegate(QStringList items, QObject* parent)
    : QStyledItemDelegate(parent), m_items(std::move(items)) {}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_items);
    // What is typed reaches the row at once, so that "post" stores a cell still being edited.
    connect(box, &QComboBox::currentTextChanged, this,
            [this, box] { emit const_cast<PickListDelegate*>(this)->commitData(box); });
    return box;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // Every typed key reaches the row and comes back here: the text being typed stays as it is, or the next key
    // would replace the whole cell.
    if (box->currentText() == text && box->property(kFilled).toBool()) {
        return;
    }
    const QSignalBlocker quiet(box); // the row already holds this text
    box->setProperty(kFilled, true);
    box->setEditText(text);
    box->lineEdit()->selectAll();
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const QString text = static_cast<QComboBox*>(editor)->currentText();
    if (text != index.data(Qt::EditRole).toString()) {
        model->setData(index, text, Qt::EditRole);
    }
}

void PickListDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // An editor on its way out must not send its text back any more.
    editor->disconnect(this);
    QStyledItemDelegate::destroyEditor(editor, index);
}
