#pragma once

#include "LinkSettings.h"
#include "LinkState.h"

#include <QString>

#include <memory>

class Transport;

// Colours of the brand label Label3; its caption and colour carry the connection state.
enum class BrandColor {
    Initial, // "Korvalt" in its design green
    Grey,    // "Подключение..." RGB 80 80 80
    Green,   // identity number, RGB 00 80 00
    Red,     // "Нет подключения", RGB FF 00 00
};

// Everything a register operation needs from outside: link settings, logs, labels, messages, the clock.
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
    virtual void setBrand(const QString& caption, BrandColor color) = 0;
    virtual QString brandCaption() = 0;
    // The label's colour, kept when a failed open sets the caption back to "Korvalt".
    virtual BrandColor brandColor() { return BrandColor::Initial; }

    // A message box of the operation; returns once the user has closed it.
    virtual void notify(const QString& caption, const QString& text) = 0;

    // Fixed waits of the protocol go through here so that tests may count them.
    virtual void sleepMs(int ms) = 0;

    // The byte pipe to the register: a serial port, or TCP port 5999 when `lan`. Tests return a scripted one.
    virtual std::unique_ptr<Transport> createTransport(bool lan);
};
