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

SimProcess::Options simOptions(int variant) {
    SimProcess::Options o;
    o.variant = variant;
    o.state = QJsonObject{{"identity", kIdentity}, {"clock", "14-12-26 10:15:30"}};
    return o;
}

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

    BasicContext ctx({sim.ptyPath(), "9600"});
    ctx.linkState().protocolVariant = 2;
    RegisterLink link(ctx, LinkOperation::ReadArticles);
    ASSERT_TRUE(link.OpenLink());
    EXPECT_EQ(link.ExecuteCommand("62", ""), NoAnswer());
    EXPECT_EQ(ctx.log().last(), "не подключено ");
    link.CloseLink();
    sim.stop();

    const QList<QJsonObject> frames = requestsOf(sim, "long");
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].value("raw"), frames[1].value("raw"));
    EXPECT_EQ(frames[0].value("seq"), frames[1].value("seq"));
    EXPECT_EQ(frames[0].value("command").toInt(), 62);
}

TEST(SimLink, SilentLanRegisterCostsOneReconnect) {
    SimProcess sim;
    SimProcess::Options o = simOptions(1);
    o.lanAddress = QStringLiteral("127.0.41.20");
    o.silentAfter = 2; // the session greeting and one answer
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    BasicContext ctx({"LAN", o.lanAddress});
    ctx.linkState().protocolVariant = 1;
    RegisterLink link(ctx, LinkOperation::ReadArticles);
    ASSERT_TRUE(link.OpenLink());
    EXPECT_EQ(GetField(link.ExecuteCommand("62", ""), 1), "14-12-26 10:15:30");
    EXPECT_EQ(link.ExecuteCommand("62", ""), NoAnswer());
    EXPECT_TRUE(ctx.messages().isEmpty()) << "the operation, not the link, tells the user";
    EXPECT_TRUE(ctx.log().contains("РРО не отвечает "));
    EXPECT_TRUE(ctx.log().contains("подключено "));
    EXPECT_FALSE(link.isOpen());
    sim.stop();

    EXPECT_EQ(requestsOf(sim, "session-open").size(), 2) << "one reconnect, no chain";
    const QList<QJsonObject> texts = requestsOf(sim, "text");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1].value("raw"), texts[2].value("raw")) << "the resend repeats the request";
}

} // namespace
