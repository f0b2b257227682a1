/*
 * Runs RegisterLink through opening, one command and closing against a scripted peer, so that the
 * exact order of sends, receives and waits can be compared as text without a register. A test sets
 * linkState().protocolVariant and peer.respond before it opens the link; an empty byte array from
 * respond stands for silence and shows up as a timeout event. What the link finds is then read
 * from the context: the variant, the log and the trace. A failed open comes back as an error
 * value, and the tests check both its wording and that nothing was sent when the port or the
 * settings were at fault.
 */
#include "support/ScriptedTransport.h"

#include "common/Win1251.h"
#include "link/FrameCodec.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <gtest/gtest.h>

namespace {

// Builds the text the scripted peer records for a send: lower-case hex, one space between bytes,
// so the bytes 05 09 give "send 05 09".
QString sendEvent(const QByteArray& bytes) {
    return "send " + QString::fromLatin1(bytes.toHex(' '));
}

// The explicit length 5 is needed because the prefix holds a zero byte; read as a plain C string
// it would end after three bytes. Field 0 is the prefix with the R, field 1 the version, and both
// end in a TAB.
QByteArray greeting(const char* version) {
    return QByteArray("\x05\x05\x01\x00\x01", 5) + "R\t" + version + "\t";
}

TEST(OpenLink, LanProbingReadsTheGreeting) {
    struct Case {
        QByteArray reply;
        int variant;
    };
    const Case cases[] = {
        {greeting("v1.0.0.0"), 0}, {greeting("v4.0.0.0"), 1}, {QByteArray(), 2}, {greeting("v9.9.9.9"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ScriptedContext ctx({"LAN", "127.0.0.1"});
        // Starts from 1 so that the results 0 and 2 prove that probing overwrote the stored
        // variant.
        ctx.linkState().protocolVariant = 1;
        ctx.peer.respond = [&c](const QByteArray& request) {
            return request == FrameCodec::SessionOpen() ? c.reply : QByteArray();
        };
        RegisterLink link(ctx, LinkOperation::CheckRegister);
        ASSERT_TRUE(link.OpenLink());
        EXPECT_EQ(ctx.linkState().protocolVariant, c.variant);
        EXPECT_EQ(ctx.log().last(), QString("подключить NEWPPO =%1").arg(c.variant));
        // A greeting is read field by field, hence two receives up to a TAB (09). After silence
        // the second receive is not tried: up to six recorded events are compared with five
        // expected ones, so an extra step after the timeout would fail the test.
        EXPECT_EQ(ctx.peer.events.mid(0, 6),
                  QStringList({"connect 127.0.0.1", "sleep 50", "purge", sendEvent(FrameCodec::SessionOpen()),
                               c.reply.isEmpty() ? "recv 09 100 timeout" : "recv 09 100",
                               c.reply.isEmpty() ? "" : "recv 09 100"})
                      .mid(0, c.reply.isEmpty() ? 5 : 6));
        if (!c.reply.isEmpty()) {
            EXPECT_EQ(ctx.trace().last(), "Start3 hex= " + TextFunctions::GetField(Win1251::decode(c.reply), 1));
        }
    }
}

TEST(OpenLink, SerialProbingSendsTheShortIdentification) {
    struct Case {
        LinkOperation op;
        bool answers;
        int variant;
    };
    // On a silent serial line the result depends on the operation: CheckRegister settles on
    // variant 2, Method on 1. An answer gives 0.
    const Case cases[] = {{LinkOperation::CheckRegister, false, 2},
                          {LinkOperation::Method, false, 1},
                          {LinkOperation::CheckRegister, true, 0}};
    for (const Case& c : cases) {
        ScriptedContext ctx({"COM3", "115200"});
        ctx.linkState().protocolVariant = 1;
        ctx.peer.respond = [&c](const QByteArray& request) {
            // Answers the 21-byte probe and leaves requests of other lengths in silence. The
            // literal is split after \x04 because a hex escape takes in all hex digits that
            // follow, so the two zeros would otherwise become part of it.
            return c.answers && request.size() == 21 ? QByteArray("\x16\x01/ \xFF"
                                                                  "P\tК1\t\x04"
                                                                  "00\x03")
                                                     : QByteArray();
        };
        RegisterLink link(ctx, c.op);
        ASSERT_TRUE(link.OpenLink());
        EXPECT_EQ(ctx.linkState().protocolVariant, c.variant);
        // Has to stop the test here, since first() below must not be called on an empty list.
        ASSERT_FALSE(ctx.peer.sent.isEmpty());
        EXPECT_EQ(ctx.peer.sent.first().size(), 21) << "the probe is a short frame";
        // The answer is taken in two receives, up to 0x16 and then up to 0x03. Unlike the LAN
        // probe, the second one is tried even when the first has timed out.
        EXPECT_EQ(ctx.peer.events.mid(0, 7),
                  QStringList({"open COM3", c.op == LinkOperation::Method ? "sleep 80" : "sleep 80", "configure 115200",
                               "sleep 100", sendEvent(ctx.peer.sent.first()),
                               c.answers ? "recv 16 100" : "recv 16 100 timeout",
                               c.answers ? "recv 03 100" : "recv 03 100 timeout"}));
        // The plain open then identifies the register once, in the variant just found.
        EXPECT_EQ(ctx.peer.sent.size(), c.op == LinkOperation::Method ? 3 : 1);
    }
}

TEST(OpenLink, UnopenablePortIsReturnedInTheRowStyleAndNothingIsSent) {
    struct Case {
        LinkOperation op;
        bool notFound;
        QString text;
        bool brandReset;
    };
    // The wording and the brand reset belong to the operation's row. ReadJournal puts the error
    // number and the peer's text into the message, while WriteArticles names the port that was not
    // found; neither of them resets the brand here, the other two do.
    const Case cases[] = {
        {LinkOperation::CheckRegister, false, "Ошибка подключения ", true},
        {LinkOperation::ReadArticles, false, "Ошибка подключения ", true},
        {LinkOperation::ReadJournal, false, "Winsock error #2\r\n\r\nscripted failure", false},
        {LinkOperation::WriteArticles, true, "Ошибка подключения \r\n\r\nПорт «COM3» не найден", false},
    };
    for (const Case& c : cases) {
        ScriptedContext ctx({"COM3", "9600"});
        ctx.peer.openFails = true;
        ctx.peer.notFound = c.notFound;
        RegisterLink link(ctx, c.op);
        const LinkOpen open = link.OpenLink();
        ASSERT_FALSE(open);
        EXPECT_FALSE(link.isOpen());
        EXPECT_TRUE(ctx.messages().isEmpty()) << "the link tells nobody; its caller decides";
        EXPECT_EQ(open.error().kind, LinkError::Kind::PortFailed);
        EXPECT_EQ(open.error().caption, "Korvalt");
        EXPECT_EQ(open.error().message, c.text);
        EXPECT_EQ(open.error().resetsBrand, c.brandReset);
        EXPECT_TRUE(ctx.peer.sent.isEmpty());
        // A command on a link that failed to open returns the no-answer text at once. The check of
        // sent is repeated after it to show that the command did not reach the peer either.
        EXPECT_EQ(link.ExecuteCommand("62", ""), TextFunctions::NoAnswer());
        EXPECT_TRUE(ctx.peer.sent.isEmpty());
    }
}

TEST(OpenLink, BadSettingsAreNamedAndNothingIsOpened) {
    struct Case {
        LinkSettings settings;
        QString problem;
    };
    // The first setting is the port name or "LAN", the second the speed or the address. Where the
    // given value is quoted in the message, as with "fast", the case checks that too.
    const Case cases[] = {
        {{"COM3", ""}, "Скорость порта COM3 задана неверно"},
        {{"COM3", "fast"}, "Скорость порта COM3 задана неверно: «fast»"},
        {{"COM3", "-9600"}, "Скорость порта COM3 задана неверно"},
        {{"", "9600"}, "Порт «» не найден"},
        {{"LAN", "192.168.1"}, "Неверный IP-адрес РРО: «192.168.1»"},
        {{"LAN", ""}, "Неверный IP-адрес РРО"},
    };
    for (const Case& c : cases) {
        ScriptedContext ctx(c.settings);
        // An empty port name is not caught by the settings check but by the transport, so the peer
        // must refuse it. That is why one open attempt is expected for this case and none for the
        // others, which are rejected before the transport is touched.
        ctx.peer.openFails = c.settings.type.isEmpty();
        RegisterLink link(ctx, LinkOperation::ReadJournal);
        const LinkOpen open = link.OpenLink();
        ASSERT_FALSE(open) << c.settings.type.toStdString() << c.settings.parameter.toStdString();
        EXPECT_EQ(open.error().caption, "Korvalt");
        EXPECT_TRUE(open.error().message.contains(c.problem)) << open.error().message.toStdString();
        EXPECT_TRUE(ctx.peer.sent.isEmpty());
        EXPECT_EQ(ctx.peer.opens, c.settings.type.isEmpty() ? 1 : 0);
    }
}

TEST(OpenLink, LanConnectFailure) {
    ScriptedContext ctx({"LAN", "127.0.0.1"});
    ctx.peer.openFails = true;
    ctx.peer.errorCode = 1;
    ctx.peer.errorText = "Connection refused";
    RegisterLink link(ctx, LinkOperation::WriteArticles);
    const LinkOpen open = link.OpenLink();
    ASSERT_FALSE(open);
    // A refused LAN connection has its own kind, apart from PortFailed of the serial ports. It
    // resets the brand for WriteArticles, which a serial port that was not found does not.
    EXPECT_EQ(open.error().kind, LinkError::Kind::ConnectFailed);
    EXPECT_EQ(open.error().message, "Ошибка подключения #1\r\n\r\nConnection refused");
    EXPECT_TRUE(open.error().resetsBrand);
    EXPECT_EQ(ctx.log(), QStringList({"LAN"}));

    // What the operations do with it: the box of the row's style with what to check under it, and the brand label
    // back to "Korvalt".
    ctx.reportConnection(ConnectionState::Connected, "К0001");
    // The context was set to Connected with a register name just before, so the LinkFailed state
    // and the "Korvalt" caption checked below can come only from this call.
    reportLinkError(ctx, open.error());
    ASSERT_EQ(ctx.messages().size(), 1);
    EXPECT_EQ(ctx.messages()[0].caption, "Korvalt");
    // The box text is the error's message followed by advice that repeats the address from the
    // settings.
    EXPECT_EQ(ctx.messages()[0].text,
              open.error().message +
                  "\r\n\r\nПроверьте адрес РРО «127.0.0.1» в таблице РРО (вкладка \"Регистрация PPO\"), сетевой "
                  "кабель и питание РРО, и что порт 5999 не закрыт сетевым экраном.");
    EXPECT_EQ(ctx.connection(), ConnectionState::LinkFailed);
    EXPECT_EQ(ctx.brandCaption(), "Korvalt");
}

TEST(OpenLink, HeaderRowSessionOnlyInVariants0And1AndTimeoutFails) {
    for (int variant : {0, 1, 2}) {
        for (bool answers : {true, false}) {
            ScriptedContext ctx({"LAN", "127.0.0.1"});
            ctx.linkState().protocolVariant = variant;
            ctx.peer.respond = [answers](const QByteArray&) { return answers ? greeting("v1.0.0.0") : QByteArray(); };
            RegisterLink link(ctx, LinkOperation::ReadHeader);
            // Variant 2 opens without a session request, so silence cannot hurt it. Variants 0 and
            // 1 send one request and need the greeting.
            const bool expectOpen = variant == 2 || answers;
            const LinkOpen open = link.OpenLink();
            EXPECT_EQ(open.ok(), expectOpen) << variant << answers;
            // One request is expected even when it goes unanswered: a failed session is not
            // retried during the open.
            EXPECT_EQ(ctx.peer.sent.size(), variant == 2 ? 0 : 1);
            if (!expectOpen) {
                EXPECT_EQ(open.error().kind, LinkError::Kind::SessionFailed);
                EXPECT_TRUE(open.error().message.startsWith("Winsock error #10060\r\n\r\n"));
                EXPECT_FALSE(open.error().resetsBrand);
            }
        }
    }
}

TEST(OpenLink, SessionReplyLoggedByTheArticleRows) {
    ScriptedContext ctx({"LAN", "127.0.0.1"});
    // The length is given because the reply contains zero bytes. It ends with the TAB that the
    // link waits for.
    ctx.peer.respond = [](const QByteArray&) { return QByteArray("\x05\x05\x01\x00\x01\x00\t", 7); };
    RegisterLink link(ctx, LinkOperation::DeleteArticles);
    ASSERT_TRUE(link.OpenLink());
    // The six bytes before the TAB are logged in hex with 05 after them; the TAB itself does not
    // appear.
    EXPECT_EQ(ctx.log(), QStringList({"LAN", "a2= 05050100010005"}));
    EXPECT_EQ(ctx.peer.events,
              QStringList({"connect 127.0.0.1", "sleep 100", sendEvent(FrameCodec::SessionOpen()), "recv 09 500"}));
}

TEST(CloseLink, EachRowClosesWithItsWaits) {
    struct Case {
        LinkOperation op;
        QStringList lan;
        QStringList serial;
    };
    const QString close = sendEvent(FrameCodec::SessionClose());
    // The variable close is the session-close request, the string "close" the closing of the
    // transport. A serial port has no session, so its lists lack the request and its reply. For
    // Method and ReadJournal they also lack the 100 ms sleep that LAN adds after closing.
    const Case cases[] = {
        {LinkOperation::Method, {close, "recv 09 100", "close", "sleep 100", "sleep 200"}, {"close", "sleep 200"}},
        {LinkOperation::CheckRegister,
         {close, "recv 09 500", "purge", "sleep 500", "close", "sleep 1000"},
         {"purge", "sleep 500", "close", "sleep 1000"}},
        {LinkOperation::ReadArticles, {close, "recv 09 50", "close"}, {"close"}},
        {LinkOperation::ReadJournal, {close, "recv 09 100", "close", "sleep 100", "sleep 200"}, {"close", "sleep 200"}},
        {LinkOperation::DeleteArticles, {close, "recv 09 200", "close"}, {"close"}},
        {LinkOperation::WriteArticles, {close, "recv 09 50", "close"}, {"close"}},
        {LinkOperation::ReadHeader, {close, "recv 09 200", "close"}, {"close"}},
    };
    for (const Case& c : cases) {
        for (bool lan : {true, false}) {
            ScriptedContext ctx(lan ? LinkSettings{"LAN", "127.0.0.1"} : LinkSettings{"COM3", "9600"});
            // With variant 2 the LAN open needs no greeting, so the rows that do not probe open
            // without a session request.
            ctx.linkState().protocolVariant = 2;
            ctx.peer.respond = [](const QByteArray& request) {
                // Session close gets a reply ending in a TAB. Session open stays unanswered, which
                // makes the LAN probe of CheckRegister settle on variant 2 again.
                if (request == FrameCodec::SessionClose()) {
                    return QByteArray("bye\t");
                }
                // The plain open identifies the register; it answers.
                return request == FrameCodec::SessionOpen() ? QByteArray()
                                                            : QByteArray("\x01/ \xFF"
                                                                         "P\t1\t\x04\x03");
            };
            RegisterLink link(ctx, c.op);
            ASSERT_TRUE(link.OpenLink());
            // Marks where the opening steps end, so that just the events of CloseLink are
            // compared.
            const int from = ctx.peer.events.size();
            const QString reply = link.CloseLink();
            EXPECT_EQ(ctx.peer.events.mid(from), lan ? c.lan : c.serial) << LinkTable::row(c.op).name << lan;
            // (the method row's identification left its trailer byte 0x03 unread before the reply)
            EXPECT_EQ(reply.endsWith("bye"), lan) << LinkTable::row(c.op).name << lan;
            EXPECT_FALSE(link.isOpen());
        }
    }
}

TEST(CloseLink, ReplyWaitCanBeGivenByTheCaller) {
    ScriptedContext ctx({"LAN", "127.0.0.1"});
    ctx.linkState().protocolVariant = 2;
    RegisterLink link(ctx, LinkOperation::ReadJournal);
    ASSERT_TRUE(link.OpenLink());
    // The given 200 ms replaces the 100 ms of the ReadJournal row. No reply is scripted, so the
    // wait runs out and is recorded as a timeout.
    link.CloseLink(200);
    EXPECT_TRUE(ctx.peer.events.contains("recv 09 200 timeout"));
}

} // namespace
