#pragma once

#include "ConnectionState.h"
#include "LinkSettings.h"
#include "LinkState.h"

#include <QString>

#include <memory>

class Transport;

// Where a register operation stands; the window enables its commands from it.
enum class OperationPhase {
    Connecting,
    Reading,
    Writing,
    Closing,
};

// Everything a register operation needs from outside: link settings, logs, status texts, messages, the clock.
// The window, the command-line tool and the tests each provide their own.
class OperationContext {
public:
    virtual ~OperationContext() = default;

    // Read afresh at every open, send and close.
    virtual LinkSettings linkSettings() = 0;
    virtual LinkState& linkState() = 0;

    virtual void logLine(const QString& text) = 0;        // exchange log (Memo1)
    virtual void traceLine(const QString& text) = 0;      // link trace (RichEdit1)
    virtual void journalLogLine(const QString& text) = 0; // journal trace (Memo2)

    virtual void setCounterText(const QString& text) = 0; // Label2 on the article tab
    // `title` is RegisterTitle for Connected (the identity as read) and empty otherwise.
    virtual void reportConnection(ConnectionState state, const QString& title) = 0;
    virtual void setPhase(OperationPhase phase) { (void)phase; }

    // A message box of the operation; returns once the user has closed it (at once when cancelled).
    virtual void notify(const QString& caption, const QString& text) = 0;
    // The same for a failure the user has to mend (no link, no answer): the window shows it as an error.
    virtual void notifyError(const QString& caption, const QString& text) { notify(caption, text); }

    // Fixed waits of the protocol go through here so that tests may count them.
    virtual void sleepMs(int ms) = 0;

    // Set when the program is closing: the operation ends as soon as it can, whatever "Стоп" says. Operations
    // cannot clear it (unlike StopRequested, which each long loop resets).
    virtual bool cancelled() const { return false; }
    // "Стоп" was pressed, or the program is closing.
    bool stopRequested() { return linkState().stopped() || cancelled(); }

    // The byte pipe to the register: a serial port, or TCP port 5999 when `lan`. Tests return a scripted one.
    virtual std::unique_ptr<Transport> createTransport(bool lan);
};
