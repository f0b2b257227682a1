// ravikpro-sim: plays a Korvalt Ravik register for the tests and for users without hardware.
#include "JournalGenerator.h"
#include "LanServer.h"
#include "PtyPort.h"
#include "RegisterSimulator.h"
#include "SimOptions.h"
#include "SimState.h"

#include "common/Formats.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// End 1 is written by the signal handler and end 0 is watched by the event loop. It is global
// because a signal handler receives no context of its own.
int signalPipe[2] = {-1, -1};

// Does nothing but write(), which is allowed inside a signal handler; Qt calls are not, so
// quitting is left to the notifier in the event loop.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop through a pipe, so the state is dumped on the way out.
bool installSignalHandlers(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // The handlers are installed after the socket pair and the notifier exist, so a signal finds
    // both ready. SA_RESTART lets many interrupted system calls resume instead of failing with
    // EINTR.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// Returns the exit code so that main can report and leave in one statement.
int fail(const QString& message) {
    std::fprintf(stderr, "ravikpro-sim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString error;
    const auto options = SimOptions::parse(app.arguments(), &error);
    if (!options) {
        // Help arrives as an empty result just like an error, so the arguments are looked at again
        // to print it on stdout with exit code 0.
        if (app.arguments().contains(QStringLiteral("--help")) || app.arguments().contains(QStringLiteral("-h"))) {
            std::fputs(qPrintable(error), stdout);
            return 0;
        }
        return fail(error);
    }
    std::optional<SimState> state =
        options->statePath.isEmpty() ? SimState::demo() : SimState::load(options->statePath, &error);
    if (!state)
        return fail(QStringLiteral("cannot read the state %1: %2").arg(options->statePath, error));
    JournalGenerator::Options journal{0, 0, quint32(options->journalSeed), {}};
    journal.gap = options->journalGap;
    journal.zOffByKopeck = options->journalZOff;
    journal.longShift = options->journalLongShift;
    if (options->statePath.isEmpty()) {
        journal.days = 30; // a month of the shop's journal
        JournalGenerator::generate(*state, journal);
    }
    if (options->journalDocuments > 0) {
        // `journal` may still hold the 30 days of the demo month, so days is reset before a
        // document count is set. --journal-start applies only to this run.
        journal.days = 0;
        journal.documents = options->journalDocuments;
        journal.start = Formats::parseDate(options->journalStart).value_or(QDate());
        JournalGenerator::generate(*state, journal);
    }

    // The state is moved from here on; the dump at the end therefore reads simulator.state().
    RegisterSimulator simulator(*options, std::move(*state));
    if (!simulator.openRequestLog(&error))
        return fail(QStringLiteral("cannot open the request log: %1").arg(error));
    if (!installSignalHandlers(app))
        return fail(QStringLiteral("cannot install the signal handlers"));

    LanServer lan(simulator);
    PtyPort pty(simulator);
    if (!options->lanAddress.isEmpty()) {
        if (!lan.listen(options->lanAddress, options->port, &error))
            return fail(error);
        std::printf("READY lan %s\n", qPrintable(lan.endpoint()));
        // Output to a pipe is buffered, so without the flush a program waiting for the READY line
        // might not see it.
        std::fflush(stdout);
    }
    if (!options->ptyLink.isEmpty()) {
        if (!pty.open(options->ptyLink, &error))
            return fail(error);
        std::printf("READY pty %s\n", qPrintable(pty.linkPath()));
        std::fflush(stdout);
    }

    // A signal that came earlier has left its byte in the socket pair, and the loop picks it up
    // once it runs.
    app.exec();

    // Reached only after the event loop ends; the failures above return without a dump.
    if (!options->dumpState.isEmpty() && !simulator.state().save(options->dumpState, &error))
        return fail(QStringLiteral("cannot write the state %1: %2").arg(options->dumpState, error));
    return 0;
}
