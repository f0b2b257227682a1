// Whether received bytes are the answer to the request in hand: sequence byte and command of a frame, the packet
// header of a text packet, and nothing of a second answer.
#include "link/AnswerCheck.h"

#include <gtest/gtest.h>

namespace {

// The blanks are there for the reader only and are removed before decoding.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Long frame of command 255 (nibbles 30 30 3F 3F) with sequence 0x21, short frame with sequence 0x21.
const QByteArray kLongRequest = hex("01 30 30 33 35 21 30 30 3F 3F 49 44 09 09 09 05 30 34 3F 3C 03");
// Carries the same data as the long request, but the header differs: the sequence byte 0x21 is at
// index 2 and the command is the single byte FF after it. In the long frame the sequence byte is
// at index 5 and four command nibbles follow.
const QByteArray kShortRequest = hex("01 2F 21 FF 49 44 09 09 09 05 30 34 38 34 03");

// The checks return the reason for a refusal, so an empty string means that the answer was
// accepted.
TEST(AnswerCheck, Frames) {
    struct Case {
        const char* name;
        QByteArray answer;
        bool lan;
        bool longFrame;
        bool ok;
    };
    const QByteArray answerData = QByteArray("0\tКР1\t");
    // The ten header bytes equal those of kLongRequest, so sequence and command both match. The
    // refused variants below change one of them or spoil the frame around them.
    const QByteArray longAnswer = hex("01 30 30 33 35 21 30 30 3F 3F") + answerData;
    const Case cases[] = {
        {"serial long, its own",
         longAnswer + "\x04"
                      "0000",
         false, true, true},
        {"serial long after sync bytes",
         "\x16\x16" + longAnswer +
             "\x04"
             "0000",
         false, true, true},
        {"serial long, earlier sequence", hex("01 30 30 33 35 20 30 30 3F 3F") + answerData + "\x04", false, true,
         false},
        {"serial long, another command", hex("01 30 30 33 35 21 30 30 33 3E") + answerData + "\x04", false, true,
         false},
        {"serial long without its end", longAnswer, false, true, false},
        {"serial long, two frames",
         longAnswer +
             "\x04"
             "0000\x03" +
             longAnswer + "\x04",
         false, true, false},
        {"serial short, its own", hex("01 2F 21 FF") + answerData + "\x04", false, false, true},
        {"serial short, earlier sequence", hex("01 2F 20 FF") + answerData + "\x04", false, false, false},
        {"serial, bytes before the frame", "0\t" + longAnswer + "\x04", false, true, false},
        {"LAN long, its own", longAnswer + "\t", true, true, true},
        {"LAN long, earlier sequence", hex("01 30 30 33 35 20 30 30 3F 3F") + answerData + "\t", true, true, false},
        {"LAN long, a second frame in the pieces", longAnswer + "\t0000\x03" + longAnswer, true, true, false},
        {"LAN, no frame start", answerData, true, true, false},
    };
    for (const Case& c : cases) {
        // A LAN answer is compared with the long request in every case, so longFrame only counts
        // for the serial rows.
        const QString why =
            c.lan ? AnswerCheck::lanFrame(c.answer, kLongRequest)
                  : AnswerCheck::serialFrame(c.answer, c.longFrame ? kLongRequest : kShortRequest, c.longFrame);
        EXPECT_EQ(why.isEmpty(), c.ok) << c.name << ": " << why.toStdString();
    }
}

// A text packet has no sequence byte to compare. What identifies it is the five header bytes right
// after the count byte: they must be in that place, and a second set of them means a second
// answer.
TEST(AnswerCheck, TextPackets) {
    const QByteArray header = hex("05 11 00 01 00");
    const QByteArray own = "\x0A" + header + "0\tКР1\t";
    EXPECT_TRUE(AnswerCheck::textPacket(own).isEmpty());
    EXPECT_TRUE(AnswerCheck::textPacket("\xFF" + header + "0\t").isEmpty()) << "a count of 0xFF is no fault";
    EXPECT_FALSE(AnswerCheck::textPacket("\t" + own).isEmpty()) << "shifted by one byte";
    // Dropping three bytes removes the count and the first two header bytes, so the remainder
    // starts in the middle of the header.
    EXPECT_FALSE(AnswerCheck::textPacket(own.mid(3)).isEmpty()) << "the tail of an answer";
    EXPECT_FALSE(AnswerCheck::textPacket(own + own).isEmpty()) << "an answer and a copy";
    EXPECT_FALSE(AnswerCheck::textPacket("0\t").isEmpty());
}

} // namespace
