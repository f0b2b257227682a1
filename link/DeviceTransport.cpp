/*
 * Implements blocking send and receive over whatever QIODevice the derived class supplies.
 * Incoming bytes collect in m_pending, which outlives a single call: receive() cuts one answer out
 * of it, waitForAnswer() only lets it grow, and purge() empties it. Each of these calls clears the
 * last error first, so the error must be read before the next one.
 */
#include "DeviceTransport.h"

#include <QElapsedTimer>

namespace {
// A register takes a frame at once; this only bounds a write to a dead link.
constexpr int kWriteTimeoutMs = 3000;
// A peer that streams bytes without ever sending the terminator must not hold the link for ever.
constexpr qint64 kReceiveLimitMs = 30000;
constexpr qsizetype kPendingLimit = 1 << 20;
} // namespace

bool DeviceTransport::isOpen() const {
    return device() && device()->isOpen() && connected();
}

void DeviceTransport::clearError() {
    m_errorCode = 0;
    m_errorText.clear();
}

void DeviceTransport::setError(int code, const QString& text) {
    m_errorCode = code;
    m_errorText = text;
}

void DeviceTransport::readAvailable() {
    if (device() && device()->bytesAvailable() > 0) {
        m_pending.append(device()->readAll());
    }
}

bool DeviceTransport::send(const QByteArray& bytes) {
    clearError();
    if (!isOpen()) {
        takeDeviceError();
        return false;
    }
    qint64 written = 0;
    // write() may take only part of the bytes, so the rest is offered again.
    while (written < bytes.size()) {
        const qint64 n = device()->write(bytes.constData() + written, bytes.size() - written);
        if (n < 0) {
            takeDeviceError();
            return false;
        }
        written += n;
    }
    // write() only queues. The limit applies to each wait, not to the whole transfer.
    while (device()->bytesToWrite() > 0) {
        if (!device()->waitForBytesWritten(kWriteTimeoutMs)) {
            takeDeviceError();
            return false;
        }
    }
    return true;
}

// Returns the bytes before the terminator and drops the terminator. With "AB", 0x03, "CD" pending,
// it returns "AB" and keeps "CD" for the next call. On failure the result is unterminated and
// empty, and partial bytes stay pending.
Received DeviceTransport::receive(char terminator, int timeoutMs) {
    clearError();
    Received r;
    QElapsedTimer total;
    total.start();
    for (;;) {
        readAvailable();
        const qsizetype at = m_pending.indexOf(terminator);
        if (at >= 0) {
            r.bytes = m_pending.left(at);
            m_pending.remove(0, at + 1);
            r.terminated = true;
            return r;
        }
        if (total.elapsed() > kReceiveLimitMs || m_pending.size() > kPendingLimit) {
            setError(-1, QStringLiteral("receive limit exceeded"));
            return r;
        }
        // Each wait starts afresh, so the time-out measures silence, not the whole answer.
        if (!isOpen() || !device()->waitForReadyRead(timeoutMs)) {
            // Bytes may have arrived just as the wait failed; a complete answer wins over the
            // error.
            readAvailable();
            if (m_pending.indexOf(terminator) >= 0) {
                continue;
            }
            takeDeviceError();
            return r;
        }
    }
}

void DeviceTransport::waitForAnswer(const SilenceRule& silenceAllowed) {
    clearError();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        readAvailable();
        // The rule sees all pending bytes and the elapsed time. Zero or less ends the wait without
        // an error.
        const int silenceMs = silenceAllowed(m_pending, clock.elapsed());
        if (silenceMs <= 0) {
            return;
        }
        if (clock.elapsed() > kReceiveLimitMs || m_pending.size() > kPendingLimit) {
            setError(-1, QStringLiteral("receive limit exceeded"));
            return;
        }
        if (!isOpen() || !device()->waitForReadyRead(silenceMs)) {
            const qsizetype before = m_pending.size();
            readAvailable();
            if (m_pending.size() > before) {
                continue;
            }
            takeDeviceError();
            return;
        }
    }
}

void DeviceTransport::purge() {
    clearError();
    m_pending.clear();
    if (!isOpen()) {
        return;
    }
    // System buffers go first, then whatever Qt had already read is fetched and dropped.
    discardSystemBuffers();
    readAvailable();
    m_pending.clear();
}
