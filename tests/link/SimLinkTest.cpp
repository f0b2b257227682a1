// A silent register against the simulator, with real waits: the resend on serial, the one reconnect on LAN.
#include "support/SimProcess.h"

#include "link/BasicContext.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using TextFunctions::GetField;
using TextFunctions::NoAnswer;

namespace {

const QString kIdentity = QStringLiteral("КР00012345");

// The fixed clock in the simulator's state is what command 62 returns in these tests, so answers
// can be compared with a constant text.
SimProcess::Options simOptions(int variant) {
    SimProcess::Options o;
    o.variant = variant;
    o.state = QJsonObject{{"identity", kIdentity}, {"clock", "14-12-26 10:15:30"}};
    return o;
}

// Picks the logged requests of one kind and keeps their order, so that index 0 is the earliest. An
// entry without a kind reads as an empty string and is skipped.
QList<QJsonObject> requestsOf(const SimProcess& sim, const QString& kind) {
    QList<QJsonObject> out;
    for (const QJsonObject& r : sim.requests()) {
        if (r.value("kind").toString() == kind) {
            out << r;
        }
    }
    return out;
}

TEST(SimLink, SilentSerialRegisterGetsOneByteIdenticalResend) {
    SimProcess sim;
    SimProcess::Options o = simOptions(2);
    o.pty = true;
    o.silent = true;
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    // The pseudo-terminal's path takes the place of a serial port name, so the link uses its
    // serial rules.
    BasicContext ctx({sim.ptyPath(), "9600"});
    ctx.linkState().protocolVariant = 2;
    RegisterLink link(ctx, LinkOperation::ReadArticles);
    ASSERT_TRUE(link.OpenLink());
    EXPECT_EQ(link.ExecuteCommand("62", ""), NoAnswer());
    EXPECT_EQ(ctx.log().last(), "не подключено ");
    link.CloseLink();
    // Stopping the simulator before its log is read means no further request can arrive during the
    // comparison.
    sim.stop();

    const QList<QJsonObject> frames = requestsOf(sim, "long");
    ASSERT_EQ(frames.size(), 2);
    // Equal bytes and an equal sequence number show that the second frame is a repeat of the same
    // request and not a new one.
    EXPECT_EQ(frames[0].value("raw"), frames[1].value("raw"));
    EXPECT_EQ(frames[0].value("seq"), frames[1].value("seq"));
    EXPECT_EQ(frames[0].value("command").toInt(), 62);
}

// The same in both modes: "Быстрый обмен" keeps the silences, the resend and the reconnect.
TEST(SimLink, SilentLanRegisterCostsOneReconnect) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        SimProcess sim;
        SimProcess::Options o = simOptions(1);
        // The two modes use different loopback addresses, .20 and .21, so the second simulator
        // does not depend on the first one's address being free again.
        o.lanAddress = QStringLiteral("127.0.41.%1").arg(fast ? 21 : 20);
        o.silentAfter = 2; // the session greeting and one answer
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

        BasicContext ctx({"LAN", o.lanAddress, fast});
        ctx.linkState().protocolVariant = 1;
        RegisterLink link(ctx, LinkOperation::ReadArticles);
        ASSERT_TRUE(link.OpenLink());
        EXPECT_EQ(GetField(link.ExecuteCommand("62", ""), 1), "14-12-26 10:15:30");
        // The greeting and the first command have used up the two answers, so this command meets
        // silence and ends without an answer after the reconnect.
        EXPECT_EQ(link.ExecuteCommand("62", ""), NoAnswer());
        EXPECT_TRUE(ctx.messages().isEmpty()) << "the operation, not the link, tells the user";
        EXPECT_TRUE(ctx.log().contains("РРО не отвечает "));
        EXPECT_TRUE(ctx.log().contains("подключено "));
        // CloseLink was not called: the link closes itself once the repeated request has failed
        // too.
        EXPECT_FALSE(link.isOpen());
        sim.stop();

        EXPECT_EQ(requestsOf(sim, "session-open").size(), 2) << "one reconnect, no chain";
        const QList<QJsonObject> texts = requestsOf(sim, "text");
        // The first text is the answered command, the second the unanswered one, the third its
        // resend.
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[1].value("raw"), texts[2].value("raw")) << "the resend repeats the request";
    }
}

// A register that takes its time, before its answer or between its bytes: "Быстрый обмен" waits for all of it.
TEST(SimLink, SlowRegisterIsWaitedForInFastMode) {
    struct Case {
        const char* name;
        int variant;
        bool pty;
        QStringList pacing;
    };
    // The pacing goes to the simulator as arguments. The clock text alone has 17 characters, so at
    // one byte every 50 ms it takes at least 800 ms from first to last; a wait that took a short
    // pause for the end would cut it off.
    const Case cases[] = {
        {"LAN variant 0, answer after 150 ms", 0, false, {"--answer-delay", "150"}},
        {"LAN variant 1, one byte every 50 ms", 1, false, {"--piece-bytes", "1", "--piece-ms", "50"}},
        {"LAN variant 2, pieces of 3 bytes 30 ms apart", 2, false, {"--piece-bytes", "3", "--piece-ms", "30"}},
        {"LAN variant 0, count byte 0xFF, pieces 20 ms apart",
         0,
         false,
         {"--count-offset", "255", "--piece-bytes", "4", "--piece-ms", "20"}},
        {"pty variant 2, answer after 250 ms", 2, true, {"--answer-delay", "250"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim;
        SimProcess::Options o = simOptions(c.variant);
        o.pty = c.pty;
        // The counter advances for LAN cases alone, giving .30 to .33; the pseudo-terminal case
        // needs no address.
        o.lanAddress = c.pty ? QString() : QStringLiteral("127.0.41.%1").arg(30 + n++);
        o.extraArgs = c.pacing;
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
        BasicContext ctx(c.pty ? LinkSettings{sim.ptyPath(), "115200", true} : LinkSettings{"LAN", o.lanAddress, true});
        ctx.linkState().protocolVariant = c.variant;
        RegisterLink link(ctx, LinkOperation::ReadArticles);
        ASSERT_TRUE(link.OpenLink());
        // The second round shows that the first answer was read to its end: bytes left behind
        // would spoil the next one.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(GetField(link.ExecuteCommand("62", ""), 1), "14-12-26 10:15:30");
            EXPECT_TRUE(ctx.linkState().globalError.isEmpty());
        }
        // The right answer is not enough: this log line would mean that the link had taken the
        // slowness for silence.
        EXPECT_FALSE(ctx.log().contains("РРО не отвечает "));
        link.CloseLink();
    }
}

} // namespace
