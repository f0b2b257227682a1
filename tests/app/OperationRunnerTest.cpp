#include "AppTestSupport.h"

#include "app/Form1.h"
#include "app/OperationRunner.h"
#include "app/WindowContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

TEST(OperationRunner, RunsOffTheWindowThreadOneAtATimeAndStops) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    OperationRunner* runner = w->runner();

    std::atomic<bool> ranOnWorker{false};
    std::atomic<int> loops{0};
    const bool started = runner->start("loop", [&](OperationContext& ctx) {
        ranOnWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        ctx.linkState().allowRun();
        ctx.setBrand(QStringLiteral("Подключение..."), BrandColor::Grey);
        ctx.logLine(QStringLiteral("первая строка"));
        while (!ctx.linkState().stopped() && loops < 500) {
            ++loops;
            ctx.sleepMs(10);
        }
        ctx.notify(QStringLiteral("Ravik"), QStringLiteral("ВЫПОЛНЕНО"));
        ctx.logLine(QStringLiteral("после сообщения"));
    });
    ASSERT_TRUE(started);
    EXPECT_TRUE(runner->isBusy());
    EXPECT_FALSE(runner->start("second", [](OperationContext&) {}));

    // The window keeps handling its events while the operation loops; "Стоп" ends the loop.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_GT(ticks, 5);
    runner->requestStop();
    runner->waitIdle();
    QCoreApplication::processEvents();

    EXPECT_TRUE(ranOnWorker);
    EXPECT_LT(loops, 500);
    EXPECT_EQ(w->brandLabel()->text(), "Подключение...");
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "ВЫПОЛНЕНО");
    EXPECT_EQ(w->memo1()->toPlainText(), "первая строка\nпосле сообщения");
    EXPECT_FALSE(runner->isBusy());
    EXPECT_TRUE(runner->start("again", [](OperationContext&) {}));
    runner->waitIdle();
}

TEST(OperationRunner, ClosingTheWindowEndsARunningOperation) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    std::atomic<bool> ended{false};
    ASSERT_TRUE(w->runner()->start("endless", [&](OperationContext& ctx) {
        ctx.linkState().allowRun();
        while (!ctx.linkState().stopped()) {
            ctx.logLine(QStringLiteral("шаг"));
            ctx.sleepMs(5);
        }
        // Reaches a window that is going away: it must neither block nor touch it.
        ctx.notify(QStringLiteral("Ravik"), QStringLiteral("ВЫПОЛНЕНО"));
        ctx.setBrand(QStringLiteral("Korvalt"), BrandColor::Initial);
        ended = true;
    }));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 50) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    f.app.reset();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(f.boxes.isEmpty());
}
