/*
 * Starts the whole program in a temporary folder and checks the main window: its tabs, its style,
 * its scaling and how it ends. Tests that depend on settings write XM.lic first, since f.start()
 * reads it; menu items then change the window and, for some settings, the file. A second f.start()
 * on the same fixture plays a restart with the file left by the first. Messages are gathered in
 * f.boxes, where the tests count and read them. The style belongs to the whole process, so a test
 * that changes it puts "Windows" back before it ends.
 */
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/ArticleTab.h"
#include "app/Form1.h"
#include "app/Form4.h"
#include "app/FullScreenScaling.h"
#include "app/MainMenu.h"
#include "app/StyleManager.h"
#include "app/WindowContext.h"
#include "app/WindowScaler.h"

#include "common/Win1251.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <vector>

namespace {
// A hidden tab keeps its page and index in the tab widget, so the count alone says nothing; each
// tab is asked whether it is visible. The captions come from left to right.
QStringList visibleTabs(Form1* w) {
    QStringList names;
    for (int i = 0; i < Parts::pages(w)->count(); ++i) {
        if (Parts::pages(w)->isTabVisible(i)) {
            names << Parts::pages(w)->tabText(i);
        }
    }
    return names;
}
// In the order of the pages, because the tests pick single captions by index: 1 is the tab that
// ReadKLEF governs and 4 the one for TablYKT.
const QStringList kAllTabs = {QStringLiteral("Кодировка РРО"), QStringLiteral("Чтение КЛЭФ"),
                              QStringLiteral("Отчёт Продаж"), QStringLiteral("Регистрация PPO"),
                              QStringLiteral("Таблица УКТ ВЭД")};
} // namespace

TEST(Shell, NoSettingsFileShowsEverythingAndSavingWritesTheFourKeys) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    EXPECT_EQ(w->windowTitle(), "Korvalt Ravik_PRO v2.0 (2025) ");
    EXPECT_EQ(visibleTabs(w), kAllTabs);
    EXPECT_EQ(StyleManager::current(), "Windows");
    EXPECT_EQ(Parts::brandLabel(w)->text(), "Korvalt");
    EXPECT_TRUE(f.boxes.isEmpty());

    Parts::mainMenu(w)->saveSettings->trigger();
    const QByteArray ini = f.readFile("XM.lic");
    // None of the four keys was in a file before, so the values written are the defaults, with
    // every tab on.
    for (const char* key : {"ReadKLEF=1", "Report=1", "RegRRO=1", "TablYKT=1"}) {
        EXPECT_TRUE(ini.contains(key)) << key << "\n" << ini.constData();
    }
    EXPECT_TRUE(ini.startsWith("[Seting]"));
}

TEST(Shell, TabKeysHideTabsAndTheirItemsShowThemAgain) {
    AppFixture f;
    f.writeFile("XM.lic", "[Seting]\r\nReadKLEF=0\r\nTablYKT=false\r\n");
    Form1* w = f.start().mainWindow();
    EXPECT_FALSE(Parts::mainMenu(w)->showJournal->isChecked());
    // Both "0" and "false" read as off and hide tabs 1 and 4. The keys that are missing leave
    // their tabs visible.
    EXPECT_EQ(visibleTabs(w), (QStringList{kAllTabs[0], kAllTabs[2], kAllTabs[3]}));
    Parts::mainMenu(w)->showJournal->trigger();
    EXPECT_TRUE(Parts::mainMenu(w)->showJournal->isChecked());
    // The tab returns to its old place between its neighbours, not at the end.
    EXPECT_EQ(visibleTabs(w), (QStringList{kAllTabs[0], kAllTabs[1], kAllTabs[2], kAllTabs[3]}));
    // The sales item was checked, as its key is not in the file, so triggering it hides the tab.
    Parts::mainMenu(w)->showSales->trigger();
    EXPECT_FALSE(visibleTabs(w).contains(kAllTabs[2]));
}

