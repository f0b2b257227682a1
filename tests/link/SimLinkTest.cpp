// The link against the register simulator, with real waits: few cases, each a whole exchange.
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

TEST(SimLink, LanProbingPicksTheVariantAndEachAnswerReadsTheSame) {
    for (int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        SimProcess sim;
        SimProcess::Options o = simOptions(variant);
        o.lanAddress = QStringLiteral("127.0.41.%1").arg(10 + variant);
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

        BasicContext ctx({"LAN", o.lanAddress});
        ctx.linkState().protocolVariant = variant == 0 ? 2 : 0; // something else before the probe
        RegisterLink link(ctx, LinkOperation::CheckRegister);
        ASSERT_TRUE(link.OpenLink());
        EXPECT_EQ(ctx.linkState().protocolVariant, variant);

        const QString id = link.ExecuteCommand("255", "IDnumber\t\t\t");
        EXPECT_EQ(GetField(id, 1), kIdentity);
        EXPECT_TRUE(id.startsWith('}'));
        EXPECT_TRUE(id.endsWith(QChar(0x05)));
        if (variant == 2) {
            EXPECT_TRUE(id.startsWith("}00??")) << "the command nibble bytes follow the brace";
            EXPECT_TRUE(id.endsWith(QString("\t\t") + QChar(0x05)));
        }
        const QString clock = link.ExecuteCommand("62", "");
        EXPECT_EQ(GetField(clock, 1), "14-12-26 10:15:30");
        EXPECT_EQ(ctx.linkState().globalError, "");

        link.ExecuteCommand("107", "N\t"); // past the end of an empty table: an error answer
        EXPECT_TRUE(ctx.linkState().globalError.startsWith('-') || variant == 0)
            << ctx.linkState().globalError.toStdString();
        EXPECT_FALSE(ctx.linkState().globalError.isEmpty());
        sim.stop(); // the operation's close waits are covered by the scripted tests
        EXPECT_EQ(requestsOf(sim, variant == 2 ? "long" : "text").size(), 3);
    }
}

TEST(SimLink, SerialAnswerAndProbing) {
    for (int variant : {0, 2}) {
        SCOPED_TRACE(variant);
        SimProcess sim;
        SimProcess::Options o = simOptions(variant);
        o.pty = true;
        o.syncBytes = 2;
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

        BasicContext ctx({sim.ptyPath(), "115200"});
        RegisterLink link(ctx, LinkOperation::CheckRegister);
        ASSERT_TRUE(link.OpenLink());
        EXPECT_EQ(ctx.linkState().protocolVariant, variant) << "a register ignoring the short frame is variant 2";
        const QString id = link.ExecuteCommand("255", "IDnumber\t\t\t");
        EXPECT_TRUE(id.startsWith(QString("\x16\x16\x01")));
        EXPECT_TRUE(id.endsWith('}'));
        EXPECT_EQ(GetField(id, 1), kIdentity);
    }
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
