#pragma once

#include <QByteArray>
#include <QString>

class OperationContext;
struct LinkState;

// Every byte the PC sends to a register: short and long frames, text packets, session packets.
namespace FrameCodec {

// Limits of the length fields: LEN of a short frame is one byte (n + 36), the text packet's count byte
// covers command text, TAB and data.
constexpr int kMaxShortFrameData = 219;
constexpr int kMaxTextPacketBody = 250;
constexpr int kMaxLongFrameData = 0xFFFF - 42;

// A built request, or the reason it cannot be built (then nothing is sent and FrameSeq is unchanged).
struct Request {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A 16-bit value as four bytes 0x30 + nibble, most significant first.
QByteArray Nibbles(quint16 value);
// The command number's four nibble bytes; the register's answer carries them and the error rule looks for them.
QByteArray CommandNibbles(const QString& command);

// Advances FrameSeq (0x20..0x54, wrapping) and returns the value the new frame carries.
int NextFrameSeq(LinkState& state);

Request BuildShortFrame(OperationContext& ctx, const QString& command, const QString& data);
Request BuildFrame(OperationContext& ctx, const QString& command, const QString& data);
// Short frame in variant 0, long frame in variants 1 and 2.
Request BuildRequest(OperationContext& ctx, const QString& command, const QString& data);
// LAN request of variants 0 and 1; carries no sequence number.
Request BuildTextPacket(const QString& command, const QString& data);

QByteArray SessionOpen();
QByteArray SessionClose();

} // namespace FrameCodec
