// "проверить РРО" and "Считать Шапку Чека" against the simulator on every transport and variant, real waits.
#include "support/SimProcess.h"

#include "link/BasicContext.h"
#include "link/CheckRegister.h"
#include "link/ReadHeader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kIdentity = QStringLiteral("КР00012345");

QJsonObject registerState() {
    return QJsonObject{{"identity", kIdentity},
                       {"clock", "14-12-26 10:15:30"},
                       {"fmNumber", "ФН4000012345"},
                       {"header", QJsonArray{"ТОВ \"Ромашка\"", "м. Київ, вул. Садова, 1", "ПН 123456789012"}}};
}

struct Transport {
    bool lan;
    int variant;
};

void PrintTo(const Transport& t, std::ostream* os) {
    *os << (t.lan ? "LAN" : "pty") << " variant " << t.variant;
}

class IdentitySim : public ::testing::TestWithParam<Transport> {};

TEST_P(IdentitySim, ConnectPicksTheVariantAndTheHeaderReadsWithCrLf) {
    const Transport t = GetParam();
    SimProcess sim;
    SimProcess::Options o;
    o.variant = t.variant;
    o.state = registerState();
    if (t.lan) {
        o.lanAddress = QStringLiteral("127.0.20.%1").arg(10 + t.variant);
    } else {
        o.pty = true;
    }
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    BasicContext ctx(t.lan ? LinkSettings{"LAN", o.lanAddress} : LinkSettings{sim.ptyPath(), "115200"});
    ctx.linkState().protocolVariant = t.variant == 1 ? 2 : 1; // what an earlier register left
    const CheckRegister::Result check = CheckRegister::run(ctx);
    EXPECT_TRUE(check.connected);
    EXPECT_EQ(ctx.brandCaption(), kIdentity);
    EXPECT_EQ(ctx.brandColor(), BrandColor::Green);
    EXPECT_EQ(ctx.linkState().protocolVariant, t.variant);
    EXPECT_TRUE(ctx.log().contains("RroTime_62= 261214"));
    EXPECT_TRUE(ctx.messages().isEmpty());

    const ReadHeader::Result header = ReadHeader::run(ctx);
    EXPECT_EQ(header.outcome, ReadHeader::Outcome::Read);
    EXPECT_EQ(header.inf, "ТОВ \"Ромашка\"\r\nм. Київ, вул. Садова, 1\r\nПН 123456789012\r\nФН ФН4000012345\r\n");
    EXPECT_TRUE(ctx.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Transports, IdentitySim,
                         ::testing::Values(Transport{true, 0}, Transport{true, 1}, Transport{true, 2},
                                           Transport{false, 0}, Transport{false, 2}),
                         [](const auto& info) {
                             return QStringLiteral("%1Variant%2")
                                 .arg(info.param.lan ? "Lan" : "Serial")
                                 .arg(info.param.variant)
                                 .toStdString();
                         });

TEST(IdentitySimSilent, SilentLanRegisterShowsNoConnectionAndStillAsksForTheClock) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 1;
    o.silent = true;
    o.lanAddress = QStringLiteral("127.0.20.20");
    o.state = registerState();
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    BasicContext ctx({"LAN", o.lanAddress});
    const CheckRegister::Result r = CheckRegister::run(ctx);
    EXPECT_TRUE(r.linkOpened);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(ctx.brandCaption(), "Нет подключения");
    EXPECT_EQ(ctx.brandColor(), BrandColor::Red);
    EXPECT_TRUE(ctx.log().contains("RroTime_62= "));
    sim.stop();

    int clock = 0;
    for (const QJsonObject& request : sim.requests()) {
        clock += request.value("command").toInt() == 62 ? 1 : 0;
    }
    EXPECT_GE(clock, 1) << "the clock command reaches the register on a reconnect of its own";
}

} // namespace
