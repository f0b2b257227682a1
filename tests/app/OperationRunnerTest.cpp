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
#include <optional>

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

// The operation's value reaches onDone on the window thread once the runner is idle; each operation has a link
// state of its own.
TEST(OperationRunner, TheResultReachesOnDoneAndEachOperationHasItsOwnLinkState) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    OperationRunner* runner = w->runner();
    struct Value {
        int frameSeqSeen = 0;
        QString text;
    };
    std::optional<Value> got;
    bool idleInOnDone = false;
    bool onWindowThread = false;
    const auto operation = [](OperationContext& ctx) {
        Value v{ctx.linkState().frameSeq, QStringLiteral("готово")};
        ctx.linkState().frameSeq = 99; // a frame was sent; the next operation must not see it
        return v;
    };
    const auto onDone = [&](const Value& v) {
        got = v;
        idleInOnDone = !runner->isBusy();
        onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    ASSERT_TRUE(runner->start("first", operation, onDone));
    QSignalSpy finished(runner, &OperationRunner::finished);
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "готово");
    EXPECT_EQ(got->frameSeqSeen, 31);
    EXPECT_TRUE(idleInOnDone);
    EXPECT_TRUE(onWindowThread);

    got.reset();
    ASSERT_TRUE(runner->start("second", operation, onDone));
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->frameSeqSeen, 31);
}

TEST(OperationRunner, ClosingTheWindowCancelsARunningOperation) {
    AppFixture f;
    Form1* w = f.start().mainWindow();
    std::atomic<bool> ended{false};
    std::atomic<bool> cancelled{false};
    ASSERT_TRUE(w->runner()->start("endless", [&](OperationContext& ctx) {
        // The loop heeds only the close.
        while (!ctx.cancelled()) {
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
