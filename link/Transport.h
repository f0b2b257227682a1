#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// One receive: the bytes before the terminator, and whether the terminator came at all.
// A receive that timed out returns no bytes (what did arrive stays buffered for the next receive);
// `terminated` tells a terminator with nothing before it from silence.
struct Received {
    QByteArray bytes;
    bool terminated = false;

    bool timedOut() const { return !terminated; }
};

// How long a silence may last before a wait for an answer ends, given the bytes received and not yet taken and
// the milliseconds since the wait began; 0 when those bytes are a whole answer.
using SilenceRule = std::function<int(const QByteArray& pending, qint64 elapsedMs)>;

// The byte pipe to a register: a serial port or a TCP socket. Tests replace it with a scripted one.
// All calls block; the link runs on a worker thread without an event loop.
class Transport {
public:
    virtual ~Transport() = default;

    // Serial: the port name (COM3, ttyUSB0 or a device path). LAN: the IP address (port 5999).
    virtual bool open(const QString& target) = 0;
    // Serial only: baud rate, 8 data bits, no parity, one stop bit, no flow control.
    virtual bool configure(qint32 baudRate) = 0;
    virtual bool isOpen() const = 0;
    virtual bool send(const QByteArray& bytes) = 0;
    // Waits until `terminator` arrives; the time-out counts silence and restarts with every byte.
    virtual Received receive(char terminator, int timeoutMs) = 0;
    // Waits until the rule finds the bytes received a whole answer or a silence as long as it allows has passed;
    // takes nothing: the receives that follow read the answer.
    virtual void waitForAnswer(const SilenceRule& silenceAllowed) = 0;
    // Throws away everything received and not yet taken.
    virtual void purge() = 0;
    virtual void close() = 0;

    // The last failure (code 0 when the last call succeeded); a receive that timed out counts as one.
    virtual int errorCode() const = 0;
    virtual QString errorText() const = 0;
    // Set when an open failed because the port or host does not exist.
    virtual bool notFound() const { return false; }
};
