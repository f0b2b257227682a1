#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

enum class SimTransport { Lan, Serial };

enum class RequestKind { Short, Long, Text, SessionOpen, SessionClose, Unknown };

// One request as the register received it.
struct SimRequest {
    RequestKind kind = RequestKind::Unknown;
    int seq = -1;     // frames only
    int command = -1; // -1 for session packets and unreadable bytes
    QByteArray data;  // the data text as sent (Windows-1251), TAB-ended fields
    QByteArray raw;   // every byte of the request

    bool isFrame() const { return kind == RequestKind::Short || kind == RequestKind::Long; }
    // The data split at TAB, decoded; the empty rest after the last TAB is no field.
    QStringList fields() const;
};

QString requestKindName(RequestKind kind);

// The five bytes after the count byte of a text packet, in requests and answers alike.
inline const QByteArray kTextPacketMarker("\x05\x11\x00\x01\x00", 5);

// The frames' check sum: the bytes from..to (exclusive) added up, kept to sixteen bits.
quint16 byteSum(const QByteArray& bytes, qsizetype from, qsizetype to);

// Sixteen-bit values on the wire: four bytes, most significant nibble first, each nibble + 0x30.
namespace Nibbles {
QByteArray encode(quint16 value);
// Empty when the four bytes are not all in 0x30..0x3F.
std::optional<quint16> decode(const QByteArray& bytes);
} // namespace Nibbles
