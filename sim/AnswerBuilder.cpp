#include "AnswerBuilder.h"

#include "common/Win1251.h"

namespace {

constexpr char kTab = '\t';

// A value must stay one field and must not hold a terminator the PC cuts at (TAB, 0x03, 0x04).
QByteArray fieldBytes(const QString& value) {
    QByteArray bytes = Win1251::encode(value);
    for (char& byte : bytes)
        if (static_cast<unsigned char>(byte) < 0x20)
            byte = ' ';
    return bytes;
}

QByteArray joinFields(const QList<QByteArray>& fields) {
    QByteArray data;
    for (const QByteArray& field : fields)
        data += field + kTab;
    return data;
}

} // namespace

namespace AnswerBuilder {

QByteArray dataPart(int variant, const CommandResult& result) {
    if (result.rawData)
        return *result.rawData;
    QList<QByteArray> fields;
    if (variant == 0) {
        if (result.ok) {
            fields.append(QByteArray(1, kSuccessLetter));
        } else {
            // The PC takes the seven characters that follow "F", TAB, one character and TAB.
            const QByteArray code = fieldBytes(result.errorCode).left(7).leftJustified(7, '0');
            return joinFields({QByteArray(1, kFailLetter), " ", code});
        }
    } else {
        if (result.ok) {
            fields.append("0");
        } else {
            const QByteArray code = fieldBytes(result.errorCode);
            return joinFields({code, {}, code});
        }
    }
    for (const QString& value : result.values)
        fields.append(fieldBytes(value));
    return joinFields(fields);
}

QByteArray frame(const SimRequest& request, const QByteArray& dataPart, bool ok) {
    const bool isLong = request.kind == RequestKind::Long;
    QByteArray body; // from the LEN bytes through the 0x04
    const quint16 command = quint16(request.command);
    const int length = (isLong ? 4 : 1) + 1 + (isLong ? 4 : 1) + int(dataPart.size()) + 1 + 0x20;
    if (isLong) {
        body += Nibbles::encode(quint16(qMin(length, 0xFFFF)));
        body += char(request.seq);
        body += Nibbles::encode(command);
    } else {
        body += char(qMin(length, 0xFF));
        body += char(request.seq);
        body += char(command & 0xFF);
    }
    body += dataPart;
    body += '\x04';
    body += Nibbles::encode(ok ? 0 : 1);
    const quint16 bcc = byteSum(body, 0, body.size());
    return '\x01' + body + Nibbles::encode(bcc) + '\x03';
}

QByteArray textPacket(const QByteArray& dataPart) {
    const QByteArray& marker = kTextPacketMarker;
    int count = int(marker.size() + dataPart.size());
    count = qMin(count, 0xFF);
    // The PC reads the header together with the result field up to the first TAB or 0x04.
    if (count == 0x09 || count == 0x04)
        count = 0x0A;
    return char(count) + marker + dataPart;
}

QByteArray greeting(int variant) {
    const QString version = variant == 1 ? QStringLiteral("v4.0.0.0") : QStringLiteral("v1.0.0.0");
    return textPacket(joinFields({"0", version.toLatin1()}));
}

QByteArray sessionCloseReply() {
    return textPacket(joinFields({"0"}));
}

} // namespace AnswerBuilder
