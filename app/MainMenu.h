#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

// The main window's menu bar with every command of the window; the window connects the actions.
class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(QMainWindow* window);

    // "Файл"
    QAction* openXls = nullptr;   // X2Click
    QAction* openCsv = nullptr;   // C1Click
    QAction* saveXls = nullptr;   // X3Click
    QAction* saveCsv = nullptr;   // C2Click
    QAction* restart = nullptr;   // "Перезапустить"
    QAction* restoreDb = nullptr; // "Восстановить БД"
    QAction* exit = nullptr;      // "Выход"
    // "Вид"
    QAction* fullScreen = nullptr;
    QAction* showJournal = nullptr;    // ReadKLEF
    QAction* showSales = nullptr;      // Report
    QAction* showRegisters = nullptr;  // RegRRO
    QAction* showDictionary = nullptr; // TablYKT
    QAction* fastExchange = nullptr;   // FastExchange: "Быстрый обмен"
    QMenu* styleMenu = nullptr;
    QAction* saveSettings = nullptr;
    // "Настройка" (hidden)
    QMenu* setupMenu = nullptr;
    QAction* registerPc = nullptr;
    QAction* unregisterPc = nullptr;
    // "Отчёт"
    QAction* reportByFilter = nullptr;     // N23Click
    QAction* reportByGoods = nullptr;      // N24Click
    QAction* reportByGoodsShort = nullptr; // N25Click
    QAction* reportByGoodsDate = nullptr;  // N26Click
    QAction* reportByReceipts = nullptr;   // N32Click
    QAction* reportOrder49 = nullptr;      // G2Click
    QAction* reportMonth = nullptr;        // "Для бухгалтера…": the accountant's month as a workbook
    // "Справка"
    QAction* update = nullptr;    // N17Click
    QAction* supplier = nullptr;  // N18Click
    QAction* developer = nullptr; // N19Click
    QAction* help = nullptr;      // N20Click
    QAction* about = nullptr;     // "О программе": the version and where the data is
};
