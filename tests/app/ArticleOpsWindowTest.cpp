// The article operations in the window against the simulator: rows stream into the grid while the operation
// runs, "Стоп" during the connect, and closing the window while a silent register is being connected.
#include "AppTestSupport.h"
#include "WindowParts.h"

#include "support/SimProcess.h"

#include "app/ArticleTab.h"
#include "app/ArticleTableModel.h"
#include "app/Form1.h"
#include "app/OperationRunner.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

SimProcess::Options eightArticles(const QString& address) {
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = address;
    QJsonArray articles;
    for (int code = 1; code <= 8; ++code) {
        articles.append(QJsonObject{{"code", code}, {"name", QStringLiteral("Товар %1").arg(code)}});
    }
    o.state = QJsonObject{{"identity", "КР00012345"}, {"articles", articles}};
    return o;
}

int articleRequests(const SimProcess& sim) {
    int n = 0;
    for (const QJsonObject& r : sim.requests()) {
        n += r.value("command").toInt() == 107 ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(ArticleOpsWindow, ReadStreamsRowsAndGivesTheButtonsBack) {
    SimProcess sim;
    const SimProcess::Options o = eightArticles(QStringLiteral("127.0.33.1"));
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    Form1* w = f.start().mainWindow();
    ArticleTab* tab = Parts::articleTab(w);
    const ArticleTableModel* model = tab->model();
    EXPECT_TRUE(tab->readButton()->isEnabled());
    EXPECT_FALSE(tab->stopButton()->isEnabled());

    // Rows that are in the grid (and shown by the counter) while the walk still runs.
    int rowsSeenWhileBusy = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] {
        int rows = 0;
        while (rows < 8 && !model->sheet().text(0, rows + 1).isEmpty()) {
            ++rows;
        }
        if (w->runner()->isBusy()) {
            rowsSeenWhileBusy = std::max(rowsSeenWhileBusy, rows);
        }
    });
    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    QTest::mouseClick(tab->readButton(), Qt::LeftButton);
    EXPECT_TRUE(w->runner()->isBusy());
    EXPECT_FALSE(tab->readButton()->isEnabled());
    EXPECT_FALSE(tab->writeButton()->isEnabled());
    EXPECT_FALSE(tab->deleteButton()->isEnabled());
    EXPECT_TRUE(tab->stopButton()->isEnabled());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_GE(rowsSeenWhileBusy, 3);

    EXPECT_EQ(model->sheet().rowCount(), 10);
    EXPECT_EQ(model->sheet().text(0, 8), "8");
    EXPECT_EQ(model->sheet().text(2, 8), "Товар 8");
    EXPECT_EQ(tab->counterLabel()->text(), "8");
    EXPECT_EQ(Parts::brandLabel(w)->text(), "КР00012345");
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "ВЫПОЛНЕНО");
    EXPECT_TRUE(tab->readButton()->isEnabled());
    EXPECT_TRUE(tab->writeButton()->isEnabled());
    EXPECT_TRUE(tab->deleteButton()->isEnabled());
    EXPECT_FALSE(tab->stopButton()->isEnabled());
}

// A name the register will cut is marked in the grid before the write (the dropped part struck through, a
// corner flag, a tool tip) and listed in the final message; the mark goes when the name is changed.
TEST(ArticleOpsWindow, WriteMarksNamesTheRegisterWillCut) {
    SimProcess sim;
    SimProcess::Options o = eightArticles(QStringLiteral("127.0.33.4"));
    o.variant = 0;
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    Form1* w = f.start().mainWindow();
    ArticleTab* tab = Parts::articleTab(w);
    ArticleTableModel* model = tab->model();
    const QString name40 = QStringLiteral("Печиво вівсяне з родзинками, пачка 400 г");
    model->setText(0, 1, "1");
    model->setText(2, 1, name40);
    model->setText(0, 2, "2");
    model->setText(2, 2, "Сир");

    bool markedBeforeTheFirstRequest = false;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] {
        if (model->sheet().text(3, 1).isEmpty() &&
            model->cellIndex(2, 1).data(ArticleTableModel::ShortenedRole) == 32) {
            markedBeforeTheFirstRequest = true; // the defaults of row 1 are not filled in yet
        }
    });
    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    QTest::mouseClick(tab->writeButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));

    EXPECT_TRUE(markedBeforeTheFirstRequest);
    const QModelIndex cut = model->cellIndex(2, 1);
    EXPECT_EQ(cut.data(ArticleTableModel::ShortenedRole), 32);
    EXPECT_EQ(cut.data(Qt::ToolTipRole).toString(),
              "РРО сохранит только первые 32 символов: «" + name40.left(32) + "»");
    EXPECT_FALSE(model->cellIndex(2, 2).data(ArticleTableModel::ShortenedRole).isValid());
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, "ВЫПОЛНЕНО\r\nКОД 1: название сокращено до 32 символов: «" + name40.left(32) + "»");

    model->setText(2, 1, name40.left(30));
    EXPECT_FALSE(cut.data(ArticleTableModel::ShortenedRole).isValid()) << "a new name is judged at the next write";
}

// "Стоп" pressed while "Считать Коды" still connects: the walk never starts, nothing is shown.
TEST(ArticleOpsWindow, StopDuringTheConnectSendsNoArticleRequest) {
    SimProcess sim;
    const SimProcess::Options o = eightArticles(QStringLiteral("127.0.33.2"));
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    Form1* w = f.start().mainWindow();
    ArticleTab* tab = Parts::articleTab(w);

    QSignalSpy finished(w->runner(), &OperationRunner::finished);
    QTest::mouseClick(tab->readButton(), Qt::LeftButton);
    ASSERT_EQ(w->runner()->state(), RunState::Connecting);
    QTest::mouseClick(tab->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(f.boxes.isEmpty());
    EXPECT_EQ(Parts::brandLabel(w)->text(), "КР00012345") << "the connect itself ran to its end";
    sim.stop();
    EXPECT_EQ(articleRequests(sim), 0);
}

// Closing the window while a silent register is being connected ends the program at once: the operation is
// cancelled, not waited out, and no message box is left behind.
TEST(ArticleOpsWindow, ClosingDuringTheConnectToASilentRegisterEndsAtOnce) {
    SimProcess sim;
    SimProcess::Options o = eightArticles(QStringLiteral("127.0.33.3"));
    o.silent = true;
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    AppFixture f;
    f.addRegister("КР00012345", "LAN", o.lanAddress);
    Form1* w = f.start().mainWindow();

    QTest::mouseClick(Parts::articleTab(w)->readButton(), Qt::LeftButton);
    ASSERT_EQ(w->runner()->state(), RunState::Connecting);
    // The connect is under way: the register has been sent something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.requests().isEmpty(); }, 5000));
    w->close();
    QElapsedTimer clock;
    clock.start();
    f.app.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(f.boxes.isEmpty());
}
