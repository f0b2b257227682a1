// "Обновить все" of 8 simulated registers on distinct loopback addresses, normal exchange: the time of
// `journal read --all` against the slowest of the 8 registers read one at a time (target: at most 1.3 times
// it), and whether the database then equals that of the 8 single reads.
//
//     bench_journal_all [documents]   (documents per register, 15 when not given)
#include "BenchSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Also the upper end of the numbers that zn and address receive; they start at 1.
constexpr int kRegisters = 8;
constexpr double kTarget = 1.3;

// Pads the number to two digits, so zn(3) is КР00000103. The same string serves as the simulator's
// identity, the name in the register list and the argument of the read and list commands.
QString zn(int i) {
    return QStringLiteral("КР000001%1").arg(i, 2, 10, QChar('0'));
}

QString address(int i) {
    return QStringLiteral("127.0.96.%1").arg(i);
}

// Waits without a time limit, because a journal read with the normal waits can outlast QProcess's
// default 30 seconds. The output is handed over only when the caller asks for it.
int cli(const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(QStringLiteral(RAVIK_CLI_PATH), args);
    p.waitForFinished(-1);
    if (out) {
        *out = QString::fromUtf8(p.readAllStandardOutput());
    }
    return p.exitCode();
}

} // namespace

// The simulators stay up through both passes, so the single reads and the common read meet the
// same journals. The single reads run first because the slowest of them is the yardstick.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    QTemporaryDir simDir;
    std::vector<std::unique_ptr<QProcess>> sims;
    for (int i = 1; i <= kRegisters; ++i) {
        QFile state(simDir.filePath(QStringLiteral("state%1.json").arg(i)));
        state.open(QIODevice::WriteOnly);
        state.write(QStringLiteral(R"({"identity": "%1", "clock": "15-12-26 08:30:00"})").arg(zn(i)).toUtf8());
        state.close();
        // QProcess can be neither copied nor moved, so the growing vector holds pointers.
        sims.push_back(std::make_unique<QProcess>());
        // A few more documents on each register, so that the slowest one is a clear one.
        if (!startSimWith(*sims.back(),
                          {"--state", state.fileName(), "--variant", "0", "--journal", QString::number(documents + i),
                           "--journal-start", "01-12-26", "--lan", address(i)})) {
            std::fprintf(stderr, "the simulator %d did not start\n", i);
            return 1;
        }
    }
    // Two working folders with the same registers: both passes start without stored documents, and
    // neither sees what the other has read.
    QTemporaryDir single;
    QTemporaryDir all;
    for (const QTemporaryDir* dir : {&single, &all}) {
        for (int i = 1; i <= kRegisters; ++i) {
            if (cli({"--workdir", dir->path(), "registers", "add", zn(i), "LAN", address(i)}) != 0) {
                std::fprintf(stderr, "registers add failed\n");
                return 1;
            }
        }
    }

    qint64 slowest = 0;
    qint64 sum = 0;
    for (int i = 1; i <= kRegisters; ++i) {
        QElapsedTimer t;
        t.start();
        if (cli({"--workdir", single.path(), "journal", "read", zn(i)}) != 0) {
            std::fprintf(stderr, "the single read of %s failed\n", qPrintable(zn(i)));
            return 1;
        }
        slowest = std::max(slowest, t.elapsed());
        sum += t.elapsed();
        std::printf("single read %s: %.1f s\n", qPrintable(zn(i)), t.elapsed() / 1000.0);
    }

    // This time includes the start of the command-line program, as the single times do, so the
    // ratio compares like with like.
    QElapsedTimer t;
    t.start();
    QString summary;
    const int rc = cli({"--workdir", all.path(), "journal", "read", "--all"}, &summary);
    const qint64 together = t.elapsed();
    std::printf("%s", qPrintable(summary));

    // A failed common read settles the verdict at once; matching lists below cannot turn it back
    // to true.
    bool equal = rc == 0;
    for (int i = 1; i <= kRegisters; ++i) {
        QString a;
        QString b;
        cli({"--workdir", single.path(), "journal", "list", zn(i)}, &a);
        cli({"--workdir", all.path(), "journal", "list", zn(i)}, &b);
        // Empty output counts as a difference, or two list commands that both print nothing would
        // pass as equal.
        if (a != b || a.isEmpty()) {
            std::printf("database differs for %s\n", qPrintable(zn(i)));
            equal = false;
        }
    }
    // The lower bound of 1 ms keeps the division defined. If the slowest single read takes 20,000
    // ms and the common one 24,000 ms, the ratio is 1.20 and within the target.
    const double ratio = double(together) / double(std::max<qint64>(slowest, 1));
    std::printf("FIGURE registers: %d, documents: %d..%d each, normal exchange\n", kRegisters, documents + 1,
                documents + kRegisters);
    std::printf("FIGURE 8 single reads: %.1f s in all, the slowest %.1f s\n", sum / 1000.0, slowest / 1000.0);
    std::printf("FIGURE journal read --all: %.1f s = %.2f x the slowest single read (target <= %.1f)\n",
                together / 1000.0, ratio, kTarget);
    std::printf("FIGURE database equal to the single reads: %s\n", equal ? "yes" : "no");
    for (auto& sim : sims) {
        sim->terminate();
        sim->waitForFinished();
    }
    // Both conditions decide the exit code: a slow common read fails the program just as a
    // differing database does.
    return equal && ratio <= kTarget ? 0 : 1;
}
