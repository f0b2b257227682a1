/*
 * Turns the arguments left after the register number into a starting Z report and an optional
 * parse log, runs one journal read for that register and reports how it ended. The same parse()
 * serves twice: checkRegisterArguments() returns its error as the usage error, and runOnRegister()
 * parses again for the values without looking at the error, so it relies on the check having
 * passed. While ReadJournal::run works, ProgressSink writes to stderr; the result then becomes a
 * message, error lines, a totals line and the exit code.
 */
#include "JournalReadOneCommand.h"

#include "common/Formats.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "link/BasicContext.h"

namespace {

struct Options {
    QString fromZ = QStringLiteral("1");
    QString journalLog;
    QString error;
};

Options parse(const QStringList& args) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option in last place has no value to take and falls to the else branch, so a lone
        // "--from-z" is reported as an unknown argument. A repeated option keeps its last value.
        if ((a == QLatin1String("--from-z") || a == QLatin1String("--journal-log")) && i + 1 < args.size()) {
            (a == QLatin1String("--from-z") ? o.fromZ : o.journalLog) = args[++i];
        } else {
            o.error = QStringLiteral("неизвестный аргумент \"%1\"").arg(a);
            return o;
        }
    }
    // Checked once after the loop, so the default "1" and a given value take the same path. The
    // number is used for the check only; fromZ stays text, the form in which it is passed to the
    // read.
    const auto from = Formats::parseInteger(o.fromZ);
    if (!from || *from < 1) {
        o.error = QStringLiteral("--from-z ждёт номер Z-отчёта (целое число от 1), а не \"%1\"").arg(o.fromZ);
    }
    return o;
}

// Progress of the read on stderr, one line per step.
class ProgressSink : public JournalReadSink {
public:
    explicit ProgressSink(QTextStream& err) : m_err(err) {}
    void progress(JournalStage stage, qint64 done, qint64 total) override {
        m_err << (stage == JournalStage::ZReports ? "Z-отчёт " : "документ ") << done << " из " << total << "\n";
        m_err.flush();
    }

private:
    QTextStream& m_err;
};

} // namespace

QString JournalReadOneCommand::details() const {
    return QStringLiteral(
        "Читает Z-отчёты после последнего записанного (или с отчёта --from-z, если он дальше) и все документы\n"
        "журнала после последнего записанного. Каждый документ записывается, только если прочитан целиком: после\n"
        "обрыва или сбоя обмена следующее чтение продолжит с первого незаписанного, без потерь и повторов.\n"
        "Один РРО одновременно читает только одна программа (окно, эта команда, другой ПК с той же базой).\n"
        "--journal-log FILE  журнал разбора документов\n"
        "Выход 0: чтение закончено (в том числе когда нового нет); 1: РРО не прочитан до конца (сказано, что\n"
        "записано и какой документ не прочитан) или его уже читают.");
}

QString JournalReadOneCommand::checkRegisterArguments(const QStringList& args) const {
    return parse(args).error;
}

int JournalReadOneCommand::runOnRegister(const QStringList& args, CommandContext& ctx, Database& db,
                                         const RegisterRow& reg, BasicContext& op) {
    const Options options = parse(args);
    // Opened before the read starts, so a log file that cannot be opened ends the command before
    // any document is read.
    if (!options.journalLog.isEmpty() && !op.setJournalLogFile(options.journalLog)) {
        ctx.err << "Не удалось открыть файл журнала разбора: " << options.journalLog << "\n";
        return ExitUsage;
    }
    ProgressSink sink(ctx.err);
    const ReadJournal::Result r = ReadJournal::run(op, db, sink, {reg.zn, options.fromZ});
    if (!r.message.isEmpty()) {
        op.notify(r.caption, r.message); // printed as "CAPTION: TEXT"
    }
    if (r.linkError) {
        printLinkError(ctx, reg, *r.linkError);
    } else if (r.outcome == ReadJournal::Outcome::NotConnected) {
        ctx.err << "РРО " << reg.zn << " не отвечает или не назвал себя\n";
    }
    // Printed after a failed read too, so the user sees how much was stored before it stopped.
    ctx.err << "Записано Z-отчётов: " << r.zReports << ", документов: " << r.documents << "\n";
    return r.failed() ? ExitFailure : ExitDone;
}
