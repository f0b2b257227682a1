/*
 * Drives RegisterLink against a scripted peer and checks the exact sequence of purges, pauses,
 * sends and receives of a command, together with the text returned. Each test opens a link with a
 * preset protocol variant, sets the peer's reply and then runs a command, comparing the events
 * recorded from that point on. Silence, late answers, register errors, reconnects and garbage are
 * played through for serial and LAN. The last group runs the same command in normal and fast mode
 * and requires equal answers and logs, so a change to one mode has to keep step with the other.
 */
#include "support/ScriptedTransport.h"

#include "common/Win1251.h"
#include "link/FrameCodec.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <gtest/gtest.h>

using TextFunctions::GetField;
using TextFunctions::NoAnswer;

namespace {

const LinkSettings kSerial{"COM3", "9600"};
const LinkSettings kLan{"LAN", "127.0.0.1"};

// Must produce the same spelling as the scripted peer uses for its send events, since the expected
// lists are compared as text.
QString sendEvent(const QByteArray& bytes) {
    return "send " + QString::fromLatin1(bytes.toHex(' '));
}

// What a register sends: a frame answer (01, LEN, sequence, command nibbles, fields, 0x04, trailer, 0x03)
// or a text-packet answer (six header bytes and the fields).
QByteArray frameAnswer(const QString& command, const QString& fields) {
    // Length digits, sequence byte (the blank, 0x20) and trailer are the same whatever the fields
    // are. Only the command nibbles and the fields vary.
    return "\x01"
           "0030 " +
           FrameCodec::CommandNibbles(command) + Win1251::encode(fields) +
           "\x04"
           "0000\x03";
}
QByteArray packetAnswer(const QString& fields) {
    // The length 5 is given explicitly because the header contains zero bytes, and a plain C
    // string would end at the first of them.
    const QByteArray body = QByteArray("\x05\x11\x00\x01\x00", 5) + Win1251::encode(fields);
    // The count byte covers everything after itself: for "0\t14-12-26\t" that is 5 header bytes
    // and 11 field bytes, so 16.
    return char(body.size()) + body;
}

// Events after the last one that starts with `marker` (the exchange of one command).
QStringList after(const QStringList& events, int from) {
    return events.mid(from);
}

// The link keeps working with the context it was given, so it is declared after it and is
// therefore destroyed first.
struct Fixture : ::testing::Test {
    std::unique_ptr<ScriptedContext> ctx;
    std::unique_ptr<RegisterLink> link;