TEST(Shell, ChosenStyleIsStoredWithoutAccelerantAndSurvivesARestart) {
    AppFixture f;
    f.writeFile("XM.lic", "[Other]\r\nKeep=me\r\n");
    Form1* w = f.start().mainWindow();
    // A menu text can carry "&" marks for its access keys. They have to go before the name is
    // looked up and stored, wherever they stand: "&Fus&ion" becomes "Fusion".
    w->chooseStyle(QStringLiteral("&Fus&ion"));
    EXPECT_EQ(StyleManager::current(), "Fusion");
    EXPECT_TRUE(f.readFile("XM.lic").contains("SetStyle=Fusion"));
    // A section the program does not know stays byte for byte at the start of the file.
    EXPECT_TRUE(f.readFile("XM.lic").startsWith("[Other]\r\nKeep=me\r\n"));

    // Our own themes are offered, under Russian names, beside the platform's styles and are stored the same way.
    const QStringList styles = StyleManager::available();
    EXPECT_TRUE(styles.contains("Windows"));
    for (const char* theme : {"Мята", "Песок", "Небо", "Графит"}) {
        EXPECT_TRUE(styles.contains(QString::fromUtf8(theme))) << theme;
    }
    w->chooseStyle(QStringLiteral("Мя&та"));
    // The file is in Windows-1251, so the Cyrillic name is encoded the same way before the search.
    EXPECT_TRUE(f.readFile("XM.lic").contains(Win1251::encode(QStringLiteral("SetStyle=Мята"))));

    // Without this the theme would still be in force from above, and the restart would prove
    // nothing about reading the file.
    StyleManager::apply("Windows");
    Form1* again = f.start().mainWindow();
    EXPECT_EQ(StyleManager::current(), "Мята");
    int checked = 0;
    for (QAction* a : Parts::mainMenu(again)->styleMenu->actions()) {
        if (a->isChecked()) {
            ++checked;
            EXPECT_EQ(a->text(), "Мята");
        }
    }
    EXPECT_EQ(checked, 1);

    // Settings of earlier builds hold the Latin names.
    f.writeFile("XM.lic", "[Seting]\r\nSetStyle=Graphite\r\n");
    // The old Latin name in the file leads to the theme under its Russian name.
    f.start();
    EXPECT_EQ(StyleManager::current(), "Графит");
    EXPECT_TRUE(StyleManager::isDark());
    EXPECT_TRUE(f.boxes.isEmpty());
    StyleManager::apply("Windows");
    EXPECT_FALSE(StyleManager::isDark());
}

// "Быстрый обмен" is off unless the file says otherwise; the item reaches the operations' link settings at once
// and is kept without "Сохранить настройки".
TEST(Shell, FastExchangeItemFollowsTheFileAndIsKeptAtOnce) {
    AppFixture f;
    f.writeFile("XM.lic", "[Other]\r\nKeep=me\r\n");
    Form1* w = f.start().mainWindow();
    QAction* item = Parts::mainMenu(w)->fastExchange;
    EXPECT_EQ(item->text(), "Быстрый обмен");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(w->context()->linkSettings().fast);
    EXPECT_FALSE(f.readFile("XM.lic").contains("FastExchange")) << "starting writes nothing";

    // Triggering flips the item, and both the link settings and the file have to follow from that
    // one step.
    item->trigger();
    EXPECT_TRUE(w->context()->linkSettings().fast);
    EXPECT_TRUE(f.readFile("XM.lic").contains("FastExchange=1"));
    EXPECT_TRUE(f.readFile("XM.lic").startsWith("[Other]\r\nKeep=me\r\n"));

    Form1* again = f.start().mainWindow();
    EXPECT_TRUE(Parts::mainMenu(again)->fastExchange->isChecked());
    EXPECT_TRUE(again->context()->linkSettings().fast);
    Parts::mainMenu(again)->fastExchange->trigger();
    EXPECT_FALSE(again->context()->linkSettings().fast);
    // Switching off writes the key with 0 instead of taking it out of the file.
    EXPECT_TRUE(f.readFile("XM.lic").contains("FastExchange=0"));
}

TEST(Shell, UnknownStoredStyleKeepsTheCurrentOneAndSaysSo) {
    AppFixture f;
    // A style other than the default is set first, so the check can tell keeping the current style
    // from falling back to "Windows".
    StyleManager::apply("Fusion");
    f.writeFile("XM.lic", "[Seting]\r\nSetStyle=NoSuchStyle\r\n");
    f.start();
    EXPECT_EQ(StyleManager::current(), "Fusion");
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes[0].text.contains("NoSuchStyle"));
    StyleManager::apply("Windows");
}

