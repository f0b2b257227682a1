/*
 * Compares received bytes with the request they should answer and returns the reason for the first
 * mismatch found. The two frame checks test the shape of the bytes first, then leave the sequence
 * byte and command to seqAndCommand. A text packet is judged by its header alone, without the
 * request. No state is kept between calls.
 */
#include "AnswerCheck.h"

namespace AnswerCheck {

namespace {

// The length is spelled out because the header holds zero bytes: read as a C string it would end
// after 05 11.
const QByteArray kPacketHeader("\x05\x11\x00\x01\x00", 5);

QString seqAndCommand(const QByteArray& answer, qsizetype seqAt, const QByteArray& request, qsizetype requestSeqAt,
                      int commandBytes) {
    // Tested first so that at() below stays in range: a long frame needs 5 + 1 + 4 = 10 bytes.
    if (answer.size() < seqAt + 1 + commandBytes || request.size() < requestSeqAt + 1 + commandBytes) {
        return QStringLiteral("кадр ответа короче заголовка");
    }
    if (answer.at(seqAt) != request.at(requestSeqAt)) {
        return QStringLiteral("номер кадра ответа %1 вместо %2")
            .arg(uchar(answer.at(seqAt)), 2, 16, QLatin1Char('0'))
            .arg(uchar(request.at(requestSeqAt)), 2, 16, QLatin1Char('0'));
    }
    if (answer.mid(seqAt + 1, commandBytes) != request.mid(requestSeqAt + 1, commandBytes)) {
        return QStringLiteral("ответ на другую команду");
    }
    return {};
}

} // namespace

QString serialFrame(const QByteArray& answer, const QByteArray& request, bool longFrame) {
    qsizetype start = 0;
    while (start < answer.size() && answer.at(start) == '\x16') {
        ++start;
    }
    if (start >= answer.size() || answer.at(start) != '\x01') {
        return QStringLiteral("ответ не начинается с начала кадра");
    }
    const QByteArray frame = answer.mid(start);
    if (frame.indexOf('\x01', 1) >= 0) {
        return QStringLiteral("в ответе начало второго кадра");
    }
    if (!frame.contains('\x04')) {
        return QStringLiteral("кадр ответа без конца данных");
    }
    // The offsets skip 0x01 and the length, four bytes in a long frame and one in a short frame.
    return longFrame ? seqAndCommand(frame, 5, request, 5, 4) : seqAndCommand(frame, 2, request, 2, 1);
}

QString lanFrame(const QByteArray& collected, const QByteArray& request) {
    if (collected.isEmpty() || collected.at(0) != '\x01') {
        return QStringLiteral("ответ не начинается с начала кадра");
    }
    if (collected.indexOf('\x01', 1) >= 0) {
        return QStringLiteral("в ответе начало второго кадра");
    }
    return seqAndCommand(collected, 5, request, 5, 4);
}

QString textPacket(const QByteArray& collected) {
    // Byte 0 is the count, so the header fills bytes 1 to 5 and the search for a second one starts
    // at 6.
    if (collected.size() < 1 + kPacketHeader.size() || collected.mid(1, kPacketHeader.size()) != kPacketHeader) {
        return QStringLiteral("заголовок пакета ответа не на своём месте");
    }
    if (collected.indexOf(kPacketHeader, 1 + kPacketHeader.size()) >= 0) {
        return QStringLiteral("в ответе второй пакет");
    }
    return {};
}

} // namespace AnswerCheck