    void openWith(const LinkSettings& settings, int variant, LinkOperation op = LinkOperation::ReadArticles) {
        // A test may call this several times. The old link has to go before its context is
        // replaced, or it would be left with a destroyed one.
        link.reset();
        ctx = std::make_unique<ScriptedContext>(settings);
        ctx->linkState().protocolVariant = variant;
        link = std::make_unique<RegisterLink>(*ctx, op);
        ASSERT_TRUE(link->OpenLink());
    }
};

using SerialExchange = Fixture;
using LanExchange = Fixture;

TEST_F(SerialExchange, SilentRegisterGetsThreeReceivesAndOneIdenticalResend) {
    openWith(kSerial, 0);
    const int from = ctx->peer.events.size();
    EXPECT_EQ(link->ExecuteCommand("255", "IDnumber\t\t\t"), NoAnswer());
    const QByteArray frame = ctx->peer.sent.first();
    // The first frame on a new link carries sequence byte 0x20.
    EXPECT_EQ(uchar(frame[2]), 0x20);
    // The first try listens for 100 ms and then 500 ms. Only after both have passed are the line
    // purged and the same bytes sent again, sequence byte included, followed by a single wait of
    // 500 ms.
    EXPECT_EQ(after(ctx->peer.events, from),
              QStringList({"purge", "sleep 50", sendEvent(frame), "recv 03 100 timeout", "recv 03 500 timeout", "purge",
                           "sleep 50", sendEvent(frame), "recv 03 500 timeout"}));
    // 7D is the closing brace: it is added even when nothing was received, so the dump of a silent
    // exchange consists of it alone.
    EXPECT_EQ(ctx->log().mid(ctx->log().size() - 2), QStringList({"RRO>PC hex_=7D", "не подключено "}));
    EXPECT_TRUE(link->isOpen()) << "the caller decides what to do with a silent serial register";
}

TEST_F(SerialExchange, AnswerUpToTheEndByteGetsTheClosingBrace) {
    openWith(kSerial, 2);
    ctx->peer.respond = [](const QByteArray&) { return "\x16\x16" + frameAnswer("255", "0\tК0001\t"); };
    const QString answer = link->ExecuteCommand("255", "IDnumber\t\t\t");
    EXPECT_TRUE(answer.startsWith(QString("\x16\x16\x01")));
    // The brace takes the place of the end byte 0x03, while 0x04 and the trailer remain in the
    // text.
    EXPECT_TRUE(answer.endsWith(QString(QChar(0x04)) + "0000}"));
    EXPECT_EQ(GetField(answer, 1), "К0001") << "sync bytes stay inside field 0";
    // The 0x04 ends a field just as a TAB does. After "К0001" comes an empty field 2, and the
    // trailer is field 3.
    EXPECT_EQ(GetField(answer, 3), "0000");
    EXPECT_EQ(ctx->peer.eventsStartingWith("recv"), QStringList({"recv 03 100"}));
    EXPECT_EQ(ctx->linkState().globalError, "");
}

TEST_F(SerialExchange, LateAnswerIsTakenByTheSecondReceive) {
    openWith(kSerial, 1);
    // A lone 0x03 first (a line glitch), then the answer: the glitch is not an answer.
    ctx->peer.respond = [](const QByteArray&) { return "\x03" + frameAnswer("62", "0\t14-12-26\t"); };
    const QString answer = link->ExecuteCommand("62", "");
    EXPECT_EQ(GetField(answer, 1), "14-12-26");
    // Neither receive timed out: the first ended at once on the stray 0x03, the second on the end
    // byte of the real frame. There is no resend, since that would show as a third receive.
    EXPECT_EQ(ctx->peer.eventsStartingWith("recv"), QStringList({"recv 03 100", "recv 03 500"}));
}

TEST_F(SerialExchange, RegisterErrorIsReportedAndTheTextReturned) {
    openWith(kSerial, 2);
    ctx->linkState().resultMessage = "ВЫПОЛНЕНО";
    ctx->peer.respond = [](const QByteArray&) { return frameAnswer("107", "-3000\t"); };
    const QString answer = link->ExecuteCommand("107", "F\t1\t");
    // A refusal by the register is still an answer. Callers tell the two apart through
    // globalError, not through the returned text.
    EXPECT_NE(answer, NoAnswer());
    EXPECT_EQ(ctx->linkState().globalError, "-3000");
    EXPECT_EQ(ctx->linkState().resultMessage, " Ошибка -3000");
}

TEST_F(SerialExchange, DataTooLongForTheFrameIsRefusedWithoutSending) {
    openWith(kSerial, 0);
    const int sends = ctx->peer.sent.size();
    const int seq = ctx->linkState().frameSeq;
    // 220 characters are one more than the 219 named in the error text.
    EXPECT_EQ(link->ExecuteCommand("107", QString(220, 'x')), NoAnswer());
    EXPECT_EQ(ctx->peer.sent.size(), sends);
    // A refused command must not use up a sequence number, because nothing was sent that could
    // carry it.
    EXPECT_EQ(ctx->linkState().frameSeq, seq);
    EXPECT_TRUE(ctx->linkState().globalError.contains("219"));
    EXPECT_TRUE(ctx->linkState().resultMessage.startsWith(" Ошибка "));
}

TEST_F(LanExchange, Variant2AnswerIsNormalised) {
    openWith(kLan, 2);
    ctx->peer.respond = [](const QByteArray& request) {
        return request == FrameCodec::SessionOpen() ? QByteArray() : frameAnswer("255", "0\tК0001\t");
    };
    const int from = ctx->peer.events.size();
    const QString answer = link->ExecuteCommand("255", "IDnumber\t\t\t");
    // Everything up to and including the sequence byte is replaced by "}", a TAB stands where the
    // 0x04 was, and 0x05 closes the text. The empty field before the 0x05 comes from that
    // additional TAB.
    EXPECT_EQ(answer, QString("}00??0\tК0001\t\t") + QChar(0x05));
    EXPECT_EQ(GetField(answer, 1), "К0001");
    const QByteArray frame = ctx->peer.sent.last();
    EXPECT_EQ(after(ctx->peer.events, from),
              QStringList({"purge", "sleep 50", sendEvent(frame), "sleep 20", "recv 04 100", "recv 09 100 timeout"}));
    const int at = ctx->log().indexOf("Запрос отправлено  = " + TextFunctions::HexDump(Win1251::decode(frame)));
    // indexOf gives -1 when the line is missing, and the slice below would then start in the wrong
    // place.
    ASSERT_GE(at, 0);
    const QByteArray beforeEot = frameAnswer("255", "0\tК0001\t").split('\x04').first();
    EXPECT_EQ(ctx->log().mid(at + 1, 4),
              QStringList({"<Data hex_=" + TextFunctions::HexDump(Win1251::decode(beforeEot) + "\t"),
                           "   <DataA hex1_=09", "до с #$7D09", "послес #$7D09"}));
}

TEST_F(LanExchange, TextPacketAnswerOfVariants0And1) {
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        openWith(kLan, variant);
        ctx->peer.respond = [](const QByteArray& request) {
            return request == FrameCodec::SessionOpen() ? QByteArray() : packetAnswer("0\t14-12-26 10:00\t");
        };
        const int from = ctx->peer.events.size();
        const QString answer = link->ExecuteCommand("62", "");
        // Count byte and header are gone from the text, so field 0 follows the brace directly,
        // without the command marker that variant 2 leaves there.
        EXPECT_EQ(answer, QString("}0\t14-12-26 10:00\t") + QChar(0x05));
        EXPECT_EQ(ctx->peer.sent.last(), FrameCodec::BuildTextPacket("62", "").bytes);
        // The four events skipped are purge, pause, send and pause. A text packet has no 0x04, so
        // the first receive runs out. Then one receive is needed for each of the two TABs, and a
        // last one that times out shows that nothing more is coming.
        EXPECT_EQ(after(ctx->peer.events, from + 4),
                  QStringList({"recv 04 100 timeout", "recv 09 200", "recv 09 100", "recv 09 100 timeout"}));
    }
}

