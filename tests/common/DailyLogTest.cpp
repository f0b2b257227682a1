/*
 * Checks a log kept as one file per day, and the wording of the time left that a progress clock
 * gives. Constructing a DailyLog on a folder already removes the files that are too old, while
 * write() appends a line stamped with the time and reports a folder it cannot create.
 */
#include "common/DailyLog.h"
#include "common/ProgressClock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(DailyLog, WritesTheDaysFileAndDropsThoseOlderThanNinetyDays) {
    QTemporaryDir dir;
    const QString logs = dir.filePath("logs");
    ASSERT_TRUE(QDir().mkpath(logs));
    const QDate today(2026, 12, 16);
    // Built while the folder is still empty, so it has nothing to drop and only supplies file
    // names.
    DailyLog probe(logs, today);
    // Counted back from 2026-12-16, 91 days gives 2026-09-16, which must go, and 90 days gives
    // 2026-09-17, which must stay.
    touch(probe.fileFor(today.addDays(-91)));
    touch(probe.fileFor(today.addDays(-90)));
    touch(probe.fileFor(today.addDays(-3)));
    touch(QDir(logs).filePath("notes.log")); // not ours: kept

    DailyLog log(logs, today);
    const QStringList left = QDir(logs).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{"2026-09-17.log", "2026-12-13.log", "notes.log"}));

    ASSERT_TRUE(log.write("первая"));
    ASSERT_TRUE(log.write("вторая"));
    QFile file(log.fileFor(QDate::currentDate()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d первая$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
}

TEST(DailyLog, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir dir;
    touch(dir.filePath("file"));
    // A plain file stands where the parent folder should be, so the log folder cannot be created
    // whatever rights the user has.
    DailyLog log(dir.filePath("file/logs"));
    QString error;
    EXPECT_FALSE(log.write("x", &error));
    EXPECT_TRUE(error.startsWith("не удалось создать папку журналов")) << error.toStdString();
}

TEST(ProgressClock, TimeLeftTexts) {
    // Times round up: 400 ms gives 1 s and 61000 ms gives 2 min. Minutes take over at exactly
    // 60000 ms.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {400, "осталось ~1 с"},     {59000, "осталось ~59 с"},        {60000, "осталось ~1 мин"},
        {61000, "осталось ~2 мин"}, {18 * 60000, "осталось ~18 мин"}, {150 * 60000, "осталось ~2 ч 30 мин"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressClock::text(c.ms), QString::fromUtf8(c.text)) << c.ms;
    }
    ProgressClock clock;
    EXPECT_TRUE(clock.step(1, 1, 100).isEmpty()) << "nothing to go by at the first step";
}
