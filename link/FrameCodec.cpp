/*
 * Builds requests as bytes and returns either these or an error text. Each builder checks the
 * command number and the encoded size first, and only then takes a sequence number, so a refused
 * request leaves the link state untouched. Sizes are counted after the Windows-1251 encoding, as
 * the length fields count bytes. BuildRequest picks the frame form from the protocol variant; text
 * and session packets do not use the link state.
 */
#include "FrameCodec.h"

#include "OperationContext.h"
#include "common/Win1251.h"

namespace FrameCodec {

namespace {

constexpr char kStart = 0x01;
constexpr char kDataEnd = 0x05;
constexpr char kEnd = 0x03;

// Command numbers are decimal text; anything else, or a number the format cannot carry, is refused.
bool parseCommand(const QString& command, int maxValue, int* value, QString* error) {
    // toLongLong() alone would accept a sign or surrounding spaces, so each character is checked.
    // Digits too many for 64 bits clear `ok` in the conversion.
    bool ok = !command.isEmpty();
    for (QChar c : command) {
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    const qlonglong v = ok ? command.toLongLong(&ok) : -1;
    if (!ok || v > maxValue) {
        *error = QStringLiteral("неверный номер команды «%1»").arg(command);
        return false;
    }
    *value = int(v);
    return true;
}

QString tooLong(const QString& command, qsizetype size, int limit) {
    return QStringLiteral("данные команды %1 (%2 байт) длиннее допустимых %3 байт").arg(command).arg(size).arg(limit);
}

// Checksum of the bytes from the first LEN byte through the 0x05. The field holds 16 bits;
// a longer sum keeps its low 16 bits.
quint16 checksum(const QByteArray& frame, qsizetype from, qsizetype through) {
    quint32 sum = 0;
    for (qsizetype i = from; i <= through; ++i) {
        sum += static_cast<unsigned char>(frame[i]);
    }
    // For example, a sum of 0x12345 is sent as 0x2345.
    return quint16(sum & 0xFFFF);
}

} // namespace

QByteArray Nibbles(quint16 value) {
    QByteArray out(4, '0');
    for (int i = 0; i < 4; ++i) {
        // 0x1A2F becomes 0x31 0x3A 0x32 0x3F, which reads "1:2?": digits above 9 continue after
        // '9' in ASCII and are not hex letters.
        out[i] = char(0x30 + ((value >> (12 - 4 * i)) & 0x0F));
    }
    return out;
}

QByteArray CommandNibbles(const QString& command) {
    // Does no validation: text that is not a number converts to 0 and gives "0000". Command "18"
    // is 0x0012 and gives "0012".
    return Nibbles(quint16(command.toLongLong() & 0xFFFF));
}

int NextFrameSeq(LinkState& state) {
    int seq = state.frameSeq + 1;
    // After 0x54 comes 0x20 again. A stored value below 0x1F, such as 0, also starts at 0x20.
    if (seq >= 0x55 || seq < 0x20) {
        seq = 0x20;
    }
    state.frameSeq = seq;
    return seq;
}

Request BuildShortFrame(OperationContext& ctx, const QString& command, const QString& data) {
    Request r;
    int cmd = 0;
    if (!parseCommand(command, 0xFF, &cmd, &r.error)) {
        return r;
    }
    const QByteArray payload = Win1251::encode(data);
    if (payload.size() > kMaxShortFrameData) {
        r.error = tooLong(command, payload.size(), kMaxShortFrameData);
        return r;
    }
    const char cmdByte = char(cmd);
    ctx.traceLine(QStringLiteral("Load Comanda=") + Win1251::decodeByte(uchar(cmdByte)));
    ctx.traceLine(QStringLiteral("Load str=") + Win1251::decodeByte(uchar(cmdByte)) + data);

    QByteArray frame;
    frame.reserve(payload.size() + 10);
    frame.append(kStart);
    frame.append(char(0)); // LEN, written below
    frame.append(char(NextFrameSeq(ctx.linkState())));
    frame.append(cmdByte);
    frame.append(payload);
    frame.append(kDataEnd);
    // Adds the four checksum bytes and the end byte still to come. With 3 data bytes the frame
    // holds 8 here, so LEN is 8 + 5 + 26 = 39; the longest data, 219 bytes, gives exactly 255. It
    // must be set before the checksum, which covers it.
    frame[1] = char(frame.size() + 4 + 1 + 26); // whole frame length + 26
    frame.append(Nibbles(checksum(frame, 1, frame.size() - 1)));
    frame.append(kEnd);
    r.bytes = frame;
    return r;
}

Request BuildFrame(OperationContext& ctx, const QString& command, const QString& data) {
    Request r;
    int cmd = 0;
    if (!parseCommand(command, 0xFFFF, &cmd, &r.error)) {
        return r;
    }
    const QByteArray payload = Win1251::encode(data);
    if (payload.size() > kMaxLongFrameData) {
        r.error = tooLong(command, payload.size(), kMaxLongFrameData);
        return r;
    }
    QByteArray frame;
    frame.reserve(payload.size() + 16);
    frame.append(kStart);
    // The other parts take 16 bytes, and 16 + 26 = 42. Three data bytes give 45, or 0x002D, sent
    // as "002=".
    frame.append(Nibbles(quint16(payload.size() + 42)));
    frame.append(char(NextFrameSeq(ctx.linkState())));
    frame.append(Nibbles(quint16(cmd)));
    frame.append(payload);
    frame.append(kDataEnd);
    frame.append(Nibbles(checksum(frame, 1, frame.size() - 1)));
    frame.append(kEnd);
    ctx.logLine(QStringLiteral("На отправку"));
    ctx.logLine(Win1251::decode(frame));
    r.bytes = frame;
    return r;
}

Request BuildRequest(OperationContext& ctx, const QString& command, const QString& data) {
    // Any variant other than 0 gets the long frame.
    if (ctx.linkState().protocolVariant == 0) {
        return BuildShortFrame(ctx, command, data);
    }
    return BuildFrame(ctx, command, data);
}

Request BuildTextPacket(const QString& command, const QString& data) {
    Request r;
    int cmd = 0;
    if (!parseCommand(command, 0x7FFFFFFF, &cmd, &r.error)) {
        return r;
    }
    // The command goes out as typed, so leading zeros are kept.
    QByteArray body = command.toLatin1();
    body.append('\t');
    body.append(Win1251::encode(data));
    if (body.size() > kMaxTextPacketBody) {
        // The message speaks of data alone, so command and TAB are taken off both figures: for
        // command "18" the limit is 247.
        r.error = tooLong(command, body.size() - command.size() - 1, kMaxTextPacketBody - int(command.size()) - 1);
        return r;
    }
    static const char header[] = {0x05, 0x11, 0x00, 0x01, 0x00};
    // Counts the header and body but not itself: "18", TAB and one data byte give 5 + 4 = 9. The
    // largest body gives 255.
    r.bytes.append(char(sizeof header + body.size()));
    r.bytes.append(header, sizeof header);
    r.bytes.append(body);
    return r;
}

QByteArray SessionOpen() {
    // The explicit size is needed because the packet contains zero bytes, where a plain C string
    // would end.
    return QByteArray("\x05\x05\x01\x00\x01\x00", 6);
}

QByteArray SessionClose() {
    return QByteArray("\x05\x05\x02\x00\x01\x00", 6);
}

} // namespace FrameCodec
