#pragma once

#include "webadmin/PcRegistration.h"

#include <QObject>

class OperationRunner;
class QAction;
class QMenu;
class QPoint;
class QTableView;
class RegisterList;

// "Регистрация ПК в РРО" and "Отмена Регистрации". Their menu "Настройка" stays hidden, so the user finds the two
// actions in the context menu of the register grid on the tab "Регистрация PPO" (a right click makes the row
// active). Enabled for a LAN register while no register operation runs; they run on the operation runner with
// the active register's link settings, and their messages come as the operation's boxes.
class WebAdminCommands : public QObject {
    Q_OBJECT
public:
    WebAdminCommands(OperationRunner& runner, RegisterList& registers, QTableView* grid, QAction* registerPc,
                     QAction* unregisterPc, QObject* parent = nullptr);

    // False when the command is not available now (nothing started).
    bool registerPc();
    bool unregisterPc();

    QMenu* contextMenu() const { return m_menu; }
    // Tests point the commands at a web service of their own.
    void setOptions(const PcRegistration::Options& options) { m_options = options; }

private:
    bool start(PcRegistration::Action action);
    bool available() const;
    void updateEnabled();
    void showContextMenu(const QPoint& pos);

    OperationRunner& m_runner;
    RegisterList& m_registers;
    QTableView* m_grid;
    QAction* m_registerPc;
    QAction* m_unregisterPc;
    QMenu* m_menu = nullptr;
    PcRegistration::Options m_options;
};
