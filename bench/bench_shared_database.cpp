// Several programs writing one SQLite database at once: a window-like writer that keeps its connections open
// and two loops of ravikpro-cli processes, each adding register rows. Prints the rows written, the rows found
// afterwards and the rows lost (target: 0). Exit 1 when a row was lost or a writer failed.
//   bench_shared_database [WRITES]   (writes per writer, 300 unless told)
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int writes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    QTemporaryDir dir;
    const QString wd = dir.path();
    QElapsedTimer clock;
    clock.start();

    QProcess writer;
    writer.start(TestSupport::dbWriterPath(), {wd});
    auto line = [&writer] {
        while (!writer.canReadLine() && writer.waitForReadyRead(600000)) {
        }
        return QString::fromUtf8(writer.readLine()).trimmed();
    };
    if (line() != QLatin1String("ready")) {
        std::fprintf(stderr, "the writer did not start\n");
        return 1;
    }

    std::atomic_int cliFailures{0};
    auto cliLoop = [&](const QString& prefix) {
        for (int i = 1; i <= writes; ++i) {
            const QString zn = prefix + QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'));
            QString err;
            if (TestSupport::runCliProcess({"--workdir", wd, "registers", "add", zn, "LAN", "127.0.0.1"}, nullptr,
                                           &err) != 0) {
                std::fprintf(stderr, "%s: %s", qPrintable(zn), qPrintable(err));
                ++cliFailures;
            }
        }
    };
    writer.write(QStringLiteral("addmany КА %1\n").arg(writes).toUtf8());
    std::thread first(cliLoop, QStringLiteral("КБ"));
    std::thread second(cliLoop, QStringLiteral("КВ"));
    first.join();
    second.join();
    const QString written = line();
    writer.write("quit\n");
    writer.waitForFinished(60000);

    QString out;
    TestSupport::runCliProcess({"--workdir", wd, "registers"}, &out);
    QSet<QString> found;
    for (const QString& row : out.split(u'\n', Qt::SkipEmptyParts)) {
        found.insert(row.section(u'\t', 0, 0));
    }
    int lost = 0;
    for (const char* prefix : {"КА", "КБ", "КВ"}) {
        for (int i = 1; i <= writes; ++i) {
            if (!found.contains(QString::fromUtf8(prefix) + QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')))) {
                ++lost;
            }
        }
    }
    std::printf("writers: 1 window-like, 2 ravikpro-cli loops; writes each: %d\n", writes);
    std::printf("window-like writer: %s; ravikpro-cli failures: %d\n", qPrintable(written), cliFailures.load());
    std::printf("rows expected: %d, found: %lld, lost: %d (target 0), %.1f s\n", 3 * writes,
                static_cast<long long>(found.size()), lost, clock.elapsed() / 1000.0);
    return lost == 0 && cliFailures == 0 && written == QStringLiteral("ok %1").arg(writes) ? 0 : 1;
}
