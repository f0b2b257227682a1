// Several programs on one SQLite database: the window-like writer keeps its connections open while
// ravikpro-cli processes come and go. What each of them stored must all be there in the end.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Sends one command to the writer and returns its answer line.
QString ask(QProcess& writer, const QByteArray& command) {
    if (!command.isEmpty()) {
        writer.write(command + '\n');
    }
    while (!writer.canReadLine()) {
        if (!writer.waitForReadyRead(30000)) {
            return QStringLiteral("no answer");
        }
    }
    return QString::fromUtf8(writer.readLine()).trimmed();
}

#ifdef Q_OS_LINUX
// Whether process `pid` holds a POSIX lock on the file (by device and inode, as /proc/locks lists them).
bool holdsLock(qint64 pid, const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return false;
    }
    const QString id = QStringLiteral(":%1").arg(quint64(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).simplified().split(u' ');
        // "1: POSIX  ADVISORY  READ 1234 fe:01:56789 128 128"
        if (f.size() >= 6 && f[1] == QLatin1String("POSIX") && f[4] == QString::number(pid) && f[5].endsWith(id)) {
            return true;
        }
    }
    return false;
}
#endif

TEST(SharedDatabase, RowsOfTheWindowAndOfTheCliSurviveEachOther) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    QProcess writer;
    writer.start(TestSupport::dbWriterPath(), {wd});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_EQ(ask(writer, {}), "ready");
    ASSERT_EQ(ask(writer, "add КА0001"), "ok");

    QStringList expected{"КА0001"};
    for (int i = 1; i <= 4; ++i) {
        const QString zn = QStringLiteral("КБ%1").arg(i, 4, 10, QChar(u'0'));
        QString err;
        EXPECT_EQ(
            TestSupport::runCliProcess({"--workdir", wd, "registers", "add", zn, "LAN", "127.0.0.1"}, nullptr, &err), 0)
            << err.toStdString();
        EXPECT_EQ(TestSupport::runCliProcess({"--workdir", wd, "registers"}), 0);
        expected << zn;
    }
#ifdef Q_OS_LINUX
    // The writer still holds its lock on the database: the CLI did not take it for the last user of the file.
    EXPECT_TRUE(holdsLock(writer.processId(), QDir(wd).filePath("bazes/bazess.db")));
#endif
    // A restore from the command line would pull the database from under the writer: refused, nothing replaced.
    QString archive;
    QString err;
    ASSERT_EQ(TestSupport::runCliProcess({"--workdir", wd, "backup"}, &archive, &err), 0) << err.toStdString();
    EXPECT_EQ(TestSupport::runCliProcess({"--workdir", wd, "restore", archive.trimmed()}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("открыта другой программой")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(wd).filePath("bazes/bazess_2.db")));

    ASSERT_EQ(ask(writer, "add КА0002"), "ok");
    expected << "КА0002";
    writer.write("quit\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0);

    QString out;
    ASSERT_EQ(TestSupport::runCliProcess({"--workdir", wd, "registers"}, &out), 0);
    QStringList listed;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        listed << line.section(u'\t', 0, 0);
    }
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

} // namespace
