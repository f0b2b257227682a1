/*
 * Checks the bytes the simulated register sends, from the data part up to the whole packet or
 * frame. An answer is built in two steps: dataPart lays out the result for a variant, then
 * textPacket or frame wraps it for the transport. Recorded answers cover the whole path, and the
 * other tests take apart the frame, the data part, the session replies and the packet count.
 */
#include "support/GoldenAnswer.h"

#include "common/Win1251.h"
#include "sim/AnswerBuilder.h"
#include "sim/RegisterSimulator.h"

#include <gtest/gtest.h>

namespace {

// The golden answers are the bytes a register of that variant sends on that transport.
class GoldenAnswers : public ::testing::TestWithParam<GoldenAnswer> {};

TEST_P(GoldenAnswers, AreWhatTheSimulatorSends) {
    const GoldenAnswer golden = GetParam();
    SimRequest request;
    // Variants 0 and 1 use text packets on LAN. Everything else is framed: short frames for
    // variant 0 on serial, long ones for variants 1 and 2 on serial and for variant 2 on LAN.
    if (golden.lan && golden.variant < 2) {
        request.kind = RequestKind::Text;
    } else {
        request.kind = (!golden.lan && golden.variant == 0) ? RequestKind::Short : RequestKind::Long;
        request.seq = golden.seq;
    }
    request.command = golden.command;
    // Guards the choice above: if the simulator did not speak this format, comparing the bytes
    // would prove nothing.
    ASSERT_TRUE(
        RegisterSimulator::speaks(golden.variant, golden.lan ? SimTransport::Lan : SimTransport::Serial, request.kind));
    QStringList values;
    // Fields are numbered from 1 and read up to the first missing number, so a gap would cut the
    // list short.
    for (int n = 1; golden.fields.contains(n); ++n) {
        values << golden.fields.value(n);
    }
    const CommandResult result =
        golden.registerError.isEmpty() ? CommandResult::success(values) : CommandResult::error(golden.registerError);
    const QByteArray data = AnswerBuilder::dataPart(golden.variant, result);
    const QByteArray bytes = request.kind == RequestKind::Text ? AnswerBuilder::textPacket(data)
                                                               : AnswerBuilder::frame(request, data, result.ok);
    EXPECT_EQ(bytes, golden.bytes);
}

// Test names may hold only letters, digits and underscores, so the dashes in the golden names are
// replaced.
INSTANTIATE_TEST_SUITE_P(Answers, GoldenAnswers, ::testing::ValuesIn(GoldenAnswer::all()),
                         [](const auto& info) { return QString(info.param.name).replace(u'-', u'_').toStdString(); });

// Frames beyond the golden ones: header echo, LEN, trailer of nibble bytes and its checksum.
TEST(AnswerBuilder, FrameHeaderAndTrailer) {
    for (const RequestKind kind : {RequestKind::Short, RequestKind::Long}) {
        SimRequest request;
        request.kind = kind;
        request.command = 255;
        request.seq = 0x33;
        for (const bool ok : {true, false}) {
            const CommandResult result = ok ? CommandResult::success({"x"}) : CommandResult::error("-111002");
            // The variant is chosen to fit the frame kind: 0 goes with short frames and 2 with
            // long ones.
            const QByteArray data = AnswerBuilder::dataPart(kind == RequestKind::Short ? 0 : 2, result);
            const QByteArray frame = AnswerBuilder::frame(request, data, ok);
            const bool isLong = kind == RequestKind::Long;
            // A short header is the start byte, one LEN byte, the sequence and one command byte. A
            // long one spends four bytes each on LEN and command, so its data starts at 10.
            const qsizetype dataStart = isLong ? 10 : 4;
            EXPECT_EQ(frame.at(0), '\x01');
            EXPECT_EQ(static_cast<unsigned char>(frame.at(isLong ? 5 : 2)), 0x33);
            EXPECT_EQ(frame.mid(isLong ? 6 : 3, isLong ? 4 : 1), isLong ? QByteArray("00??") : QByteArray("\xFF"));
            const qsizetype end = frame.indexOf('\x04');
            ASSERT_GT(end, dataStart);
            EXPECT_EQ(frame.mid(dataStart, end - dataStart), data);
            const int len = isLong ? *Nibbles::decode(frame.mid(1, 4)) : static_cast<unsigned char>(frame.at(1));
            // LEN is the index of the 0x04 byte plus 0x20. For the short frame with "S\tx\t" the
            // data fills bytes 4 to 7, the end is at 8 and LEN is 0x28.
            EXPECT_EQ(len, end + 0x20);
            const QByteArray trailer = frame.mid(end + 1);
            ASSERT_EQ(trailer.size(), 9);
            EXPECT_EQ(trailer.back(), '\x03');
            for (const char byte : trailer.chopped(1)) {
                EXPECT_TRUE(byte >= 0x30 && byte <= 0x3F) << "trailer bytes are nibble bytes";
            }
            quint32 sum = 0;
            // The sum leaves out the start byte and takes in the 0x04 byte and the first four
            // trailer bytes. The four checksum bytes and the closing 0x03 are outside it.
            for (qsizetype i = 1; i < end + 5; ++i) {
                sum += static_cast<unsigned char>(frame.at(i));
            }
            // Only the low 16 bits of the sum are sent, as four nibble bytes.
            EXPECT_EQ(Nibbles::decode(trailer.mid(4, 4)), quint16(sum));
        }
    }
}

TEST(AnswerBuilder, DataPartLayouts) {
    struct Case {
        int variant;
        CommandResult result;
        QByteArray expected;
    };
    // Variant 0 opens with a letter, S or F, the others with 0 or the error code. Each value is
    // closed by a TAB, so an empty value leaves a bare TAB. An error puts its code in the third
    // field in every variant. A control character becomes one space.
    const Case cases[] = {
        {0, CommandResult::success({"a", ""}), "S\ta\t\t"},
        {1, CommandResult::success({"a", ""}), "0\ta\t\t"},
        {2, CommandResult::success(), "0\t"},
        {0, CommandResult::error("-111002"), "F\t \t-111002\t"},
        {1, CommandResult::error("-111002"), "-111002\t\t-111002\t"},
        {2, CommandResult::error("-3"), "-3\t\t-3\t"},
        // Control characters in a stored value must not split or end the answer.
        {2, CommandResult::success({QString("a\tb\x03") + QChar(0x04)}), "0\ta b  \t"},
        {1, CommandResult::success({"Хліб"}), "0\t" + Win1251::encode("Хліб") + "\t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerBuilder::dataPart(c.variant, c.result), c.expected) << c.expected.toStdString();
}

TEST(AnswerBuilder, SessionReplies) {
    // The PC reads the greeting up to TAB twice and picks the variant from the second piece.
    for (const auto& [variant, version] : {std::pair{0, "v1.0.0.0"}, std::pair{1, "v4.0.0.0"}}) {
        const QList<QByteArray> pieces = AnswerBuilder::greeting(variant).split('\t');
        // Two TABs split the greeting into three pieces, and the empty last one shows that nothing
        // follows the second TAB.
        ASSERT_EQ(pieces.size(), 3);
        EXPECT_FALSE(pieces.at(0).isEmpty());
        EXPECT_EQ(pieces.at(1), version);
        EXPECT_TRUE(pieces.at(2).isEmpty());
    }
    EXPECT_TRUE(AnswerBuilder::sessionCloseReply().endsWith('\t'));
}

TEST(AnswerBuilder, TextPacketCountNeverReadsAsTab) {
    // Five header bytes and four data bytes would make a count of 9, a TAB.
    const QByteArray packet = AnswerBuilder::textPacket("0\t1\t");
    EXPECT_NE(packet.at(0), '\t');
    // The length is passed explicitly because the bytes contain zeros, at which a plain literal
    // would end.
    EXPECT_EQ(packet.mid(1, 5), QByteArray("\x05\x11\x00\x01\x00", 5));
}

} // namespace
