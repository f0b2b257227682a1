#pragma once

#include "SimRequest.h"

#include <QByteArray>

#include <optional>

// Cuts the bytes the PC sends into requests, the register's way round: frames (short or long,
// told apart by their length and checksum), text packets and session packets (LAN only).
// Bytes that cannot start a request come out as one Unknown request.
class RequestReader {
public:
    explicit RequestReader(SimTransport transport) : m_transport(transport) {}

    void feed(const QByteArray& bytes) { m_buffer.append(bytes); }
    // The next complete request, or nothing until more bytes arrive.
    std::optional<SimRequest> next();
    // Whatever is buffered as one Unknown request (for a stream that went quiet mid-request).
    std::optional<SimRequest> takeIncomplete();
    bool hasPending() const { return !m_buffer.isEmpty(); }

    // Parses exactly one frame; empty when the bytes are not a whole, well-summed frame of that kind.
    static std::optional<SimRequest> parseFrame(const QByteArray& bytes, RequestKind kind);

private:
    enum class Probe { Match, NeedMore, NoMatch };
    Probe probeFrame(RequestKind kind, SimRequest* request) const;
    Probe probeText(SimRequest* request) const;
    Probe probeSession(SimRequest* request) const;
    SimRequest takeUnknown(qsizetype length);

    SimTransport m_transport;
    QByteArray m_buffer;
};
