#pragma once

#include <QWidget>

class DbNavigator;
class RegisterList;
class PickListDelegate;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// Tab "Регистрация PPO" of the main window: the editable table of registers with their connection
// parameters, its navigator, and the receipt header of the active register.
class RegisterTab : public QWidget {
    Q_OBJECT
public:
    explicit RegisterTab(QWidget* parent = nullptr);

    // Binds the grid and the header box to the register table.
    void bind(RegisterList* registers);
    // Choices of the "подключение" column: the free serial ports, then "LAN".
    void setConnectionTypes(const QStringList& types);

    QTableView* grid() const { return m_grid; }
    DbNavigator* navigator() const { return m_navigator; }
    QPlainTextEdit* infEdit() const { return m_inf; }
    // "Считать Шапку Чека": created disabled; the receipt-header operation connects to it.
    QPushButton* readHeaderButton() const { return m_readHeader; }
    // "Найти РРО": the window opens the search of registers on ports and addresses.
    QPushButton* findButton() const { return m_find; }

    // Puts a header read from the register into the box, left unsaved like typed text.
    void setPendingHeader(const QString& inf);
    // While a register operation runs, the active register must not change under it.
    void setRegisterChoiceLocked(bool locked);

private:
    void navigate(int action);
    void showActive();
    void applyColumns();

    RegisterList* m_registers = nullptr;
    QTableView* m_grid = nullptr;
    DbNavigator* m_navigator = nullptr;
    QPlainTextEdit* m_inf = nullptr;
    QPushButton* m_readHeader = nullptr;
    QPushButton* m_find = nullptr;
    PickListDelegate* m_znPick = nullptr;
    PickListDelegate* m_passPick = nullptr;
    PickListDelegate* m_ipPick = nullptr;
    bool m_syncing = false;
};