TEST(Shell, CorruptSettingsFileGivesDefaults) {
    AppFixture f;
    QByteArray junk(3000, '\0');
    for (int i = 0; i < junk.size(); ++i) {
        // 97 has no common factor with 256, so any 256 bytes in a row hold every byte value, zero
        // and line ends included. The data starts 13, 110, 207, 48 and is the same on each run.
        junk[i] = char((i * 97 + 13) % 256);
    }
    f.writeFile("XM.lic", junk);
    Form1* w = f.start().mainWindow();
    EXPECT_EQ(visibleTabs(w), kAllTabs);
    EXPECT_EQ(StyleManager::current(), "Windows");
}

TEST(Shell, FullScreenScalePercent) {
    struct Case {
        int width;
        int percent;
    };
    // The percent is the screen width against 1024: 1280 gives 125. A width of 800 would give 78
    // but stays at 100, and 1920 gives 187.5, which rounds to the even 188.
    for (const Case c :
         {Case{800, 100}, Case{1024, 100}, Case{1280, 125}, Case{1536, 150}, Case{1920, 188}, Case{2048, 200}}) {
        EXPECT_EQ(fullScreenScalePercent(c.width), c.percent) << c.width;
    }
    // Exact halves round to the even percent: 1152 is 12.5 %, 1408 is 37.5 %.
    EXPECT_EQ(fullScreenScalePercent(1152), 112);
    EXPECT_EQ(fullScreenScalePercent(1408), 138);
}

TEST(Shell, FullScreenPercentStopsWhereTheWindowStillFits) {
    struct Case {
        int percent;
        QSize frame;
        QSize available;
        int fitted;
    };
    // The result is the largest whole percent at which window and frame still fit. In the first
    // case 173 gives a height of 1074 and 174 gives 1081, over the 1080 available. In the second
    // the frame leaves 1010: 162 gives 1006 and 163 gives 1012.
    const QSize design(1055, 621);
    const std::vector<Case> cases = {
        {188, {0, 0}, {1920, 1080}, 173},  // the height decides: 621 * 1.73 = 1074
        {188, {2, 30}, {1920, 1040}, 162}, // a title bar and a task bar take their share
        {125, {0, 0}, {1280, 1024}, 121},  // the width decides
        {200, {0, 0}, {4096, 2160}, 200},  // room enough: the percent as it is
        {100, {0, 0}, {1024, 768}, 100},   // small screens only move the window
        {150, {0, 0}, {1000, 600}, 100},   // never smaller than designed
    };
    for (const Case& c : cases) {
        const int p = fittedScalePercent(c.percent, design, c.frame, c.available);
        EXPECT_EQ(p, c.fitted) << c.available.width() << "x" << c.available.height();
        // At 100 the window may be larger than the screen, as 1055 is against 1000 in the last
        // case, so the fit is checked only above that.
        if (p > 100) {
            // Adding 50 before dividing by 100 rounds to the nearest pixel.
            EXPECT_LE((design.width() * p + 50) / 100 + c.frame.width(), c.available.width());
            EXPECT_LE((design.height() * p + 50) / 100 + c.frame.height(), c.available.height());
        }
    }
}

TEST(Shell, FullScreenWindowStaysInsideTheAvailableArea) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    const QSize design = w->size();
    const QRect screen(0, 0, 1920, 1080);
    const QRect available(0, 0, 1920, 1040); // a task bar along the bottom
    // The first rectangle is the whole screen and the second the part left free by bars; the
    // window has to stay within the second, frame included.
    w->fitToScreen(screen, available);
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_TRUE(available.contains(w->frameGeometry())) << w->width() << "x" << w->height();
    EXPECT_GT(w->width(), design.width() * 3 / 2) << "it still grows";

    // A panel along the top: the window starts below it.
    w->fitToScreen(screen, QRect(0, 40, 1920, 1040));
    EXPECT_EQ(w->pos(), QPoint(0, 40));
    EXPECT_TRUE(QRect(0, 40, 1920, 1040).contains(w->frameGeometry()));

    // The item is switched on first so that switching it off is a real change. That brings back
    // the designed size and puts the window at its normal place.
    Parts::mainMenu(w)->fullScreen->setChecked(true);
    Parts::mainMenu(w)->fullScreen->setChecked(false);
    EXPECT_EQ(w->size(), design);
    EXPECT_EQ(w->pos(), QPoint(100, 40));
}

