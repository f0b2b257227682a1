/*
 * Checks that the bytes a PC sends are cut into whole requests and taken apart into kind, sequence
 * number, command and fields. Each table row goes to a fresh reader in one piece and, if it is a
 * readable request, once more byte by byte; the result is compared with the row. The remaining
 * tests put several requests, or stray bytes and a frame, into one chunk and call next()
 * repeatedly to see what comes out and in which order.
 */
#include "sim/RequestReader.h"

#include <gtest/gtest.h>

namespace {

// Spaces only group the bytes for the eye and are dropped before decoding, so "05 01" gives two
// bytes.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct ReadCase {
    const char* name;
    SimTransport transport;
    const char* bytes;
    RequestKind kind;
    // Only frames carry a sequence number; text and session rows expect -1 here, and session rows
    // expect -1 for the command as well.
    int seq;
    int command;
    QStringList fields;
};

class RequestReaderCases : public ::testing::TestWithParam<ReadCase> {};

// The PC's own request vectors, as a register must take them apart.
const ReadCase kReadCases[] = {
    {"long255",
     SimTransport::Serial,
     "01 30 30 33 35 20 30 30 3F 3F 49 44 6E 75 6D 62 65 72 09 09 09 05 30 34 3F 3C 03",
     RequestKind::Long,
     0x20,
     255,
     {"IDnumber", "", ""}},
    {"short255",
     SimTransport::Serial,
     "01 2F 20 FF 49 44 6E 75 6D 62 65 72 09 09 09 05 30 34 38 34 03",
     RequestKind::Short,
     0x20,
     255,
     {"IDnumber", "", ""}},
    {"long62",
     SimTransport::Serial,
     "01 30 30 32 3A 21 30 30 33 3E 05 30 31 3C 33 03",
     RequestKind::Long,
     0x21,
     62,
     {}},
    {"short62", SimTransport::Serial, "01 24 21 3E 05 30 30 38 38 03", RequestKind::Short, 0x21, 62, {}},
    {"long255OverLan",
     SimTransport::Lan,
     "01 30 30 33 35 20 30 30 3F 3F 49 44 6E 75 6D 62 65 72 09 09 09 05 30 34 3F 3C 03",
     RequestKind::Long,
     0x20,
     255,
     {"IDnumber", "", ""}},
    {"text255",
     SimTransport::Lan,
     "14 05 11 00 01 00 32 35 35 09 49 44 6E 75 6D 62 65 72 09 09 09",
     RequestKind::Text,
     -1,
     255,
     {"IDnumber", "", ""}},
    {"text62", SimTransport::Lan, "08 05 11 00 01 00 36 32 09", RequestKind::Text, -1, 62, {}},
    {"sessionOpen", SimTransport::Lan, "05 05 01 00 01 00", RequestKind::SessionOpen, -1, -1, {}},
    {"sessionClose", SimTransport::Lan, "05 05 02 00 01 00", RequestKind::SessionClose, -1, -1, {}},
    // "P", TAB, "Хліб", TAB: Cyrillic travels as one Windows-1251 byte per letter.
    {"textCyrillic",
     SimTransport::Lan,
     "10 05 11 00 01 00 31 30 37 09 50 09 D5 EB B3 E1 09",
     RequestKind::Text,
     -1,
     107,
     {"P", "Хліб"}},
    {"badChecksum", SimTransport::Serial, "01 24 21 3E 05 30 30 38 39 03", RequestKind::Unknown, -1, -1, {}},
    {"garbage", SimTransport::Lan, "41 42 43", RequestKind::Unknown, -1, -1, {"ABC"}},
    {"sessionOnSerial", SimTransport::Serial, "05 05 01 00 01 00", RequestKind::Unknown, -1, -1, {}},
};

TEST_P(RequestReaderCases, ReadsWholeAndBytewise) {
    const ReadCase& c = GetParam();
    const QByteArray bytes = hex(c.bytes);
    for (const bool bytewise : {false, true}) {
        // Unreadable bytes are set aside as they come, so only whole requests are fed bytewise.
        if (bytewise && c.kind == RequestKind::Unknown)
            continue;
        SCOPED_TRACE(bytewise ? "byte by byte" : "in one piece");
        RequestReader reader(c.transport);
        std::optional<SimRequest> request;
        if (bytewise) {
            for (const char byte : bytes) {
                // Checked before each feed, so a request reported after any byte but the last
                // fails here: the 9-byte text62 packet must not appear after 8 bytes.
                ASSERT_FALSE(request) << "complete before its last byte";
                reader.feed(QByteArray(1, byte));
                request = reader.next();
            }
            // A damaged frame is only given up once the line goes quiet.
            if (!request)
                request = reader.takeIncomplete();
        } else {
            reader.feed(bytes);
            request = reader.next();
            if (!request)
                request = reader.takeIncomplete();
        }
        ASSERT_TRUE(request);
        EXPECT_EQ(request->kind, c.kind);
        // Unreadable input may come out in pieces, so at this point raw only has to match the
        // start of what was fed; readable requests must match in full further down.
        EXPECT_EQ(request->raw, bytes.left(request->raw.size()));
        if (c.kind == RequestKind::Unknown)
            continue;
        EXPECT_EQ(request->raw, bytes);
        EXPECT_EQ(request->seq, c.seq);
        EXPECT_EQ(request->command, c.command);
        EXPECT_EQ(request->fields(), c.fields);
        // A whole request must use up all its bytes, otherwise a leftover would be glued to the
        // front of the next one.
        EXPECT_FALSE(reader.hasPending());
    }
}

// The row's name becomes part of the test name, so it must be unique and made of ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RequestReaderCases, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Packets of 6, 9 and 6 bytes arrive in one feed. Each next() must hand out one of them, in order
// of arrival, and return nothing once the buffer is used up.
TEST(RequestReader, SeveralRequestsInOneChunk) {
    RequestReader reader(SimTransport::Lan);
    reader.feed(hex("05 05 01 00 01 00  08 05 11 00 01 00 36 32 09  05 05 02 00 01 00"));
    std::vector<RequestKind> kinds;
    while (auto request = reader.next())
        kinds.push_back(request->kind);
    EXPECT_EQ(kinds,
              (std::vector<RequestKind>{RequestKind::SessionOpen, RequestKind::Text, RequestKind::SessionClose}));
}

// The two 0x16 bytes come out first as a request of their own, and the frame behind them must
// still be read whole: 0x3E is command 62.
TEST(RequestReader, GarbageBeforeAFrameIsSetAside) {
    RequestReader reader(SimTransport::Serial);
    reader.feed(hex("16 16 01 24 21 3E 05 30 30 38 38 03"));
    const auto garbage = reader.next();
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->kind, RequestKind::Unknown);
    EXPECT_EQ(garbage->raw, hex("16 16"));
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, RequestKind::Short);
    EXPECT_EQ(frame->command, 62);
}

} // namespace
