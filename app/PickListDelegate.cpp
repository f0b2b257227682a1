#include "PickListDelegate.h"

#include "common/Formats.h"
#include "db/DictionaryStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

PickListDelegate::PickListDelegate(QStringList items, QObject* parent)
    : QStyledItemDelegate(parent), m_items(std::move(items)) {}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* validator =
        m_code ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.]?[0-9]*"))) : nullptr;
    // What is typed reaches the row at once, so that "post" stores a cell still being edited.
    auto commit = [this](QWidget* editor) { emit const_cast<PickListDelegate*>(this)->commitData(editor); };
    if (m_items.isEmpty()) {
        auto* edit = new QLineEdit(parent);
        if (validator) {
            validator->setParent(edit);
            edit->setValidator(validator);
        }
        connect(edit, &QLineEdit::textChanged, this, [commit, edit] { commit(edit); });
        return edit;
    }
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_items);
    if (validator) {
        validator->setParent(box);
        box->setValidator(validator);
    }
    connect(box, &QComboBox::currentTextChanged, this, [commit, box] { commit(box); });
    return box;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QSignalBlocker quiet(editor); // the row already holds this text
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const QString typed = edit ? edit->text() : static_cast<QComboBox*>(editor)->currentText();
    // Every keystroke reaches the row, and the row's change comes back here: text that already stands for the
    // cell's value stays as typed, not selected (so the next key adds to it), and "0101" stays while the cell
    // holds 101.
    const QString value = cellText(index);
    if (typed == value || (m_code && !typed.isEmpty() && Formats::parseNumber(typed) == Formats::parseNumber(value))) {
        return;
    }
    if (edit) {
        edit->setText(value);
        edit->selectAll();
        return;
    }
    auto* box = static_cast<QComboBox*>(editor);
    box->setEditText(value);
    box->lineEdit()->selectAll();
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const QString text = edit ? edit->text() : static_cast<QComboBox*>(editor)->currentText();
    if (text == cellText(index)) {
        return;
    }
    if (!m_code) {
        model->setData(index, text, Qt::EditRole);
        return;
    }
    // Codes are texts of digits: "0101" keeps its zero.
    const QString code = text.trimmed();
    model->setData(index, code.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(code), Qt::EditRole);
}

QString PickListDelegate::cellText(const QModelIndex& index) const {
    const QVariant v = index.data(Qt::EditRole);
    return m_code ? DictionaryStore::codeText(v) : v.toString();
}

QString PickListDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (m_code) {
        return DictionaryStore::codeText(value);
    }
    return QStyledItemDelegate::displayText(value, locale);
}

void PickListDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // An editor on its way out must not send its text back any more.
    editor->disconnect(this);
    QStyledItemDelegate::destroyEditor(editor, index);
}