TEST(Shell, UnusableWorkingFolderIsReportedNotFatal) {
    AppFixture f;
    f.writeFile("plainfile", "x"); // a folder cannot be made below a file, not even by root
    const QString bad = f.dir.filePath("plainfile/work");
    Application::Options o;
    o.workingFolder = bad;
    // The program is built here directly, not through f.start(), so that the options can name the
    // folder that cannot be made.
    f.app = std::make_unique<Application>(o);
    f.app->start();
    EXPECT_NE(f.app->mainWindow(), nullptr);
    // The folder problem comes first; the database that cannot be made there is reported once after it.
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_TRUE(f.boxes[0].text.contains("plainfile")) << f.boxes[0].text.toStdString();
    EXPECT_EQ(f.boxes[1].text, "Ошибка Базы данных (MS Access)");
    QDir::setCurrent(f.dir.path());
}

TEST(Shell, ScalingGrowsEverythingAndUncheckingPutsTheDesignBack) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    auto* grid = w->findChild<QTableView*>(QStringLiteral("StringGrid1"));
    ASSERT_NE(grid, nullptr);
    const QSize size = w->size();
    const int nameWidth = grid->columnWidth(2);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const qreal brandPoints = Parts::brandLabel(w)->font().pointSizeF();

    WindowScaler::apply(w, 150);
    EXPECT_EQ(w->width(), (size.width() * 150 + 50) / 100);
    EXPECT_EQ(grid->columnWidth(2), nameWidth * 3 / 2);
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), (rowHeight * 150 + 50) / 100);
    EXPECT_DOUBLE_EQ(Parts::brandLabel(w)->font().pointSizeF(), brandPoints * 1.5);

    // The percent counts from the design, not from the present size: 100 after 150 gives the first
    // values back exactly, with no rounding left over.
    WindowScaler::apply(w, 100);
    EXPECT_EQ(w->size(), size);
    EXPECT_EQ(grid->columnWidth(2), nameWidth);
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), rowHeight);
    EXPECT_DOUBLE_EQ(Parts::brandLabel(w)->font().pointSizeF(), brandPoints);
}

// Under a theme's style sheet a widget does not follow its parent's font: the scaling still reaches it.
TEST(Shell, ScalingUnderAThemeReachesEveryFont) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    QPushButton* button = Parts::articleTab(w)->deleteButton();
    // Read before the theme is chosen, so the checks below also show that the theme itself leaves
    // the size of the font alone.
    const qreal points = button->font().pointSizeF();

    w->chooseStyle(QStringLiteral("Графит"));
    WindowScaler::apply(w, 150);
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), points * 1.5);
    WindowScaler::apply(w, 100);
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), points);
    StyleManager::apply("Windows");
}

TEST(Shell, EndingClosesEveryWindowAndLeavesTheEventLoop) {
    struct Way {
        const char* name;
        std::function<void(Form1*)> end;
    };
    const std::vector<Way> ways = {
        {"Выход", [](Form1* w) { Parts::mainMenu(w)->exit->trigger(); }},
        {"close", [](Form1* w) { w->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way ends the program, so each gets a fresh one.
        AppFixture f;
        Form1* w = f.start().mainWindow();
        QWidget* receipts = f.app->receiptViewer();
        // A second window stands open, so ending through the main window has to close this one as
        // well.
        receipts->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(receipts));
        // The event loop must end by itself; the guard only keeps a failing test from hanging.
        QTimer guard;
        guard.setSingleShot(true);
        // The code 7 cannot be mistaken for a normal end, which returns 0 below.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(2000);
        // A timer of zero runs its call once the event loop is going. Ended before exec(), the
        // program would have no loop to leave yet.
        QTimer::singleShot(0, w, [w, &way] { way.end(w); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(receipts->isVisible());
    }
}