TEST_F(LanExchange, EmptyFieldInTheMiddleDoesNotEndTheAnswer) {
    openWith(kLan, 0);
    ctx->peer.respond = [](const QByteArray& request) {
        return request == FrameCodec::SessionOpen() ? QByteArray() : packetAnswer("P\t125\t\tF\t3\t");
    };
    // Two TABs in a row are an empty field, not the end. If reading stopped there, the type "F"
    // and the number after it would be lost.
    const QString answer = link->ExecuteCommand("125", "0\t7\t");
    EXPECT_EQ(GetField(answer, 2), "");
    EXPECT_EQ(GetField(answer, 3), "F");
    EXPECT_EQ(GetField(answer, 4), "3");
    EXPECT_EQ(ctx->linkState().globalError, "") << "a document type F is no error";
}

TEST_F(LanExchange, SilentRegisterCostsOneReconnectAndOneResend) {
    openWith(kLan, 1);
    ctx->peer.respond = [](const QByteArray&) { return QByteArray(); };
    const int logFrom = ctx->log().size();
    const int connectsBefore = ctx->peer.opens;
    EXPECT_EQ(link->ExecuteCommand("62", ""), NoAnswer());
    EXPECT_EQ(ctx->peer.opens - connectsBefore, 1) << "one reconnect only";

    const QByteArray request = FrameCodec::BuildTextPacket("62", "").bytes;
    // The resend repeats the bytes built for variant 1, although the reconnect in between has
    // changed the variant to 2.
    EXPECT_EQ(ctx->peer.sent.count(request), 2) << "the request and one resend of the same bytes";
    // One session packet belongs to the first opening and one to the reconnect. The two closing
    // packets belong to the reconnect and to the failed resend.
    EXPECT_EQ(ctx->peer.sent.count(FrameCodec::SessionOpen()), 2);
    EXPECT_EQ(ctx->peer.sent.count(FrameCodec::SessionClose()), 2);

    QStringList keyLines;
    for (const QString& line : ctx->log().mid(logFrom)) {
        for (const char* key :
             {"РРО не отвечает", "отключено", "подключено", "не подключено", "Повтор Запрос2", "нет данных"}) {
            // Matching at the start of the line keeps "не подключено" from being counted as
            // "подключено" as well.
            if (line.startsWith(QString::fromUtf8(key))) {
                keyLines << QString::fromUtf8(key);
            }
        }
    }
    // The identification sent by the reconnect gets "нет данных" but no reconnect of its own.
    EXPECT_EQ(keyLines, QStringList({"РРО не отвечает", "отключено", "нет данных", "подключено", "Повтор Запрос2",
                                     "нет данных"}));
    EXPECT_EQ(ctx->linkState().protocolVariant, 2) << "the reconnect probes: no greeting means variant 2";
    EXPECT_FALSE(link->isOpen()) << "the failed resend closes the link";

    // The next command still goes out, on a reconnect of its own (a connect keeps asking for the clock).
    const int sends = ctx->peer.sent.size();
    // Counted anew, because the command below may use one connection of its own although the
    // previous one has already spent its reconnect.
    const int opens = ctx->peer.opens;
    EXPECT_EQ(link->ExecuteCommand("62", ""), NoAnswer());
    EXPECT_EQ(ctx->peer.opens - opens, 1);
    const QList<QByteArray> again = ctx->peer.sent.mid(sends);
    ASSERT_EQ(again.size(), 4) << "session, identification, the command once, session close";
    EXPECT_EQ(again[0], FrameCodec::SessionOpen());
    // The nibbles begin at index 6, after the start byte, four length digits and the sequence
    // byte.
    EXPECT_EQ(again[2].mid(6, 4), FrameCodec::CommandNibbles("62")) << "the long frame of the probed variant 2";
    EXPECT_EQ(again[3], FrameCodec::SessionClose());
    EXPECT_FALSE(link->isOpen());
    link->CloseLink();
    EXPECT_EQ(ctx->peer.sent.size(), sends + 4) << "a closed link sends nothing on close";
    EXPECT_EQ(link->ExecuteCommand("62", ""), NoAnswer());
    EXPECT_EQ(ctx->peer.sent.size(), sends + 4) << "after CloseLink the operation is over: no reconnect";
}

