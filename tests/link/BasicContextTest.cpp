/*
 * Checks the context that a link reports to: what it is told is kept in separate lists, and part
 * of it also goes to a log file and a message stream. The file and the stream are set before the
 * first line is written, because the test expects them to hold everything from the start. Sleeping
 * is checked against a real clock.
 */
#include "link/BasicContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(BasicContext, KeepsLogsWritesTheFileAndPrintsMessages) {
    QTemporaryDir dir;
    BasicContext ctx({"LAN", "127.0.0.1"});
    ASSERT_TRUE(ctx.setLogFile(dir.filePath("exchange.log")));
    QString printed;
    QTextStream out(&printed);
    ctx.setMessageStream(&out);

    ctx.logLine("Запрос отправлено  = 08");
    ctx.traceLine("Start1 hex= 09");
    ctx.journalLogLine("124");
    ctx.notify("Korvalt", "Ошибка подключения ");
    ctx.reportConnection(ConnectionState::Connected, "К0001");

    EXPECT_EQ(ctx.log(), QStringList({"Запрос отправлено  = 08"}));
    EXPECT_EQ(ctx.trace(), QStringList({"Start1 hex= 09"}));
    EXPECT_EQ(ctx.journal(), QStringList({"124"}));
    ASSERT_EQ(ctx.messages().size(), 1);
    EXPECT_EQ(ctx.messages()[0].text, "Ошибка подключения ");
    EXPECT_EQ(printed, "Korvalt: Ошибка подключения \n");
    EXPECT_EQ(ctx.brandCaption(), "К0001");
    EXPECT_EQ(ctx.connection(), ConnectionState::Connected);

    QFile file(dir.filePath("exchange.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read while the context is still alive, so each line must already have been
    // written out. Trace lines carry a prefix there, and the journal line "124" is absent.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "Запрос отправлено  = 08\ntrace: Start1 hex= 09\n");
}

TEST(BasicContext, SleepsForReal) {
    BasicContext ctx;
    QElapsedTimer timer;
    timer.start();
    ctx.sleepMs(30);
    // elapsed() counts whole milliseconds, hence the one millisecond of slack.
    EXPECT_GE(timer.elapsed(), 29);
    EXPECT_EQ(ctx.sleptMs(), 30);
}

} // namespace
