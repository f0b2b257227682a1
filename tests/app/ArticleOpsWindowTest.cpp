// "Считать Коды" in the window against the simulator: rows stream into the grid while the operation runs,
// the register buttons are disabled meanwhile and come back afterwards.
#include "AppTestSupport.h"

#include "support/SimProcess.h"

#include "app/ArticleTab.h"
#include "app/ArticleTableModel.h"
#include "app/Form1.h"
#include "app/OperationRunner.h"
#include "app/WindowContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(ArticleOpsWindow, ReadStreamsRowsAndGivesTheButtonsBack) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = QStringLiteral("127.0.33.1");
    QJsonArray articles;
    for (int code = 1; code <= 8; ++code) {
        articles.append(QJsonObject{{"code", code}, {"name", QStringLiteral("Товар %1").arg(code)}});
    }
    o.state = QJsonObject{{"identity", "КР00012345"}, {"articles", articles}};
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    AppFixture f;
    Form1* w = f.start().mainWindow();
    w->context()->setLinkSettings({"LAN", o.lanAddress});
    ArticleTab* tab = w->articleTab();
    const ArticleTableModel* model = tab->model();
    EXPECT_TRUE(tab->readButton()->isEnabled());
    EXPECT_FALSE(tab->stopButton()->isEnabled());

    QTest::mouseClick(tab->readButton(), Qt::LeftButton);
    EXPECT_TRUE(w->runner()->isBusy());
    EXPECT_FALSE(tab->readButton()->isEnabled());
    EXPECT_FALSE(tab->writeButton()->isEnabled());
    EXPECT_FALSE(tab->deleteButton()->isEnabled());
    EXPECT_TRUE(tab->stopButton()->isEnabled());

    // Some rows are in the grid (and shown by the counter) while the walk still runs.
    int rowsSeenWhileBusy = 0;
    QElapsedTimer clock;
    clock.start();
    while (w->runner()->isBusy() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (w->runner()->isBusy()) {
            int rows = 0;
            while (rows < 8 && !model->sheet().text(0, rows + 1).isEmpty()) {
                ++rows;
            }
            rowsSeenWhileBusy = std::max(rowsSeenWhileBusy, rows);
        }
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->runner()->isBusy());
    EXPECT_GE(rowsSeenWhileBusy, 3);

    EXPECT_EQ(model->sheet().rowCount(), 10);
    EXPECT_EQ(model->sheet().text(0, 8), "8");
    EXPECT_EQ(model->sheet().text(2, 8), "Товар 8");
    EXPECT_EQ(tab->counterLabel()->text(), "8");
    EXPECT_EQ(w->brandLabel()->text(), "КР00012345");
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "ВЫПОЛНЕНО");
    EXPECT_TRUE(tab->readButton()->isEnabled());
    EXPECT_TRUE(tab->writeButton()->isEnabled());
    EXPECT_TRUE(tab->deleteButton()->isEnabled());
    EXPECT_FALSE(tab->stopButton()->isEnabled());
}
