/*
 * Reads the journals of many registers in parallel while registers on one line wait for each
 * other. targetsOf picks them from the database; run groups them by channelOf, gives each group
 * one task in a thread pool and blocks until the tasks are done. Within a task, readOne prepares a
 * context and a sink, hands them to ReadJournal::run and turns the outcome into a Report. The
 * tasks share the database object, the options and the observer, and a mutex guards the list of
 * reports.
 */
#include "ReadAllJournals.h"

#include "db/Database.h"
#include "db/RegisterStore.h"
#include "link/OperationContext.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

namespace ReadAllJournals {

namespace {

// One register's read without a window: its own settings and link state, no logs kept, messages kept only as
// the last one (the summary says it), waits cut short when the program closes.
class UnattendedContext : public OperationContext {
public:
    UnattendedContext(LinkSettings settings, CancelToken abort) : m_settings(std::move(settings)), m_abort(abort) {}

    LinkSettings linkSettings() override { return m_settings; }
    LinkState& linkState() override { return m_state; }
    void logLine(const QString&) override {}
    void traceLine(const QString&) override {}
    void journalLogLine(const QString&) override {}
    void setCounterText(const QString&) override {}
    void reportConnection(ConnectionState, const QString&) override {}
    void notify(const QString&, const QString&) override {}
    // Sleeps in slices of at most 50 ms and looks at the abort token between them, so a long wait
    // ends soon after the program starts to close.
    void sleepMs(int ms) override {
        QDeadlineTimer deadline(ms);
        QMutexLocker lock(&m_mutex);
        while (!cancelled() && !deadline.hasExpired()) {
            m_wake.wait(&m_mutex, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 50)));
        }
    }
    // Reports the abort token alone. "Стоп" travels through the link state instead, because it has
    // to let the document in hand finish.
    bool cancelled() const override { return m_abort.isCancelled(); }

private:
    LinkSettings m_settings;
    LinkState m_state;
    CancelToken m_abort;
    QMutex m_mutex;
    QWaitCondition m_wake;
};

// Adds the register's index to what a single read reports. finished() is not forwarded, since
// run() calls the observer's own finished() with the full report.
class ForwardingSink : public JournalReadSink {
public:
    ForwardingSink(Observer& observer, int index) : m_observer(observer), m_index(index) {}
    void progress(JournalStage stage, qint64 done, qint64 total) override {
        m_observer.progress(m_index, stage, done, total);
    }
    void stored() override { m_observer.stored(m_index); }

private:
    Observer& m_observer;
    int m_index;
};

State stateOf(const ReadJournal::Result& r) {
    switch (r.outcome) {
    case ReadJournal::Outcome::Done:
    case ReadJournal::Outcome::NothingToRead:
        return State::Done;
    case ReadJournal::Outcome::Busy:
        return State::Busy;
    case ReadJournal::Outcome::Stopped:
        return State::Stopped;
    default:
        return State::Failed;
    }
}

Report readOne(Database& db, const Target& target, int index, const Options& options, Observer& observer) {
    Report report;
    report.zn = target.zn;
    // After "Стоп" the registers still queued in a channel end here at once: the observer gets no
    // started() for them, but run() still calls finished().
    if (options.stop.isCancelled() || options.abort.isCancelled()) {
        report.state = State::Stopped;
        report.result.outcome = ReadJournal::Outcome::Stopped;
        report.result.message = QStringLiteral("не читался (Стоп)");
        return report;
    }
    observer.started(index);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<OperationContext> ctx = options.makeContext
                                                ? options.makeContext(target)
                                                : std::make_unique<UnattendedContext>(target.link, options.abort);
    // Set here rather than in a context's constructor, so that it also reaches contexts from
    // makeContext; it must happen before the read begins.
    ctx->linkState().stop = options.stop;
    ForwardingSink sink(observer, index);
    const QString start = options.startNumber.isEmpty() ? QStringLiteral("1") : options.startNumber;
    report.result = ReadJournal::run(*ctx, db, sink, {target.zn, start});
    report.state = stateOf(report.result);
    report.elapsedMs = timer.elapsed();
    return report;
}

} // namespace

