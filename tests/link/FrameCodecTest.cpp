/*
 * Checks byte for byte the requests that go to a register: long frames, short frames, text packets
 * and the session packets. The expected bytes are either written out as hex or, for length and
 * checksum, worked out again in the test. The long and short builders advance one frameSeq in the
 * context's link state, so a test that needs a given number sets it first through nextCarries.
 * Trace and log lines collect in the same context.
 */
#include "link/FrameCodec.h"
#include "link/BasicContext.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// FrameSeq set so that the next frame carries `seq`.
void nextCarries(BasicContext& ctx, int seq) {
    // The builders step frameSeq before they use it, so it has to hold the number before `seq`;
    // 0x20, the first of the range, follows 0x54, the last.
    ctx.linkState().frameSeq = seq == 0x20 ? 0x54 : seq - 1;
}

struct FrameCase {
    const char* name;
    const char* command;
    const char* data;
    int seq;
    const char* longFrame;
    const char* shortFrame;
    const char* textPacket;
};

// The identity row has 11 data bytes. Its long length is 11 + 42 = 53 = 0x0035, sent as four hex
// digits with 0x30 added to each; its short length is 11 + 36 = 47 = 0x2F in one byte; its text
// packet counts the 5 + 4 + 11 = 20 = 0x14 bytes that follow the count.
const FrameCase kFrameCases[] = {
    {"identity", "255", "IDnumber\t\t\t", 0x20,
     "01 30 30 33 35 20 30 30 3F 3F 49 44 6E 75 6D 62 65 72 09 09 09 05 30 34 3F 3C 03",
     "01 2F 20 FF 49 44 6E 75 6D 62 65 72 09 09 09 05 30 34 38 34 03",
     "14 05 11 00 01 00 32 35 35 09 49 44 6E 75 6D 62 65 72 09 09 09"},
    {"clock", "62", "", 0x21, "01 30 30 32 3A 21 30 30 33 3E 05 30 31 3C 33 03", "01 24 21 3E 05 30 30 38 38 03",
     "08 05 11 00 01 00 36 32 09"},
};

TEST(FrameCodec, BuildsEveryRequestFormat) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        BasicContext ctx;
        nextCarries(ctx, c.seq);
        EXPECT_EQ(FrameCodec::BuildFrame(ctx, c.command, c.data).bytes, hex(c.longFrame));
        EXPECT_EQ(ctx.linkState().frameSeq, c.seq);
        nextCarries(ctx, c.seq);
        EXPECT_EQ(FrameCodec::BuildShortFrame(ctx, c.command, c.data).bytes, hex(c.shortFrame));
        const int before = ctx.linkState().frameSeq;
        EXPECT_EQ(FrameCodec::BuildTextPacket(c.command, c.data).bytes, hex(c.textPacket));
        EXPECT_EQ(ctx.linkState().frameSeq, before) << "text packets carry no sequence number";
    }
}

TEST(FrameCodec, BuildRequestFollowsTheVariant) {
    BasicContext ctx;
    ctx.linkState().protocolVariant = 0;
    // Without data a short frame is 10 bytes and a long one 16, so the size alone tells which
    // format was chosen.
    EXPECT_EQ(FrameCodec::BuildRequest(ctx, "62", "").bytes.size(), 10);
    for (int variant : {1, 2}) {
        ctx.linkState().protocolVariant = variant;
        EXPECT_EQ(FrameCodec::BuildRequest(ctx, "62", "").bytes.size(), 16);
    }
}

TEST(FrameCodec, SequenceStartsAt20AndWrapsAfter54) {
    BasicContext ctx; // the window's start value
    QList<int> carried;
    for (int i = 0; i < 54; ++i) {
        const QByteArray frame =
            i % 2 ? FrameCodec::BuildFrame(ctx, "62", "").bytes : FrameCodec::BuildShortFrame(ctx, "62", "").bytes;
        // The number is byte 5 of a long frame, after 0x01 and four length digits, and byte 2 of a
        // short one. Alternating the two formats shows that they share one counter; 0x20 to 0x54
        // are 53 values, so index 53 wraps.
        carried << uchar(frame[i % 2 ? 5 : 2]);
    }
    EXPECT_EQ(carried.first(), 0x20);
    EXPECT_EQ(carried[52], 0x54) << "the 52nd frame after the first";
    EXPECT_EQ(carried[53], 0x20);
}