TEST_F(LanExchange, ReconnectStepsInOrder) {
    openWith(kLan, 2);
    ctx->peer.respond = [](const QByteArray&) { return QByteArray(); };
    const int from = ctx->peer.events.size();
    link->ExecuteCommand("62", "");
    const QStringList events = after(ctx->peer.events, from);
    const int closeAt = events.indexOf(sendEvent(FrameCodec::SessionClose()));
    // The slice below starts two events before the closing packet, so that packet must have been
    // found.
    ASSERT_GE(closeAt, 0);
    // The old session is closed politely first: purge, pause, closing packet and a short wait for
    // a reply. The socket is closed after that, and three pauses pass before the new connection.
    EXPECT_EQ(events.mid(closeAt - 2, 10),
              QStringList({"purge", "sleep 100", sendEvent(FrameCodec::SessionClose()), "recv 09 100 timeout", "close",
                           "sleep 100", "sleep 200", "sleep 100", "connect 127.0.0.1", "sleep 100"}));
}

TEST_F(LanExchange, AnswerAfterTheReconnectIsReturned) {
    openWith(kLan, 2);
    int requests = 0;
    ctx->peer.respond = [&requests](const QByteArray& request) {
        if (request == FrameCodec::SessionOpen() || request == FrameCodec::SessionClose()) {
            return QByteArray();
        }
        // Session packets are not counted. Request 1 is the command, request 2 the identification
        // sent by the reconnect, and request 3 the resend, which is the first to be answered.
        return ++requests >= 3 ? frameAnswer("62", "0\t14-12-26\t") : QByteArray();
    };
    const QString answer = link->ExecuteCommand("62", "");
    EXPECT_EQ(GetField(answer, 1), "14-12-26");
    EXPECT_TRUE(link->isOpen());
}

} // namespace

