#include "link/AnswerFraming.h"

#include <gtest/gtest.h>

namespace {

const FastWaits kWaits{.answerStartMs = 400, .resendStartMs = 300, .pieceMs = 100, .graceMs = 5, .tabSilenceMs = 30};

// A text-packet answer whose count byte tells the truth (or `count` when given).
QByteArray packet(const QByteArray& fields, int count = -1) {
    const QByteArray body = QByteArray("\x05\x11\x00\x01\x00", 5) + fields;
    return char(count >= 0 ? count : int(body.size())) + body;
}

struct Step {
    qint64 atMs;
    QByteArray arrived;
    int silenceMs; // what the framing allows after this step
};

struct Case {
    const char* name;
    AnswerFraming::Kind kind;
    QList<Step> steps;
};

using enum AnswerFraming::Kind;

// The silence the framing allows as an answer arrives: 0 once whole, the grace or the short silence where an end
// is likely, the normal silences while something is still on its way.
TEST(AnswerFraming, SilenceAllowedAsTheAnswerArrives) {
    const QByteArray whole = packet("0\tКР1\t\t5\t");
    const QByteArray frame = "\x01"
                             "0030 00??0\tK1\t\x04"
                             "0000";
    const Case cases[] = {
        {"nothing yet", TextPacket, {{0, {}, 400}}},
        {"packet whole by its count", TextPacket, {{0, {}, 400}, {3, whole, 5}}},
        {"packet in pieces", TextPacket, {{2, whole.left(9), 100}, {4, whole.mid(9, 3), 100}, {6, whole.mid(12), 5}}},
        {"stray bytes contradict the count", TextPacket, {{2, whole, 5}, {4, "x", 100}, {5, "y\t", 30}}},
        {"count too large", TextPacket, {{2, packet("0\t5\t", 12), 100}}},
        {"count too small", TextPacket, {{2, packet("0\t5\t7\t", 8), 30}}},
        {"count too small, cut mid-field", TextPacket, {{2, packet("0\t5\t7", 8), 100}}},
        {"count 0xFF", TextPacket, {{2, packet("0\t5", 0xFF), 100}, {3, "\t", 30}}},
        {"counted bytes not ending in a TAB", TextPacket, {{2, packet("0\t5", 8), 100}}},
        {"count too short for a header and a field", TextPacket, {{2, packet("0\t", 3), 30}}},
        {"count of nine (a TAB)", TextPacket, {{2, packet("0\t7\t"), 5}}},
        // A register that takes its time between bytes gets twice its longest gap, at most the normal silence.
        {"one byte every 50 ms",
         TextPacket,
         {{250, whole.left(1), 100}, {300, whole.mid(1, 1), 100}, {350, whole.mid(2), 100}}},
        {"0xFF in pieces 20 ms apart", TextPacket, {{10, packet("0\t", 0xFF), 30}, {30, "5\t", 40}}},
        {"late first byte is no gap", TextPacket, {{250, whole.left(4), 100}, {251, whole.mid(4), 5}}},
        {"frame up to its 0x04, then the trailer", Frame, {{1, frame, 100}, {2, "CDEF", 100}, {3, "\x03", 0}}},
        {"frame whole at once", Frame, {{1, frame + "ABCD\x03", 0}}},
        {"0x03 before the 0x04 is a data byte",
         Frame,
         {{1,
           "\x01\x03"
           "0\t",
           100}}},
        {"frame without its 0x03", Frame, {{1, frame + "ABCD", 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerFraming framing(c.kind, kWaits.answerStartMs, kWaits);
        QByteArray pending;
        for (const Step& step : c.steps) {
            pending += step.arrived;
            EXPECT_EQ(framing.silenceAllowedMs(pending, step.atMs), step.silenceMs) << "at " << step.atMs << " ms";
        }
    }
}

TEST(AnswerFraming, WaitAfterTheResendStartsWithItsOwnSilence) {
    AnswerFraming framing(AnswerFraming::Kind::TextPacket, kWaits.resendStartMs, kWaits);
    EXPECT_EQ(framing.rule()(QByteArray(), 0), 300);
}

} // namespace
