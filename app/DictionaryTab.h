#pragma once

#include "DbNavigator.h"

#include <QPoint>
#include <QWidget>

class DictionaryLists;
class PickListDelegate;
class QMenu;
class QTableView;
class TableEditor;

// Tab "Таблица УКТ ВЭД" of the main window: the abbreviations with their classification codes (qry_f) and the
// codes offered (qry_kf), each an editable grid under its navigator, and the instructions between them.
class DictionaryTab : public QWidget {
    Q_OBJECT
public:
    explicit DictionaryTab(QWidget* parent = nullptr);

    void bind(DictionaryLists* lists);

    QTableView* dictionaryGrid() const { return m_dbGrid5; }
    QTableView* codeGrid() const { return m_dbGrid6; }
    DbNavigator* dictionaryNavigator() const { return m_navigator2; }
    DbNavigator* codeNavigator() const { return m_navigator3; }
    QMenu* popupMenu() const { return m_popup; }

    // Before any button of the code grid's navigator acts: its refresh refills the code lists first.
    void DBNavigator3BeforeAction(DbNavigator::Action action);
    // A right click on the dictionary grid opens the pop-up menu "Удалить" there.
    void DBGrid5MouseUp(const QPoint& position);
    // "Удалить": deletes the dictionary row of the selected cell, after asking.
    void N27Click();

signals:
    // A line for the link trace.
    void traceLine(const QString& line);

private:
    void navigate(QTableView* grid, TableEditor* editor, DbNavigator::Action action);
    void followRow(QTableView* grid, TableEditor* editor, const QModelIndex& current, const QModelIndex& previous);
    void applyColumns();
    void showFailure(const QString& message);

    DictionaryLists* m_lists = nullptr;
    QTableView* m_dbGrid5 = nullptr;
    QTableView* m_dbGrid6 = nullptr;
    DbNavigator* m_navigator2 = nullptr;
    DbNavigator* m_navigator3 = nullptr;
    TableEditor* m_dictionary = nullptr;
    TableEditor* m_codes = nullptr;
    PickListDelegate* m_typePick = nullptr;
    PickListDelegate* m_kfPick = nullptr;
    PickListDelegate* m_codeEdit = nullptr;
    QMenu* m_popup = nullptr;
    bool m_syncing = false;
};
