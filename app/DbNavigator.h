#pragma once

#include <QWidget>

class QToolButton;

// The navigator bar over an editable grid: first, previous, next, last, insert, delete, edit, post, cancel,
// refresh. It only reports the button pressed; the grid's owner does the work (and asks before deleting).
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Action { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit DbNavigator(QWidget* parent = nullptr);

    QToolButton* button(Action action) const;
    // Post and cancel are enabled only while the grid holds unsaved changes.
    void setEditing(bool editing);

signals:
    void triggered(DbNavigator::Action action);

private:
    QToolButton* m_buttons[10] = {};
};
