// A settings file that is no file (a FIFO, a link to an endless device) or holds a value out of range: every
// command refuses at once and names the file, instead of hanging or quietly using another value.
#include "CliRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SettingsFile, AnUnusableSettingsFileStopsEveryCommandAtOnce) {
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        QString reason;
    } cases[] = {
        {"FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "не читается: это канал (FIFO), а не обычный файл"},
        {"link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
         "не читается: это устройство, а не обычный файл"},
        {"port out of range",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[Database]\r\nEngine=PostgreSQL\r\nHost=127.0.19.20\r\nPort=99999\r\n");
         },
         "Настройка Port=99999 в разделе [Database] файла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString settings = QDir(dir.path()).filePath("XM.lic");
        c.make(settings);
        QElapsedTimer clock;
        clock.start();
        const CliRun r = runCli({"--workdir", dir.path(), "registers"});
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(r.rc, 2);
        EXPECT_TRUE(r.err.contains(settings) && r.err.contains(c.reason)) << r.err.toStdString();
    }
}

} // namespace
