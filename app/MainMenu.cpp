/*
 * Builds the main window's menu bar and leaves the actions in members for other code to connect
 * and enable. Nothing is connected here: the constructor only fixes captions, object names, order
 * and starting state. Most commands begin disabled, and those that can be used from the start ask
 * for it explicitly.
 */
#include "MainMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace {
// Adds one action to the menu, which becomes its owner. The defaults make it disabled and not
// checkable, so a call that passes only a caption and a name yields a command that cannot be
// chosen until someone enables it. The object name lets the action be found independently of its
// caption, so it has to stay unique.
QAction* item(QMenu* menu, const QString& caption, const char* name, bool enabled = false, bool checkable = false) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    a->setEnabled(enabled);
    return a;
}
} // namespace

MainMenu::MainMenu(QMainWindow* window) : QObject(window) {
    // QMainWindow creates the menu bar on the first request, so none has to be set beforehand.
    QMenuBar* bar = window->menuBar();

    // Commands whose work comes with later parts of the program stay disabled until they exist.
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    QMenu* open = file->addMenu(QStringLiteral("Открыть коды"));
    openXls = item(open, QStringLiteral("XLS"), "X2");
    openCsv = item(open, QStringLiteral("CSV"), "C1");
    QMenu* save = file->addMenu(QStringLiteral("Сохранить коды"));
    saveXls = item(save, QStringLiteral("XLS"), "X3");
    saveCsv = item(save, QStringLiteral("CSV"), "C2");
    restart = item(file, QStringLiteral("Перезапустить"), "Restart", true);
    restoreDb = item(file, QStringLiteral("Восстановить БД"), "RestoreDb");
    exit = item(file, QStringLiteral("Выход"), "Exit", true);

    QMenu* view = bar->addMenu(QStringLiteral("Вид"));
    fullScreen = item(view, QStringLiteral("На весь Экран"), "FullScreen", true, true);
    showJournal = item(view, QStringLiteral("Чтение КЛЭФ"), "ShowJournal", true, true);
    showSales = item(view, QStringLiteral("Отчёт Продаж"), "ShowSales", true, true);
    showRegisters = item(view, QStringLiteral("Регистрация РРО"), "ShowRegisters", true, true);
    showDictionary = item(view, QStringLiteral("Таблица УКТ ВЭД"), "ShowDictionary", true, true);
    // These four begin checked. Nothing outside can be connected yet during construction, so
    // setting the state here triggers no reaction; the state has to be read afterwards. Full
    // screen and fast exchange stay unchecked.
    for (QAction* a : {showJournal, showSales, showRegisters, showDictionary}) {
        a->setChecked(true);
    }
    fastExchange = item(view, QStringLiteral("Быстрый обмен"), "FastExchange", true, true);
    // Created without entries, and named by hand because item() names actions only.
    styleMenu = view->addMenu(QStringLiteral("Стиль"));
    styleMenu->setObjectName(QStringLiteral("StyleMenu"));
    saveSettings = item(view, QStringLiteral("Сохранить настройки"), "SaveSettings", true);

    setupMenu = bar->addMenu(QStringLiteral("Настройка"));
    // The title in the menu bar belongs to the menu's action, so that is what gets hidden. The two
    // actions below still exist and can be connected and enabled while the menu is out of sight.
    setupMenu->menuAction()->setVisible(false);
    registerPc = item(setupMenu, QStringLiteral("Регистрация ПК в РРО"), "RegisterPc");
    unregisterPc = item(setupMenu, QStringLiteral("Отмена Регистрации"), "UnregisterPc");

    QMenu* report = bar->addMenu(QStringLiteral("Отчёт"));
    QMenu* sales = report->addMenu(QStringLiteral("Продаж за период"));
    // The order in the menu follows the calls, not the numbers in the object names: N32 comes
    // right after N26.
    reportByFilter = item(sales, QStringLiteral("по фильтру полный"), "N23");
    reportByGoods = item(sales, QStringLiteral("по товарам полный"), "N24");
    reportByGoodsShort = item(sales, QStringLiteral("по товарам короткий"), "N25");
    reportByGoodsDate = item(sales, QStringLiteral("по товарам  за дату"), "N26");
    reportByReceipts = item(sales, QStringLiteral("по чекам"), "N32");
    reportOrder49 = item(report, QStringLiteral("Приказ 49"), "G2");
    reportMonth = item(report, QStringLiteral("Для бухгалтера…"), "ReportMonth");

    QMenu* helpMenu = bar->addMenu(QStringLiteral("Справка"));
    update = item(helpMenu, QStringLiteral("Обновление"), "N17");
    supplier = item(helpMenu, QStringLiteral("Поставщик РРО"), "N18");
    developer = item(helpMenu, QStringLiteral("Разработчик ПО"), "N19");
    help = item(helpMenu, QStringLiteral("Справка"), "N20");
    about = item(helpMenu, QStringLiteral("О программе"), "About", true);
}
