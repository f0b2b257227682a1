// "проверить РРО" and "Считать Шапку Чека" against a scripted register: captions, log lines, what is sent.
#include "support/ScriptedTransport.h"

#include "common/Win1251.h"
#include "link/CheckRegister.h"
#include "link/FrameCodec.h"
#include "link/ReadHeader.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kClock = QStringLiteral("14-12-26 10:15:30");

// Repeats the request's command digits, bytes 6 to 9 of a long frame, after 0x01, four length
// digits and the sequence number. The length 0030 and the checksum 0000 are the same whatever the
// fields hold, so these answers cannot show how either is checked.
QByteArray frameAnswer(const QByteArray& request, const QString& fields) {
    return "\x01"
           "0030 " +
           request.mid(6, 4) + Win1251::encode(fields) + "\x04" + "0000\x03";
}

// A long frame without data is 16 bytes and a short one 10, so the size test also drops a short
// clock request. For command 62 = 0x003E the four bytes compared are "003>".
bool isCommand(const QByteArray& longFrame, const char* command) {
    return longFrame.size() > 10 && longFrame.mid(6, 4) == FrameCodec::CommandNibbles(command);
}

// A serial register of variant 2 (it ignores the short identification frame) with these parameters;
// a parameter missing from `values` gets no answer, "!" an error answer.
struct ScriptedRegister {
    QHash<QString, QString> values;

    QByteArray operator()(const QByteArray& request) const {
        // The short IDnumber request is 10 + 11 data bytes = 21. Only the size is tested, so a
        // long request with 5 data bytes, 16 + 5, would go unanswered too.
        if (request.size() == 21) {
            return {}; // the short probe
        }
        if (isCommand(request, "62")) {
            return values.contains("clock") ? frameAnswer(request, "0\t" + values["clock"] + "\t") : QByteArray();
        }
        static const QRegularExpression param(QStringLiteral("(IDnumber|FMnumber|Header\\t\\d)"));
        const QString key = param.match(Win1251::decode(request)).captured(1).replace('\t', ' ');
        if (!values.contains(key)) {
            return {};
        }
        // A value goes in as field 1 behind a leading 0; the error answer has -111002 in place of
        // that 0, then an empty field 1.
        const QString v = values[key];
        return frameAnswer(request, v == "!" ? QStringLiteral("-111002\t\t-111002\t") : "0\t" + v + "\t");
    }
};

// Counts long frames only, because isCommand looks for the command digits where they stand in a
// long frame.
int sentCommands(const ScriptedContext& ctx, const char* command) {
    int n = 0;
    for (const QByteArray& frame : ctx.peer.sent) {
        n += isCommand(frame, command) ? 1 : 0;
    }
    return n;
}

