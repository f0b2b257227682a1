// Start-up with the database backup on a 200 MB database: time from start to a visible main window (the copy is
// fixed before the database opens, compressed in the background) and time until the archive is complete.
#include "db/Database.h"
#include "db/SqliteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The LL suffix makes the shift 64-bit: 200 << 20 is 209,715,200 bytes, and shifting back by 20
// gives the 200 that the messages print.
constexpr qint64 kDatabaseBytes = 200LL << 20;

// Two handles fill the file in turn: Database creates the tables, then SqliteFile runs raw bulk
// SQL on the same path. The path lies under the folder that main later hands to the application as
// --workdir. False means that a step failed and the file may be partly filled.
bool fillDatabase(const QString& workingFolder) {
    const QString path = QDir(workingFolder).filePath(QStringLiteral("bazes/bazess.db"));
    {
        // The block ends the lifetime of db before SqliteFile opens the same path.
        Database db(DatabaseConfig::sqlite(path)); // the program's schema and indexes
        if (!db.open()) {
            return false;
        }
    }
    SqliteFile f;
    // An empty result means success, here and for exec below.
    if (!f.open(path, 1000).isEmpty()) {
        return false;
    }
    // A year of receipt lines of a busy shop, in chunks until the file has its size.
    for (int chunk = 0; QFileInfo(path).size() < kDatabaseBytes; ++chunk) {
        // The chunks continue one another: chunk 0 makes x = 1..100000 and chunk 1 makes
        // 100001..200000, one minute of receipt time per line. For x = 7 the quantity is 7 / 3.0
        // and the price 7 * 1.25 = 8.75. The random hex digits make the names differ even where
        // the code repeats.
        const QByteArray sql =
            QStringLiteral(
                "WITH RECURSIVE c(x) AS (SELECT %1 UNION ALL SELECT x + 1 FROM c WHERE x < %2) "
                "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn, "
                "dep) SELECT x % 5000, x / 7, datetime(1700000000 + x * 60, 'unixepoch'), CAST(x % 5000 AS TEXT), "
                "'Товар номер ' || (x % 5000) || ' ' || hex(randomblob(3)), (x % 13) / 3.0, (x % 977) * 1.25, "
                "(x % 13) / 3.0 * (x % 977) * 1.25, 'А', 'КР00012345', '1' FROM c;")
                .arg(chunk * 100000 + 1)
                .arg((chunk + 1) * 100000)
                .toUtf8();
        // The loop condition looks at the size of the main file only. In WAL mode fresh rows sit
        // in the side file until a checkpoint moves them over, so without this step the size would
        // lag and extra chunks would be inserted.
        if (!f.exec(sql.constData()).isEmpty() || !f.exec("PRAGMA wal_checkpoint(TRUNCATE)").isEmpty()) {
            return false;
        }
    }
    return true;
}

// CPU time of the finished child processes so far: on a busy machine the wall times above grow, this does not.
qint64 childCpuMs() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    // Seconds and microseconds are summed apart and joined as milliseconds: 1 s + 2 s and 300,000
    // + 250,000 µs give 3,550. A child counts only once it has been waited for, so main must call
    // this after waitForFinished.
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}

QByteArray loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0) : QByteArray("?");
}

// Returns the first match in the subtree, or an empty string, which main's polling loop takes as
// "not there yet".
QString archiveIn(const QString& folder) {
    QDirIterator it(folder, {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

// The database is filled once and shared by the runs, each of which starts the application afresh.
// A missed target shows only in the printed figures; the exit code is 1 when the filling or a run
// fails.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    std::fprintf(stderr, "filling a %lld MB database...\n", kDatabaseBytes >> 20);
    if (!fillDatabase(work.path())) {
        std::fprintf(stderr, "the database could not be filled\n");
        return 1;
    }
    const int runs = 3;
    std::vector<qint64> shownTimes, archiveTimes, cpuTimes;
    for (int i = 0; i < runs; ++i) {
        // An archive left by the previous run would be found at the first poll and give a false
        // completion time.
        QDir(work.filePath(QStringLiteral("Arch"))).removeRecursively();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the run work without a display; a platform set by the caller
        // is kept.
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        env.insert(QStringLiteral("RAVIK_STARTUP_PROBE"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        const qint64 cpuBefore = childCpuMs();
        t.start();
        p.start(QStringLiteral(RAVIK_APP_PATH),
                {"--workdir", work.path(), "--screenshot", work.filePath(QStringLiteral("shots"))});
        // The first output of the child stops the window time. A timeout ends the wait too, which
        // is why the text is checked for its mark further down.
        p.waitForReadyRead(30000);
        const qint64 shown = t.elapsed();
        // The archive appears under its name only once it is complete.
        QString archive;
        while ((archive = archiveIn(work.filePath(QStringLiteral("Arch")))).isEmpty() && t.elapsed() < 60000) {
            QThread::msleep(5);
        }
        const qint64 complete = t.elapsed();
        // The child has to be finished and reaped here, or its CPU time would be missing from the
        // difference taken next.
        p.waitForFinished(60000);
        cpuTimes.push_back(childCpuMs() - cpuBefore);
        if (!p.readAllStandardOutput().contains("shown") || archive.isEmpty()) {
            std::fprintf(stderr, "run %d: no start-up mark or no archive\n", i);
            return 1;
        }
        // This test is a child process as well, but it runs after the CPU figure of run 0 is
        // stored and before run 1 takes its new starting value, so it enters neither.
        if (i == 0) {
            QProcess test;
            test.start(QStringLiteral("7zz"), {"t", "-p9683", archive});
            test.waitForFinished(60000);
            std::printf("archive %s: %lld MB, 7zz test %s\n", qPrintable(QFileInfo(archive).fileName()),
                        QFileInfo(archive).size() >> 20, test.exitCode() == 0 ? "ok" : "FAILED");
        }
        shownTimes.push_back(shown);
        archiveTimes.push_back(complete);
        QThread::msleep(1100); // the next start gets an archive of its own second
    }
    // Each list is sorted on its own, so the three medians, at index 3 / 2 = 1, may come from
    // different runs.
    std::sort(shownTimes.begin(), shownTimes.end());
    std::sort(archiveTimes.begin(), archiveTimes.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("start to visible window with the backup of a %lld MB database, median of %d runs: %lld ms "
                "(target < 1000 ms)\n",
                kDatabaseBytes >> 20, runs, static_cast<long long>(shownTimes[runs / 2]));
    std::printf("start to complete archive, median of %d runs: %lld ms (target < 5000 ms)\n", runs,
                static_cast<long long>(archiveTimes[runs / 2]));
    std::printf("CPU time of one run (start, window, copy and compression), median: %lld ms; the archive time above "
                "approaches it on an idle machine, load average now %s\n",
                static_cast<long long>(cpuTimes[runs / 2]), loadAverage().constData());
    return 0;
}
