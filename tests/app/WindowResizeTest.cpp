// The main window may be resized (its design size is the least and the default) and its grids and the sales plot
// take the room; "На весь Экран" fills the screen's area and scales the menus with the rest, and switching it off
// puts every size and font back.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/Form1.h"
#include "app/JournalTab.h"
#include "app/MainMenu.h"
#include "app/SalesChart.h"
#include "app/SalesTab.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

TEST(WindowResize, GridsAndThePlotGrowWithTheWindow) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QSize design = w->size();
    EXPECT_EQ(w->minimumSize(), design) << "the design size is the least";
    EXPECT_GT(w->maximumWidth(), design.width()) << "the window can be resized";

    QWidget* sales = Parts::salesTab(w);
    JournalTab* journal = Parts::journalTab(w);
    const struct {
        const char* what;
        QWidget* tab;
        QWidget* part;
    } parts[] = {
        {"sales grid", sales, sales->findChild<QTableView*>()},
        {"sales plot", sales, sales->findChild<SalesChart*>()},
        {"Z reports", journal, journal->zReportGrid()},
        {"receipts", journal, journal->receiptGrid()},
    };
    for (const auto& p : parts) {
        ASSERT_NE(p.part, nullptr) << p.what;
        Parts::pages(w)->setCurrentWidget(p.tab);
        w->resize(design);
        QTRY_COMPARE(w->size(), design);
        const QSize before = p.part->size();
        w->resize(design + QSize(400, 300));
        QTRY_VERIFY2(p.part->width() > before.width(), p.what);
        QTRY_VERIFY2(p.part->height() > before.height() || p.part == journal->receiptGrid(), p.what);
    }
    w->resize(design);
}

TEST(WindowResize, FullScreenFillsTheAreaScalesTheMenusAndPutsThemBack) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    MainMenu* menu = Parts::mainMenu(w);
    QMenu* popup = menu->styleMenu;
    const QSize design = w->size();
    const qreal barPoints = w->menuBar()->font().pointSizeF();
    const qreal popupPoints = popup->font().pointSizeF();
    QHeaderView* salesHeader = Parts::salesTab(w)->findChild<QTableView*>()->horizontalHeader();
    const qreal headerPoints = salesHeader->font().pointSizeF();

    menu->fullScreen->setChecked(true);
    const QRect screen(0, 0, 1920, 1080);
    w->fitToScreen(screen, screen);
    // All of the area, so no strip of the desktop shows beside the scaled window.
    EXPECT_EQ(w->frameGeometry(), screen);
    EXPECT_GT(w->menuBar()->font().pointSizeF(), barPoints * 1.5);
    EXPECT_GT(popup->font().pointSizeF(), popupPoints * 1.5) << "the drop-down menus grow too";
    // Shown for the first time only now (its widgets are polished at the scaled size).
    Parts::pages(w)->setCurrentWidget(Parts::salesTab(w));
    QTest::qWait(50);
    EXPECT_GT(salesHeader->font().pointSizeF(), headerPoints * 1.5) << "and the grids' captions";

    menu->fullScreen->setChecked(false);
    EXPECT_EQ(w->size(), design);
    EXPECT_DOUBLE_EQ(w->menuBar()->font().pointSizeF(), barPoints);
    EXPECT_DOUBLE_EQ(popup->font().pointSizeF(), popupPoints);
    EXPECT_DOUBLE_EQ(salesHeader->font().pointSizeF(), headerPoints);
}
