#pragma once

#include "LinkSettings.h"

#include <QList>
#include <QString>

// One look for a register behind a port or an address, as "проверить РРО" does it, without a window and
// without the register table: which identity answers, and in which protocol variant.
namespace RegisterProbe {

struct Answer {
    bool linkOpened = false; // the port or the address could be opened
    bool answered = false;   // the register answered the identification
    QString identity;        // its factory number (field 1 of the answer)
    int variant = 0;         // the protocol variant the open settled on

    bool found() const { return answered && !identity.isEmpty(); }
};

// Runs the identification over `settings`; the exchange log is appended to `logFile` when one is given.
Answer identify(const LinkSettings& settings, const QString& logFile = QString());

// The serial speeds tried, fastest first.
const QList<int>& speeds();
// The identification on a serial port at each speed until a register answers; `speed` gets the one it answered
// at. A port that does not open ends the search (no speed changes that).
Answer identifyOnPort(const QString& port, bool fast, const QString& logFile, QString* speed);

enum class TcpReach { Accepted, Refused, NoRoute, TimedOut, Other };
// Whether `address` accepts a TCP connection on port 5999 within `timeoutMs`; `detail` gets the system's text.
TcpReach reachTcp(const QString& address, int timeoutMs, QString* detail = nullptr);

} // namespace RegisterProbe
