#pragma once

#include <QByteArray>
#include <QString>

// Whether the bytes a receive gathered are the answer to the request in hand. A register that answers late, a
// network that delivers an answer twice or in pieces leave bytes of an earlier answer, or half of one, where the
// exchange takes the next answer from; such bytes are no answer. Each check returns why not, empty when they are.
namespace AnswerCheck {

// A frame answer on a serial link: the bytes up to the 0x03 (0x16 bytes may come first). Its sequence byte and
// command must be the request's, and it must hold the 0x04 that ends its data.
QString serialFrame(const QByteArray& answer, const QByteArray& request, bool longFrame);
// A frame answer on LAN (variant 2) as collected: the frame from its 0x01 up to the 0x04 and the TAB-ended
// pieces after it.
QString lanFrame(const QByteArray& collected, const QByteArray& request);
// A text-packet answer (LAN, variants 0 and 1) as collected: the count byte, the packet header 05 11 00 01 00,
// the TAB-ended fields, and nothing of another packet.
QString textPacket(const QByteArray& collected);

} // namespace AnswerCheck