namespace {

TEST(BadAnswers, NeverCrashAndAlwaysEndInAMarker) {
    // Covers nothing at all, lone end bytes, a frame cut off in its header, bytes outside ASCII
    // and 3000 TABs, each of which could end a receive by itself. No particular result is demanded
    // for these, only that the outcome is well formed.
    const QByteArray answers[] = {
        QByteArray(),
        QByteArray("\x03"),
        QByteArray("\x04"),
        QByteArray("\t"),
        QByteArray("\x01\x02garbage"),
        QByteArray("\x01"
                   "0030 00?"), // truncated frame
        QByteArray(300, '\xFF'),
        QByteArray("\xFF\xFE\x80\x99\t\x04\x03", 7),
        QByteArray(3000, '\t'),
        QByteArray("F\t\t\x04\x03"),
        QByteArray("}-\x05\t\x03"),
    };
    for (int variant : {0, 1, 2}) {
        for (bool lan : {true, false}) {
            for (const QByteArray& answer : answers) {
                SCOPED_TRACE(testing::Message() << variant << lan << " " << answer.left(16).toHex().toStdString());
                ScriptedContext ctx(lan ? LinkSettings{"LAN", "127.0.0.1"} : LinkSettings{"COM3", "9600"});
                ctx.linkState().protocolVariant = variant;
                // Session packets get no reply, so the bad bytes meet only the commands. The
                // reference to the loop variable stays valid because context and link end within
                // the same pass.
                ctx.peer.respond = [&answer](const QByteArray& request) {
                    return request == FrameCodec::SessionOpen() || request == FrameCodec::SessionClose() ? QByteArray()
                                                                                                         : answer;
                };
                RegisterLink link(ctx, LinkOperation::ReadArticles);
                ASSERT_TRUE(link.OpenLink());
                const QString result = link.ExecuteCommand("107", "N\t");
                if (result != NoAnswer()) {
                    // LAN text must have both its opening brace and its closing 0x05, serial text
                    // only the brace at its end. Code that splits the text into fields relies on
                    // these markers.
                    EXPECT_TRUE(lan ? result.startsWith('}') && result.endsWith(QChar(0x05)) : result.endsWith('}'));
                }
                // The first connection and at most one reconnect: garbage must not set off a chain
                // of reconnects.
                EXPECT_LE(ctx.peer.opens, 2);
                link.CloseLink();
            }
        }
    }
}

} // namespace

