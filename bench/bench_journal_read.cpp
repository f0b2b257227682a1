// "Обновить" of a 300-document journal against the simulator, over loopback LAN (variant 0) and a pseudo-terminal
// (variant 2): the read's time compared with the sum of the waits the protocol makes it wait (the fixed pauses
// and the receive time-outs that end an answer), target <= 1.03; and what the database costs per document.
//
//     bench_journal_read [documents]   (300 when not given: about 10 minutes with the fixed waits)
#include "BenchSim.h"

#include "db/Database.h"
#include "db/JournalStore.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "link/BasicContext.h"
#include "link/Transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Starts a simulator, reads its journal once through ReadJournal, and divides the elapsed time by
// the waits that could not be avoided. Those waits come from two places: BenchContext reports the
// pauses it slept, and the CountingTransport it wraps around the real transport adds up receive
// time-outs in the same context. Once the simulator is stopped, the receipts just saved are loaded
// back and inserted into a second database to time storage alone. main does this for LAN and for
// the pseudo-terminal.
const QString kZn = QStringLiteral("КР00012345");

// Counts every receive that ended by silence: those waits are the protocol's, not the program's.
class CountingTransport : public Transport {
public:
    // The counter is a reference into the context, so the context has to outlive the transport; a
    // later transport from the same context adds to the same total.
    CountingTransport(std::unique_ptr<Transport> inner, qint64& silenceMs)
        : m_inner(std::move(inner)), m_silenceMs(silenceMs) {}
    bool open(const QString& target) override { return m_inner->open(target); }
    bool configure(qint32 baud) override { return m_inner->configure(baud); }
    bool isOpen() const override { return m_inner->isOpen(); }
    bool send(const QByteArray& bytes) override { return m_inner->send(bytes); }
    Received receive(char terminator, int timeoutMs) override {
        const Received r = m_inner->receive(terminator, timeoutMs);
        if (r.timedOut()) {
            // Adds the time-out asked for, not the time that passed: if a 100 ms receive returns
            // after 103 ms, 100 are counted as mandated and 3 weigh on the program.
            m_silenceMs += timeoutMs;
        }
        return r;
    }
    void waitForAnswer(const SilenceRule& silenceAllowed) override { m_inner->waitForAnswer(silenceAllowed); }
    void purge() override { m_inner->purge(); }
    void close() override { m_inner->close(); }
    int errorCode() const override { return m_inner->errorCode(); }
    QString errorText() const override { return m_inner->errorText(); }
    bool notFound() const override { return m_inner->notFound(); }

private:
    std::unique_ptr<Transport> m_inner;
    qint64& m_silenceMs;
};

class BenchContext : public BasicContext {
public:
    using BasicContext::BasicContext;
    std::unique_ptr<Transport> createTransport(bool lan) override {
        // The qualified call reaches the base version; a plain one would call this override again
        // without end.
        return std::make_unique<CountingTransport>(BasicContext::createTransport(lan), silenceMs);
    }
    qint64 silenceMs = 0;
};

bool startJournalSim(QProcess& sim, const QTemporaryDir& dir, int variant, int documents, bool lan) {
    QFile state(dir.filePath("state.json"));
    state.open(QIODevice::WriteOnly);
    // The identity has to equal kZn, under which run reads the journal and later looks up the
    // receipts.
    state.write(R"({"identity": "КР00012345", "clock": "15-12-26 08:30:00"})");
    state.close();
    QStringList args{"--state",   state.fileName(),           "--variant",       QString::number(variant),
                     "--journal", QString::number(documents), "--journal-start", "01-10-26"};
    args << (lan ? QStringList{"--lan", "127.0.60.1"} : QStringList{"--pty", dir.filePath("pty")});
    return startSimWith(sim, args);
}

int run(int variant, bool lan, int documents) {
    // Declared before the process and the database, so both are gone when the folder is removed.
    QTemporaryDir dir;
    QProcess sim;
    if (!startJournalSim(sim, dir, variant, documents, lan)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    if (!db.open()) {
        return 1;
    }
    // These targets have to match what startJournalSim gave the simulator: the same address, or
    // the same pty path in dir.
    BenchContext ctx(lan ? LinkSettings{"LAN", "127.0.60.1"} : LinkSettings{dir.filePath("pty"), "115200"});
    JournalReadSink sink;
    QElapsedTimer clock;
    clock.start();
    const ReadJournal::Result r = ReadJournal::run(ctx, db, sink, {kZn, "1"});
    // Taken before the simulator is stopped, so its shutdown is not part of the read.
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    sim.terminate();
    sim.waitForFinished();
    if (r.outcome != ReadJournal::Outcome::Done) {
        std::fprintf(stderr, "the read ended with: %s\n", qPrintable(r.message));
        return 1;
    }
    // With 600,000 ms of waits, a read of 612,000 ms gives a ratio of 1.02 and meets the target.
    const double mandatedMs = double(ctx.sleptMs() + ctx.silenceMs);

    // The database's share: the same documents stored again into a fresh database, one transaction each.
    JournalStore source(db);
    const auto receipts = *source.allReceipts(kZn);
    // The documents are loaded into memory first, which keeps reading them out of the storing
    // time.
    QVector<JournalDocument> docs;
    for (const ReceiptRow& receipt : receipts) {
        docs.append({receipt, *source.lines(kZn, receipt.diChek)});
    }
    QTemporaryDir other;
    Database fresh(DatabaseConfig::fromWorkingFolder(other.path()));
    fresh.open();
    JournalStore target(fresh);
    QElapsedTimer storeClock;
    storeClock.start();
    for (const JournalDocument& d : docs) {
        target.insertDocument(d);
    }
    const double storeMs = double(storeClock.nsecsElapsed()) / 1e6;

    std::printf("journal read, %s variant %d: %d documents, %d Z reports\n", lan ? "LAN" : "pty", variant, r.documents,
                r.zReports);
    std::printf("  read %10.1f ms  mandated waits %10.1f ms  ratio %.4f (target <= 1.03)%s\n", wallMs, mandatedMs,
                wallMs / mandatedMs, wallMs / mandatedMs <= 1.03 ? "" : "  SLOW");
    std::printf("  database: %.2f ms per document (%d documents stored again)\n", storeMs / double(docs.size()),
                int(docs.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    // The single | runs both measurements even when one fails, where || would skip the second
    // after a failure; the exit status is 1 if either failed.
    return run(0, true, documents) | run(2, false, documents);
}