TEST(FrameCodec, CyrillicIsOneWindows1251BytePerLetter) {
    BasicContext ctx;
    const QString data = QStringLiteral("Молоко я\t");
    const QByteArray frame = FrameCodec::BuildFrame(ctx, "107", data).bytes;
    const QByteArray payload = frame.mid(10, frame.size() - 16);
    EXPECT_EQ(payload, hex("CC EE EB EE EA EE 20 FF 09"));
    EXPECT_EQ(frame.mid(1, 4), FrameCodec::Nibbles(quint16(payload.size() + 42)));
    quint32 sum = 0;
    // The sum leaves out the leading 0x01, takes in the 0x05 after the data and stops before the
    // four checksum digits and 0x03.
    for (qsizetype i = 1; i < frame.size() - 5; ++i) {
        sum += uchar(frame[i]);
    }
    EXPECT_EQ(frame.mid(frame.size() - 5, 4), FrameCodec::Nibbles(quint16(sum)));
}

TEST(FrameCodec, ChecksumAboveSixteenBitsKeepsTheLowBits) {
    BasicContext ctx;
    const QString data(400, QChar(0x044F)); // 400 x 0xFF
    const QByteArray frame = FrameCodec::BuildFrame(ctx, "107", data).bytes;
    quint32 sum = 0;
    for (qsizetype i = 1; i < frame.size() - 5; ++i) {
        sum += uchar(frame[i]);
    }
    ASSERT_GT(sum, 0xFFFFu);
    EXPECT_EQ(frame.mid(frame.size() - 5, 4), FrameCodec::Nibbles(quint16(sum & 0xFFFF)));
}

TEST(FrameCodec, RefusesWhatTheLengthFieldsCannotHold) {
    BasicContext ctx;
    const int seq = ctx.linkState().frameSeq;
    // 219 + 36 = 255 just fills the one-byte length; 220 would need 256.
    EXPECT_TRUE(FrameCodec::BuildShortFrame(ctx, "107", QString(219, 'x')).ok());
    const FrameCodec::Request tooLongShort = FrameCodec::BuildShortFrame(ctx, "107", QString(220, 'x'));
    EXPECT_FALSE(tooLongShort.ok());
    EXPECT_TRUE(tooLongShort.bytes.isEmpty());
    EXPECT_TRUE(tooLongShort.error.contains("219"));
    EXPECT_EQ(ctx.linkState().frameSeq, seq + 1) << "a refused frame takes no sequence number";

    // "107" + TAB + 246 bytes = 250
    EXPECT_TRUE(FrameCodec::BuildTextPacket("107", QString(246, 'x')).ok());
    EXPECT_EQ(uchar(FrameCodec::BuildTextPacket("107", QString(246, 'x')).bytes[0]), 255);
    EXPECT_FALSE(FrameCodec::BuildTextPacket("107", QString(247, 'x')).ok());

    // 256 does not fit the single command byte of a short frame, nor 65536 the four hex digits of
    // a long one; a command that is not a decimal number, or is empty, is refused as well.
    EXPECT_FALSE(FrameCodec::BuildShortFrame(ctx, "256", "").ok());
    EXPECT_FALSE(FrameCodec::BuildFrame(ctx, "65536", "").ok());
    EXPECT_FALSE(FrameCodec::BuildFrame(ctx, "1a", "").ok());
    EXPECT_FALSE(FrameCodec::BuildTextPacket("", "").ok());
}

TEST(FrameCodec, BuildersWriteTheirTraceAndLogLines) {
    BasicContext ctx;
    FrameCodec::BuildShortFrame(ctx, "62", "a\t");
    EXPECT_EQ(ctx.trace(), QStringList({"Load Comanda=>", "Load str=>a\t"}));
    FrameCodec::BuildFrame(ctx, "62", "");
    // The second log line is 16 characters long, the length of a long frame without data.
    EXPECT_EQ(ctx.log().size(), 2);
    EXPECT_EQ(ctx.log()[0], "На отправку");
    EXPECT_EQ(ctx.log()[1].size(), 16);
}

TEST(FrameCodec, SessionPackets) {
    EXPECT_EQ(FrameCodec::SessionOpen(), hex("05 05 01 00 01 00"));
    EXPECT_EQ(FrameCodec::SessionClose(), hex("05 05 02 00 01 00"));
}

} // namespace