namespace {

struct CommandRun {
    QString answer;
    QStringList log;
    QStringList events; // from the command's purge on
    QString globalError;
};

// One command on a fresh link, the register answering every command with `answer` (session packets with nothing).
CommandRun runCommand(LinkSettings settings, bool fast, int variant, const QByteArray& answer) {
    // The settings are taken by value, so switching the mode leaves the shared constants unchanged
    // for the next run.
    settings.fast = fast;
    ScriptedContext ctx(settings);
    ctx.linkState().protocolVariant = variant;
    ctx.peer.respond = [&answer](const QByteArray& request) {
        return request == FrameCodec::SessionOpen() || request == FrameCodec::SessionClose() ? QByteArray() : answer;
    };
    RegisterLink link(ctx, LinkOperation::ReadArticles);
    EXPECT_TRUE(link.OpenLink());
    const int from = ctx.peer.events.size();
    CommandRun run;
    run.answer = link.ExecuteCommand("107", "F\t1\t");
    run.events = ctx.peer.events.mid(from);
    // The log includes the opening of the link, whereas the events start with the command.
    // Comparing logs therefore checks the opening in both modes too.
    run.log = ctx.log();
    run.globalError = ctx.linkState().globalError;
    return run;
}

// The fast exchange gives the same text, the same exchange log and the same register error as the normal one; it
// only leaves out the pauses around the send and waits for the answer's own end instead of the fixed receives.
TEST(FastExchange, SameAnswerAndLogLinesAsTheNormalExchange) {
    // Two empty fields stand in the middle. The record has six TABs, which is why the fast
    // text-packet row lists six successful receives before the one that runs out.
    const QString record = "0\t5\tХліб\t\t\t1.50\t";
    struct Case {
        const char* name;
        LinkSettings settings;
        int variant;
        QByteArray answer;
        QStringList fastReceives; // the waits and receives of the fast exchange
    };
    // An await event shows the silence that was allowed at the end: 0 for a frame complete with
    // its 0x03, 5 for a packet whose count is fulfilled. The receives after it have a limit of 0
    // because the bytes are already there. The serial row has no await, as its receive stops at
    // the end byte anyway.
    const Case cases[] = {
        {"LAN variant 0, text packet",
         kLan,
         0,
         packetAnswer(record),
         {"await 5", "recv 04 0 timeout", "recv 09 0", "recv 09 0", "recv 09 0", "recv 09 0", "recv 09 0", "recv 09 0",
          "recv 09 0 timeout"}},
        {"LAN variant 1, register error",
         kLan,
         1,
         packetAnswer("-3000\t\t-3000\t"),
         {"await 5", "recv 04 0 timeout", "recv 09 0", "recv 09 0", "recv 09 0", "recv 09 0 timeout"}},
        {"LAN variant 2, frame", kLan, 2, frameAnswer("107", record), {"await 0", "recv 04 0", "recv 09 0 timeout"}},
        {"serial variant 0", kSerial, 0, frameAnswer("107", record), {"recv 03 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun normal = runCommand(c.settings, false, c.variant, c.answer);
        const CommandRun fast = runCommand(c.settings, true, c.variant, c.answer);
        EXPECT_NE(fast.answer, NoAnswer());
        EXPECT_EQ(fast.answer, normal.answer);
        EXPECT_EQ(fast.log, normal.log);
        EXPECT_EQ(fast.globalError, normal.globalError);
        // Makes sure that the normal run does pause, otherwise the missing pause in the fast run
        // would prove nothing.
        EXPECT_TRUE(normal.events.contains("sleep 50"));
        // The three accesses below need at least the purge and the send.
        ASSERT_GE(fast.events.size(), 2);
        EXPECT_EQ(fast.events[0], "purge") << "the purge stays";
        EXPECT_TRUE(fast.events[1].startsWith("send ")) << "no pause before the send";
        EXPECT_EQ(fast.events.mid(2), c.fastReceives);
    }
}

// The packet answer's count byte says the answer is whole; one that does not fit falls back to a short silence.
TEST(FastExchange, CountByteDecidesHowLongTheLastBytesAreAwaited) {
    const QString fields = "0\t14-12-26\t";
    const QByteArray truthful = packetAnswer(fields);
    QByteArray many = truthful;
    // Only the count byte changes. The other bytes stay the same, so a different wait can only
    // come from the count.
    many[0] = char(0xFF);
    struct Case {
        const char* name;
        QByteArray answer;
        QString await;
    };
    // The true count is 16. With 40 the packet looks unfinished and gets the full 100 ms. With one
    // TAB too many there are 17 bytes after the count, so the count no longer decides and the 30
    // ms after a final TAB apply.
    const Case cases[] = {
        {"truthful count: a grace for stray bytes", truthful, "await 5"},
        {"count 0xFF: a short silence after the last TAB", many, "await 30"},
        {"bytes after the end: the count is contradicted", truthful + "\t", "await 30"},
        {"count too large: the normal silence", char(40) + truthful.mid(1), "await 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun normal = runCommand(kLan, false, 0, c.answer);
        const CommandRun fast = runCommand(kLan, true, 0, c.answer);
        EXPECT_EQ(fast.answer, normal.answer);
        EXPECT_EQ(GetField(fast.answer, 1), "14-12-26");
        // Index 2 is the event right after purge and send. value() returns an empty string if it
        // is missing, which fails the comparison without reading outside the list.
        EXPECT_EQ(fast.events.value(2), c.await);
    }
}

// A silent register costs what it costs in the normal exchange: the same silences, one reconnect, one resend,
// the same log lines.
TEST(FastExchange, SilentRegisterKeepsTheNormalSilencesResendAndReconnect) {
    for (const LinkSettings& settings : {kLan, kSerial}) {
        SCOPED_TRACE(settings.type.toStdString());
        const CommandRun normal = runCommand(settings, false, 1, QByteArray());
        const CommandRun fast = runCommand(settings, true, 1, QByteArray());
        EXPECT_EQ(fast.answer, NoAnswer());
        EXPECT_EQ(fast.log, normal.log);
        if (settings.isLan()) {
            EXPECT_EQ(fast.events.value(2), "await 400") << "100 + 200 + 100 ms as the normal receives";
            EXPECT_TRUE(fast.events.contains("await 300")) << "after the resend: 200 + 100 ms";
            // The fast mode drops the pauses around a send but not those of the reconnect, so
            // their number must be equal in both runs.
            EXPECT_EQ(fast.events.count("sleep 100"), normal.events.count("sleep 100")) << "the reconnect's pauses";
        } else {
            // filter() keeps the full event text, so lengths and timeouts of the serial receives
            // have to agree, not just their number.
            EXPECT_EQ(fast.events.filter("recv"), normal.events.filter("recv"));
            // The request and its one resend, with no pause before either of them.
            EXPECT_EQ(fast.events.filter("send").size(), 2);
            EXPECT_TRUE(fast.events.filter("sleep").isEmpty());
        }
    }
}

} // namespace
