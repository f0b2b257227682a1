#include "PcModel.h"

#include "common/Win1251.h"
#include "sim/AnswerBuilder.h"
#include "sim/RegisterSimulator.h"

#include <gtest/gtest.h>

namespace {

struct Route {
    int variant;
    bool lan;
};

const Route kRoutes[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};

std::string routeName(const Route& route) {
    return "v" + std::to_string(route.variant) + (route.lan ? "Lan" : "Serial");
}

// The request format a register of this variant answers on this transport.
SimRequest requestFor(const Route& route, int command, int seq) {
    SimRequest request;
    if (route.lan && route.variant < 2)
        request.kind = RequestKind::Text;
    else
        request.kind = (!route.lan && route.variant == 0) ? RequestKind::Short : RequestKind::Long;
    request.command = command;
    request.seq = request.kind == RequestKind::Text ? -1 : seq;
    return request;
}

QByteArray answerBytes(const Route& route, const SimRequest& request, const CommandResult& result) {
    const QByteArray data = AnswerBuilder::dataPart(route.variant, result);
    return request.kind == RequestKind::Text ? AnswerBuilder::textPacket(data)
                                             : AnswerBuilder::frame(request, data, result.ok);
}

// What ExecuteCommand on the PC returns for these bytes.
QString normalised(const Route& route, const QByteArray& bytes) {
    if (!route.lan)
        return PcModel::normaliseSerial(bytes);
    return route.variant == 2 ? PcModel::normaliseLanFrame(bytes) : PcModel::normaliseLanText(bytes);
}

class AnswerRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(AnswerRoutes, SuccessValuesAreFieldsFromOne) {
    const Route route = GetParam();
    // 0x2D is "-": a sequence byte the minus-marker rule must not mistake for an error.
    const SimRequest request = requestFor(route, 255, 0x2D);
    ASSERT_TRUE(
        RegisterSimulator::speaks(route.variant, route.lan ? SimTransport::Lan : SimTransport::Serial, request.kind));
    const QString text =
        normalised(route, answerBytes(route, request, CommandResult::success({"КР00012345", "Ромашка", "-3000"})));
    EXPECT_EQ(PcModel::getField(text, 1), "КР00012345");
    EXPECT_EQ(PcModel::getField(text, 2), "Ромашка");
    EXPECT_EQ(PcModel::getField(text, 3), "-3000");
    EXPECT_EQ(PcModel::errorCode(text, route.variant, route.lan, 255), "");
}

TEST_P(AnswerRoutes, ErrorCodeReachesThePcAndFieldOneIsNoNumber) {
    const Route route = GetParam();
    const SimRequest request = requestFor(route, 107, 0x20);
    const QString text = normalised(route, answerBytes(route, request, CommandResult::error("-111002")));
    QString code = PcModel::errorCode(text, route.variant, route.lan, 107);
    // Over LAN in variant 1 the PC keeps everything up to the closing 0x05, the TAB included.
    if (route.variant == 1 && route.lan)
        code = code.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(code, "-111002");
    bool isNumber = false;
    PcModel::getField(text, 1).toInt(&isNumber);
    EXPECT_FALSE(isNumber) << "a walk over articles would not stop at an error";
    EXPECT_TRUE(PcModel::getField(text, 1).trimmed().isEmpty());
}

TEST_P(AnswerRoutes, FrameHeaderAndTrailer) {
    const Route route = GetParam();
    const SimRequest request = requestFor(route, 255, 0x33);
    if (request.kind == RequestKind::Text) {
        const QByteArray packet = answerBytes(route, request, CommandResult::success({"1234"}));
        EXPECT_FALSE(packet.left(6).contains('\t'));
        EXPECT_FALSE(packet.contains('\x04'));
        return;
    }
    for (const bool ok : {true, false}) {
        const CommandResult result = ok ? CommandResult::success({"x"}) : CommandResult::error("-111002");
        const QByteArray frame = answerBytes(route, request, result);
        const bool isLong = request.kind == RequestKind::Long;
        const qsizetype dataStart = isLong ? 10 : 4;
        EXPECT_EQ(frame.at(0), '\x01');
        EXPECT_EQ(static_cast<unsigned char>(frame.at(isLong ? 5 : 2)), 0x33);
        EXPECT_EQ(frame.mid(isLong ? 6 : 3, isLong ? 4 : 1), isLong ? QByteArray("00??") : QByteArray("\xFF"));
        const qsizetype end = frame.indexOf('\x04');
        ASSERT_GT(end, dataStart);
        EXPECT_EQ(frame.mid(dataStart, end - dataStart), AnswerBuilder::dataPart(route.variant, result));
        const int len = isLong ? *Nibbles::decode(frame.mid(1, 4)) : static_cast<unsigned char>(frame.at(1));
        EXPECT_EQ(len, end + 0x20);
        const QByteArray trailer = frame.mid(end + 1);
        ASSERT_EQ(trailer.size(), 9);
        EXPECT_EQ(trailer.back(), '\x03');
        for (const char byte : trailer.chopped(1))
            EXPECT_TRUE(byte >= 0x30 && byte <= 0x3F) << "trailer bytes are nibble bytes";
        quint32 sum = 0;
        for (qsizetype i = 1; i < end + 5; ++i)
            sum += static_cast<unsigned char>(frame.at(i));
        EXPECT_EQ(Nibbles::decode(trailer.mid(4, 4)), quint16(sum));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, AnswerRoutes, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return routeName(info.param); });

TEST(AnswerBuilder, DataPartLayouts) {
    struct Case {
        int variant;
        CommandResult result;
        QByteArray expected;
    };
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
    EXPECT_EQ(packet.mid(1, 5), QByteArray("\x05\x11\x00\x01\x00", 5));
}

} // namespace
