/*
 * Reads the journals of many registers in one run. `run` resolves the targets, starts the log and
 * passes the targets to ReadAllJournals, which calls back into ProgressLines while it works; once
 * it returns, its reports are printed together. Progress goes to stderr and results to stdout, so
 * the two do not mix. A register that was named but not found does not stop the others, yet it
 * turns the exit code into a failure.
 */
#include "JournalReadAllCommand.h"

#include "common/DailyLog.h"
#include "common/Formats.h"
#include "journal/ReadAllJournals.h"

#include <QDir>
#include <QMutex>

namespace {

// Progress of every read on stderr, a line per step, the register in front.
class ProgressLines : public ReadAllJournals::Observer {
public:
    // Keeps references only, so the stream, the targets and the log must outlive the reads. The
    // `index` of each callback is a position in `targets`, which therefore must not be reordered
    // meanwhile.
    ProgressLines(QTextStream& err, const QVector<ReadAllJournals::Target>& targets, DailyLog& log)
        : m_err(err), m_targets(targets), m_log(log) {}

    void started(int index) override { print(index, QStringLiteral("чтение начато")); }
    void progress(int index, JournalStage stage, qint64 done, qint64 total) override {
        print(index, QStringLiteral("%1 %2 из %3")
                         .arg(stage == JournalStage::ZReports ? QStringLiteral("Z-отчёт") : QStringLiteral("документ"))
                         .arg(done)
                         .arg(total));
    }
    void finished(int index, const ReadAllJournals::Report& report) override {
        // The summary is tab-separated for stdout; in the log the tabs become spaces.
        m_log.write(report.summaryLine().replace(u'\t', u' '));
        print(index, QStringLiteral("закончено: ") + report.stateWord());
    }

private:
    void print(int index, const QString& text) {
        // Several registers are read at once and their callbacks may overlap; the lock keeps each
        // line whole and the shared stream in one hand at a time.
        QMutexLocker lock(&m_mutex);
        m_err << m_targets[index].zn << ": " << text << "\n";
        m_err.flush();
    }

    QTextStream& m_err;
    const QVector<ReadAllJournals::Target>& m_targets;
    DailyLog& m_log;
    QMutex m_mutex;
};

} // namespace

std::optional<JournalReadAllCommand::Options> JournalReadAllCommand::parse(const QStringList& args, QString* error) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--all")) {
            // Accepted without effect: an empty `zns` is what selects the whole table, so `--all`
            // with a ZN reads that register alone.
            continue;
        }
        if (a == QLatin1String("--fast")) {
            o.fast = true;
        } else if ((a == QLatin1String("--parallel") || a == QLatin1String("--from-z")) && i + 1 < args.size()) {
            const QString value = args[++i];
            const auto n = Formats::parseInteger(value);
            // The upper limit also keeps the cast to int below free of overflow.
            if (!n || *n < 1 || *n > 1000000) {
                *error = QStringLiteral("%1 ждёт целое число от 1, а не \"%2\"").arg(a, value);
                return std::nullopt;
            }
            if (a == QLatin1String("--parallel")) {
                o.parallel = int(*n);
            } else {
                // Kept as typed, because the start number is passed on as text; the parsed number
                // served only for the range check.
                o.fromZ = value;
            }
        } else if (!a.startsWith(QLatin1String("--"))) {
            o.zns << a;
        } else {
            *error = QStringLiteral("неизвестный аргумент \"%1\"").arg(a);
            return std::nullopt;
        }
    }
    return o;
}

QString JournalReadAllCommand::checkArguments(const QStringList& args) const {
    QString error;
    parse(args, &error);
    return error;
}

int JournalReadAllCommand::run(const QStringList& args, CommandContext& ctx, Database& db) {
    QString error;
    const Options options = *parse(args, &error);
    QStringList missing;
    // Names without a register come back in `missing` and do not fail the call; a failure here is
    // a database error.
    const auto found = ReadAllJournals::targetsOf(db, options.zns, options.fast, &missing);
    if (!found) {
        ctx.err << "Ошибка Базы данных: " << found.error() << "\n";
        return ExitFailure;
    }
    const QVector<ReadAllJournals::Target>& targets = *found;

    DailyLog log(QDir(ctx.workingFolder).filePath(QStringLiteral("logs")));
    QString logError;
    if (!log.write(QStringLiteral("journal read --all: РРО %1%2%3")
                       .arg(targets.size())
                       .arg(options.fast ? QStringLiteral(", быстрый обмен") : QString())
                       .arg(options.parallel > 0 ? QStringLiteral(", одновременно не больше %1").arg(options.parallel)
                                                 : QString()),
                   &logError)) {
        ctx.err << logError << "\n"; // the registers are read all the same
    }

    ProgressLines progress(ctx.err, targets, log);
    ReadAllJournals::Options run;
    run.parallel = options.parallel;
    run.startNumber = options.fromZ;
    const QVector<ReadAllJournals::Report> reports = ReadAllJournals::run(db, targets, run, progress);

    int done = 0;
    for (const ReadAllJournals::Report& r : reports) {
        ctx.out << r.summaryLine() << "\n";
        // Only `Done` counts as read; a register in any other state still gets its line but lowers
        // the total.
        done += r.state == ReadAllJournals::State::Done ? 1 : 0;
    }
    for (const QString& zn : missing) {
        ctx.out << zn << "\tошибка\tРРО " << zn << " нет в базе данных\n";
        log.write(QStringLiteral("%1 ошибка: нет в базе данных").arg(zn));
    }
    log.write(QStringLiteral("journal read --all: прочитано до конца %1 из %2")
                  .arg(done)
                  .arg(reports.size() + missing.size()));
    // Both tests are needed, since `reports` does not include the missing registers: with 3
    // reports done and 1 name missing the log says 3 of 4 and the exit code is ExitFailure.
    return done == reports.size() && missing.isEmpty() ? ExitDone : ExitFailure;
}
