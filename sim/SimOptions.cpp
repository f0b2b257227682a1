/*
 * Turns the argument list into a SimOptions or a text saying why not. QCommandLineParser splits
 * the arguments, then texts and flags are copied over, numbers go through readInt, and the checks
 * that involve several options run last, once demo mode has filled in its address. Each early exit
 * writes through `error` without testing it, so the caller must pass a real pointer. A request for
 * help takes the same path as a failure, with the help text in `error`.
 */
#include "SimOptions.h"

#include "common/Formats.h"

#include <QCommandLineParser>

namespace {

// An option that was not given counts as success and leaves *value alone, so the default from
// SimOptions survives: without --port the port stays 5999. The value is written only after both
// checks pass.
bool readInt(const QCommandLineParser& parser, const QString& name, int minimum, int* value, QString* error) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    // toInt clears `ok` for empty text, for trailing characters as in "12x" and for numbers beyond
    // the range of int, so all of these end in the same message as a number below the minimum.
    const int number = parser.value(name).toInt(&ok);
    if (!ok || number < minimum) {
        *error = QStringLiteral("--%1 wants a whole number of at least %2").arg(name).arg(minimum);
        return false;
    }
    *value = number;
    return true;
}

} // namespace

std::optional<SimOptions> SimOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a Korvalt Ravik register over LAN and a pseudo-terminal."));
    parser.addHelpOption();
    // An entry with a third string takes a value; one without it is a plain flag. The names must
    // match the ones read below, because Qt answers an undeclared name only with a warning and an
    // empty or false result.
    parser.addOptions({
        {QStringLiteral("state"), QStringLiteral("Register state (JSON)."), QStringLiteral("FILE")},
        {QStringLiteral("variant"), QStringLiteral("Protocol variant 0, 1 or 2."), QStringLiteral("N")},
        {QStringLiteral("lan"), QStringLiteral("Listen on this address."), QStringLiteral("ADDRESS")},
        {QStringLiteral("port"), QStringLiteral("TCP port (5999)."), QStringLiteral("N")},
        {QStringLiteral("pty"), QStringLiteral("Create a pseudo-terminal linked at this path."),
         QStringLiteral("PATH")},
        {QStringLiteral("silent"), QStringLiteral("Never answer.")},
        {QStringLiteral("silent-after"), QStringLiteral("Answer N requests, then none."), QStringLiteral("N")},
        {QStringLiteral("drop-every"), QStringLiteral("Leave every K-th request unanswered."), QStringLiteral("K")},
        {QStringLiteral("sync-bytes"), QStringLiteral("0x16 bytes before each serial answer."), QStringLiteral("N")},
        {QStringLiteral("answer-delay"), QStringLiteral("Send each answer MS after its request."),
         QStringLiteral("MS")},
        {QStringLiteral("piece-bytes"), QStringLiteral("Send answers in pieces of N bytes."), QStringLiteral("N")},
        {QStringLiteral("piece-ms"), QStringLiteral("Wait MS between two pieces of an answer."), QStringLiteral("MS")},
        {QStringLiteral("count-offset"),
         QStringLiteral("Add K (may be negative) to the count byte of text-packet answers; 255: always 0xFF."),
         QStringLiteral("K")},
        {QStringLiteral("repeat-answer"),
         QStringLiteral("Send the previous answer once more before every K-th command answer."), QStringLiteral("K")},
        {QStringLiteral("bad-record"),
         QStringLiteral("Cut the Base64 of the first record in every K-th answer with records."), QStringLiteral("K")},
        {QStringLiteral("request-log"), QStringLiteral("Append one JSON line per request."), QStringLiteral("FILE")},
        {QStringLiteral("dump-state"), QStringLiteral("Write the state here on exit."), QStringLiteral("FILE")},
        {QStringLiteral("demo"), QStringLiteral("Built-in demo register on 127.0.0.1, with a month of journal.")},
        {QStringLiteral("journal-fault"), QStringLiteral("The journal search by dates reports a fault (-1).")},
        {QStringLiteral("journal"), QStringLiteral("Synthesise N journal documents after the state's."),
         QStringLiteral("N")},
        {QStringLiteral("journal-seed"), QStringLiteral("Seed of the synthesised journal (1)."), QStringLiteral("S")},
        {QStringLiteral("journal-start"), QStringLiteral("First day of the synthesised journal."),
         QStringLiteral("dd-MM-yy")},
        {QStringLiteral("journal-gap"), QStringLiteral("The synthesised journal loses a document on its second day.")},
        {QStringLiteral("journal-z-off"),
         QStringLiteral("The second day's Z turnover of group A is a kopeck above its receipts.")},
        {QStringLiteral("journal-long-shift"),
         QStringLiteral("The second day has no Z report: its shift lasts over 24 hours.")},
    });
    // parse() hands errors back, whereas process() would print them and end the program itself.
    // That leaves the output stream and the exit code to main.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Help is tested before the required options, so --help works without --state or --demo.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }
    // A text option that was not given yields an empty string, and the checks below treat empty as
    // not given.
    SimOptions options;
    options.statePath = parser.value(QStringLiteral("state"));
    options.lanAddress = parser.value(QStringLiteral("lan"));
    options.ptyLink = parser.value(QStringLiteral("pty"));
    options.silent = parser.isSet(QStringLiteral("silent"));
    options.requestLog = parser.value(QStringLiteral("request-log"));
    options.dumpState = parser.value(QStringLiteral("dump-state"));
    options.demo = parser.isSet(QStringLiteral("demo"));
    options.journalFault = parser.isSet(QStringLiteral("journal-fault"));
    options.journalStart = parser.value(QStringLiteral("journal-start"));
    options.journalGap = parser.isSet(QStringLiteral("journal-gap"));
    options.journalZOff = parser.isSet(QStringLiteral("journal-z-off"));
    options.journalLongShift = parser.isSet(QStringLiteral("journal-long-shift"));
    // Only a date that was given is checked. An empty one passes and main turns it into a null
    // QDate.
    if (!options.journalStart.isEmpty() && !Formats::parseDate(options.journalStart)) {
        *error = QStringLiteral("--journal-start wants a date dd-MM-yy");
        return std::nullopt;
    }
    // The chain stops at the first bad number, so the message names the first one in this order,
    // not in the order typed. The minimum of 0 for silent-after keeps its default of -1 out of
    // reach of the command line, so "--silent-after 0" stays distinct from leaving the option out.
    if (!readInt(parser, QStringLiteral("variant"), 0, &options.variant, error) ||
        !readInt(parser, QStringLiteral("port"), 1, &options.port, error) ||
        !readInt(parser, QStringLiteral("silent-after"), 0, &options.silentAfter, error) ||
        !readInt(parser, QStringLiteral("drop-every"), 0, &options.dropEvery, error) ||
        !readInt(parser, QStringLiteral("sync-bytes"), 0, &options.syncBytes, error) ||
        !readInt(parser, QStringLiteral("answer-delay"), 0, &options.answerDelayMs, error) ||
        !readInt(parser, QStringLiteral("piece-bytes"), 0, &options.pieceBytes, error) ||
        !readInt(parser, QStringLiteral("piece-ms"), 0, &options.pieceMs, error) ||
        !readInt(parser, QStringLiteral("count-offset"), -255, &options.countOffset, error) ||
        !readInt(parser, QStringLiteral("repeat-answer"), 0, &options.repeatEvery, error) ||
        !readInt(parser, QStringLiteral("bad-record"), 0, &options.badRecordEvery, error) ||
        !readInt(parser, QStringLiteral("journal"), 0, &options.journalDocuments, error) ||
        !readInt(parser, QStringLiteral("journal-seed"), 0, &options.journalSeed, error))
        return std::nullopt;
    // readInt knows only lower limits, so the upper ones follow here: "--variant 3" gets through
    // the chain above and is stopped at this point.
    if (options.variant > 2) {
        *error = QStringLiteral("--variant must be 0, 1 or 2");
        return std::nullopt;
    }
    // TCP port numbers have sixteen bits, which makes 65535 the largest.
    if (options.port > 65535) {
        *error = QStringLiteral("--port must be at most 65535");
        return std::nullopt;
    }
    if (options.demo && options.lanAddress.isEmpty())
        options.lanAddress = QStringLiteral("127.0.0.1");
    // Both options together are accepted. main then loads the file, and --demo adds only the
    // default address.
    if (!options.demo && options.statePath.isEmpty()) {
        *error = QStringLiteral("--state FILE or --demo is needed");
        return std::nullopt;
    }
    if (options.lanAddress.isEmpty() && options.ptyLink.isEmpty()) {
        *error = QStringLiteral("nothing to listen on: give --lan ADDRESS and/or --pty PATH");
        return std::nullopt;
    }
    return options;
}
