/*
 * Splits a request's text into fields, names request kinds for output, and converts sixteen-bit
 * values to and from their four-byte wire form.
 */
#include "SimRequest.h"

#include "common/Win1251.h"

QStringList SimRequest::fields() const {
    QStringList result = Win1251::decode(data).split(QLatin1Char('\t'));
    // "A", TAB, "B", TAB splits into A, B and an empty rest, which is dropped. Only one is
    // removed, so an empty field closed by its own TAB stays; empty data gives no fields.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QString requestKindName(RequestKind kind) {
    switch (kind) {
    case RequestKind::Short:
        return QStringLiteral("short");
    case RequestKind::Long:
        return QStringLiteral("long");
    case RequestKind::Text:
        return QStringLiteral("text");
    case RequestKind::SessionOpen:
        return QStringLiteral("session-open");
    case RequestKind::SessionClose:
        return QStringLiteral("session-close");
    case RequestKind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

namespace Nibbles {

QByteArray encode(quint16 value) {
    QByteArray bytes(4, '\0');
    // The shifts run 12, 8, 4, 0: 0x1234 becomes the bytes 0x31 0x32 0x33 0x34.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(0x30 + ((value >> (12 - 4 * i)) & 0x0F));
    return bytes;
}

std::optional<quint16> decode(const QByteArray& bytes) {
    if (bytes.size() != 4)
        return std::nullopt;
    quint16 value = 0;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x30 || b > 0x3F)
            return std::nullopt;
        value = quint16((value << 4) | (b - 0x30));
    }
    return value;
}

} // namespace Nibbles

// The range must lie within `bytes`; an empty range gives 0.
quint16 byteSum(const QByteArray& bytes, qsizetype from, qsizetype to) {
    quint32 sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += static_cast<unsigned char>(bytes.at(i));
    return quint16(sum & 0xFFFF);
}
