#pragma once

#include <QObject>

class Form2;
class JournalTab;
class OperationRunner;
class WindowContext;
class QWidget;

// "Удалить" in the receipt grid's menu (the selected receipt and its lines) and "Удалить Данные" (every line,
// receipt and Z report of the active register; its row in the register table stays). Each asks first, runs in one
// transaction on the window's connection, and then the journal grids and the sales view are read again.
class JournalDeleteCommands : public QObject {
    Q_OBJECT
public:
    JournalDeleteCommands(JournalTab& tab, Form2& data, WindowContext& context, OperationRunner& runner,
                          QWidget* dialogParent, QObject* parent = nullptr);

    // True when something was deleted.
    bool deleteReceipt();
    bool deleteData();

private:
    // Nothing is deleted while a register operation runs or without an active register and its database.
    bool usable() const;

    JournalTab& m_tab;
    Form2& m_data;
    WindowContext& m_context;
    OperationRunner& m_runner;
    QWidget* m_dialogParent;
};