TEST(CheckRegister, IdentityDecidesTheConnectionAndTheClockIsAlwaysRead) {
    struct Case {
        const char* name;
        QString identity; // empty: the register is silent
        QString title;
        ConnectionState state;
        QString clock;
        QString logDate;
    };
    // The first two identities look alike but begin with different letters, Cyrillic and Latin;
    // the second register answers and still counts as not connected. The silent one leaves both
    // the clock and the logged date empty.
    const Case cases[] = {
        {"cyrillic", QStringLiteral("КР00012345"), QStringLiteral("КР00012345"), ConnectionState::Connected, kClock,
         "261214"},
        {"latin K", QStringLiteral("KР00012345"), QStringLiteral("Нет подключения"), ConnectionState::NotConnected,
         kClock, "261214"},
        {"silent", QString(), QStringLiteral("Нет подключения"), ConnectionState::NotConnected, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedContext ctx({"COM3", "115200"});
        ScriptedRegister reg;
        if (!c.identity.isEmpty()) {
            reg.values = {{"IDnumber", c.identity}, {"clock", c.clock}};
        }
        ctx.peer.respond = reg;

        const CheckRegister::Result r = CheckRegister::run(ctx);
        EXPECT_TRUE(r.linkOpened());
        EXPECT_EQ(r.answered, !c.identity.isEmpty());
        EXPECT_EQ(r.connected, c.state == ConnectionState::Connected);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(ctx.connection(), c.state);
        EXPECT_EQ(ctx.brandCaption(), c.title);
        EXPECT_EQ(ctx.linkState().registerTitle, c.title);
        EXPECT_EQ(ctx.phases().first(), OperationPhase::Connecting);
        EXPECT_EQ(ctx.linkState().protocolVariant, 2);
        EXPECT_GE(sentCommands(ctx, "62"), 1) << "the clock is asked for even after a silent identification";
        EXPECT_TRUE(ctx.log().contains("<out_62= " + c.clock));
        // The groups of the date are reversed, so 14-12-26 is logged as 261214; contains()
        // compares the whole log line.
        EXPECT_TRUE(ctx.log().contains("RroTime_62= " + c.logDate));
        // Close: purge, 500 ms, the port freed, then 1000 ms.
        EXPECT_EQ(ctx.peer.events.mid(ctx.peer.events.size() - 4),
                  QStringList({"purge", "sleep 500", "close", "sleep 1000"}));
        EXPECT_TRUE(ctx.messages().isEmpty());
    }
}

TEST(CheckRegister, PortThatCannotOpenLeavesKorvaltAndSendsNothing) {
    ScriptedContext ctx({"COM3", "115200"});
    ctx.peer.openFails = true;
    // A port that fails to open ends in LinkFailed with one message, while a silent register
    // behind an open port, in the test above, ends in NotConnected with none.
    const CheckRegister::Result r = CheckRegister::run(ctx);
    EXPECT_FALSE(r.linkOpened());
    EXPECT_EQ(r.title, "Korvalt");
    EXPECT_EQ(ctx.brandCaption(), "Korvalt");
    EXPECT_EQ(ctx.connection(), ConnectionState::LinkFailed) << "the window keeps the grey of the attempt";
    EXPECT_TRUE(ctx.peer.sent.isEmpty());
    ASSERT_EQ(ctx.messages().size(), 1);
    EXPECT_EQ(ctx.messages()[0].caption, "Korvalt");
}

TEST(ReadHeader, LinesAndFiscalMemoryNumberWithCrLf) {
    struct Case {
        const char* name;
        QHash<QString, QString> values;
        ReadHeader::Outcome outcome;
        QString inf;
        int fmRequests;
    };
    const QHash<QString, QString> three = {{"Header 0", "ТОВ \"Ромашка\""},
                                           {"Header 1", "м. Київ"},
                                           {"Header 2", "ПН 1234"},
                                           {"Header 3", ""},
                                           {"Header 4", "!"},
                                           {"Header 5", ""},
                                           {"Header 6", ""},
                                           {"Header 7", ""},
                                           {"Header 8", ""},
                                           {"Header 9", ""},
                                           {"FMnumber", "ФН0000000001"}};
    QHash<QString, QString> gap = three;
    gap["Header 1"] = "";
    QHash<QString, QString> silentAfterTwo = three;
    for (int i = 2; i < 10; ++i) {
        silentAfterTwo.remove(QString("Header %1").arg(i));
    }
    silentAfterTwo.remove("FMnumber");
    const Case cases[] = {
        {"lines 0 to 2", three, ReadHeader::Outcome::Read,
         "ТОВ \"Ромашка\"\r\nм. Київ\r\nПН 1234\r\nФН ФН0000000001\r\n", 1},
        {"an empty line in between", gap, ReadHeader::Outcome::Read,
         "ТОВ \"Ромашка\"\r\nПН 1234\r\nФН ФН0000000001\r\n", 1},
        {"silent midway", silentAfterTwo, ReadHeader::Outcome::NoAnswer, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedContext ctx({"COM3", "115200"});
        // The read takes the variant as it finds it, so the test sets one that sends long frames,
        // from which frameAnswer copies the command digits.
        ctx.linkState().protocolVariant = 2;
        ctx.peer.respond = ScriptedRegister{c.values};
        const ReadHeader::Result r = ReadHeader::run(ctx);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.inf, c.inf);
        EXPECT_EQ(ctx.log().first(), "COM");
        EXPECT_EQ(ctx.linkState().protocolVariant, 2) << "nothing is probed";
        int fm = 0;
        for (const QByteArray& frame : ctx.peer.sent) {
            fm += frame.contains("FMnumber") ? 1 : 0;
        }
        EXPECT_EQ(fm, c.fmRequests) << "the first silence ends the read";
        if (c.outcome == ReadHeader::Outcome::NoAnswer) {
            ASSERT_EQ(ctx.messages().size(), 1);
            EXPECT_EQ(ctx.messages()[0].caption, "Ravik");
            EXPECT_EQ(ctx.messages()[0].text, "НЕТ Связи с РРО");
            // The run ends with the port closed and no sleep after it, unlike CheckRegister, whose
            // last event is the 1000 ms sleep.
            EXPECT_EQ(ctx.peer.events.last(), "close");
        } else {
            EXPECT_TRUE(ctx.messages().isEmpty());
        }
    }
}

} // namespace
