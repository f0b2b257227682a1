/*
 * Builds a row of ten tool buttons from one table and turns each click into the triggered signal
 * with that button's action. The buttons are stored under the action's enum value, which is how
 * they are found again. Apart from enabling post and cancel, the bar keeps no state of the grid it
 * serves.
 */
#include "DbNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DBNavigator"));
    struct ButtonDef {
        Action action;
        const char16_t* glyph;
        const char16_t* tip;
        const char* name;
    };
    // The order here is the order on the bar. Each action appears once and fills its own slot of
    // m_buttons, so a new action needs an entry here and a larger array.
    static const ButtonDef buttons[] = {
        {Action::First, u"|◀", u"Первая запись", "First"},       {Action::Prior, u"◀", u"Предыдущая запись", "Prior"},
        {Action::Next, u"▶", u"Следующая запись", "Next"},       {Action::Last, u"▶|", u"Последняя запись", "Last"},
        {Action::Insert, u"+", u"Добавить запись", "Insert"},    {Action::Delete, u"−", u"Удалить запись", "Delete"},
        {Action::Edit, u"▲", u"Изменить запись", "Edit"},        {Action::Post, u"✔", u"Сохранить изменения", "Post"},
        {Action::Cancel, u"✖", u"Отменить изменения", "Cancel"}, {Action::Refresh, u"↻", u"Обновить", "Refresh"},
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonDef& s : buttons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Nav") + QLatin1String(s.name));
        b->setText(QString::fromUtf16(s.glyph));
        b->setToolTip(QString::fromUtf16(s.tip));
        b->setFixedSize(26, 22);
        b->setAutoRaise(false);
        const Action a = s.action;
        connect(b, &QToolButton::clicked, this, [this, a] { emit triggered(a); });
        layout->addWidget(b);
        m_buttons[int(s.action)] = b;
    }
    layout->addStretch(1);
    // Nothing is being edited at first, so post and cancel start disabled; this must follow the
    // loop, which fills the pointers it uses.
    setEditing(false);
}

QToolButton* DbNavigator::button(Action action) const {
    return m_buttons[int(action)];
}

void DbNavigator::setEditing(bool editing) {
    button(Action::Post)->setEnabled(editing);
    button(Action::Cancel)->setEnabled(editing);
}
