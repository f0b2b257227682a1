#include "AppTestSupport.h"
#include "WindowParts.h"

#include "app/CommandStates.h"
#include "app/Form1.h"
#include "app/OperationRunner.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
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
    QSignalSpy states(runner, &OperationRunner::stateChanged);
    const bool started = runner->start("loop", [&](OperationContext& ctx) {
        ranOnWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        ctx.reportConnection(ConnectionState::Connecting, QString());
        ctx.setPhase(OperationPhase::Reading);
        ctx.logLine(QStringLiteral("первая строка"));
        while (!ctx.stopRequested() && loops < 500) {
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 5 && runner->state() == RunState::Reading; }, 5000));
    runner->requestStop();
    runner->waitIdle();
    QCoreApplication::processEvents();

    EXPECT_TRUE(ranOnWorker);
    EXPECT_LT(loops, 500);
    EXPECT_EQ(Parts::brandLabel(w)->text(), "Подключение...");
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].caption, "Ravik");
    EXPECT_EQ(f.boxes[0].text, "ВЫПОЛНЕНО");
    EXPECT_EQ(Parts::memo1(w)->toPlainText(), "первая строка\nпосле сообщения");
    EXPECT_FALSE(runner->isBusy());
    QList<RunState> seen;
    for (const QList<QVariant>& s : states) {
        seen << s[0].value<RunState>();
    }
    EXPECT_EQ(seen, (QList<RunState>{RunState::Connecting, RunState::Reading, RunState::Idle}));

    // A stop of the last operation does not carry over: the next one starts with "P".
    std::atomic<bool> stoppedAtStart{true};
    EXPECT_TRUE(runner->start("again", [&](OperationContext& ctx) { stoppedAtStart = ctx.stopRequested(); }));
    runner->waitIdle();
    EXPECT_FALSE(stoppedAtStart);
}

TEST(OperationRunner, ClosingTheWindowCancelsARunningOperation) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    std::atomic<bool> ended{false};
    std::atomic<bool> cancelled{false};
    ASSERT_TRUE(w->runner()->start("endless", [&](OperationContext& ctx) {
        // "Стоп" keeps being reset, as the journal's loops do; closing ends the loop all the same.
        while (!ctx.cancelled()) {
            ctx.linkState().allowRun();
            ctx.logLine(QStringLiteral("шаг"));
            ctx.sleepMs(10000); // cut short by the close
        }
        cancelled = true;
        // Reaches a window that is going away: it must neither block nor touch it.
        ctx.notify(QStringLiteral("Ravik"), QStringLiteral("ВЫПОЛНЕНО"));
        ctx.reportConnection(ConnectionState::Initial, QString());
        ended = true;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Parts::memo1(w)->toPlainText().isEmpty(); }, 5000));
    f.app.reset();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(f.boxes.isEmpty());
}

// Which commands each state of the runner leaves usable, with and without an active register.
TEST(CommandStates, FollowTheRunnerStateAndTheActiveRegister) {
    struct Case {
        RunState state;
        bool active;
        // check, header, choice, read, write, delete articles, read journal, stop, view receipt, delete journal
        CommandStates expected;
    };
    const Case cases[] = {
        {RunState::Idle, true, {true, true, true, true, true, true, true, false, true, true}},
        {RunState::Idle, false, {false, false, true, false, false, false, false, false, false, false}},
        {RunState::Connecting, true, {false, false, false, false, false, false, false, true, false, false}},
        {RunState::Reading, true, {false, false, false, false, false, false, false, true, false, false}},
        {RunState::Writing, false, {false, false, false, false, false, false, false, true, false, false}},
        {RunState::Closing, true, {false, false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(commandStates(c.state, c.active) == c.expected) << int(c.state) << " " << c.active;
    }
}