QString Report::stateWord() const {
    switch (state) {
    case State::Done:
        return QStringLiteral("ok");
    case State::Busy:
        return QStringLiteral("занят");
    case State::Stopped:
        return QStringLiteral("остановлен");
    case State::Waiting:
    case State::Reading:
    case State::Failed:
        break;
    }
    return QStringLiteral("ошибка");
}

QString Report::resultText() const {
    if (state == State::Done) {
        return QStringLiteral("Z-отчётов: %1, документов: %2").arg(result.zReports).arg(result.documents);
    }
    // simplified() turns tabs and line breaks into single blanks, which keeps summaryLine() to one
    // line of three columns.
    return result.status().error().simplified();
}

QString Report::summaryLine() const {
    return zn + u'\t' + stateWord() + u'\t' + resultText();
}

DbResult<QVector<Target>> targetsOf(Database& db, const QStringList& named, bool fast, QStringList* missing) {
    const auto rows = RegisterStore(db).all();
    if (!rows) {
        return DbStatus::failure(rows.error());
    }
    QVector<Target> targets;
    for (const RegisterRow& row : *rows) {
        const bool wanted = named.isEmpty() || named.contains(row.zn);
        // The first row with a given number wins, and its password and address are the ones used.
        const bool seen = std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.zn == row.zn; });
        if (wanted && !seen) {
            targets.append({row.zn, LinkSettings{row.pass, row.ip, fast}});
        }
    }
    if (missing) {
        missing->clear();
        for (const QString& zn : named) {
            if (std::none_of(targets.begin(), targets.end(), [&](const Target& t) { return t.zn == zn; }) &&
                !missing->contains(zn)) {
                *missing << zn;
            }
        }
    }
    return targets;
}

// The "LAN " prefix keeps an address from matching a port name. Blanks around either are dropped,
// since they would otherwise split one line into two channels and have it read twice at once.
QString channelOf(const LinkSettings& link) {
    return link.isLan() ? QStringLiteral("LAN ") + link.parameter.trimmed() : link.type.trimmed();
}

QVector<Report> run(Database& db, const QVector<Target>& targets, const Options& options, Observer& observer) {
    // Sized up front so that a task can store its report by index, whatever order the reads end
    // in.
    QVector<Report> reports(targets.size());
    // Registers of one channel in the table's order, the channels in the order of their first register.
    QVector<QVector<int>> channels;
    QMap<QString, int> channelIndex;
    for (int i = 0; i < targets.size(); ++i) {
        reports[i].zn = targets[i].zn;
        const QString key = channelOf(targets[i].link);
        auto it = channelIndex.find(key);
        if (it == channelIndex.end()) {
            it = channelIndex.insert(key, int(channels.size()));
            channels.append(QVector<int>());
        }
        // Targets on COM1, a LAN address and COM1 again give the channels {0, 2} and {1}.
        channels[*it].append(i);
    }
    if (channels.isEmpty()) {
        return reports;
    }

    QThreadPool pool;
    // With five channels, a limit of 3 gives three threads, while 8 or 0 gives five; more threads
    // than channels would have no work.
    pool.setMaxThreadCount(options.parallel > 0 ? std::min<int>(options.parallel, int(channels.size()))
                                                : int(channels.size()));
    QMutex reportsMutex;
    for (const QVector<int>& channel : channels) {
        // Apart from the channel, the task captures by reference, which holds because
        // waitForDone() below keeps this function's locals alive until the tasks end.
        pool.start([&, channel] {
            for (int index : channel) {
                Report report = readOne(db, targets[index], index, options, observer);
                {
                    // The lock covers just the store. The observer is called outside it with the
                    // task's own copy, so a slow observer does not hold up other channels.
                    QMutexLocker lock(&reportsMutex);
                    reports[index] = report;
                }
                observer.finished(index, report);
            }
            db.closeThreadConnections(); // the pool's thread may outlive this run
        });
    }
    pool.waitForDone();
    return reports;
}

} // namespace ReadAllJournals
