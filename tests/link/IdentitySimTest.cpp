// The link against the simulator on every transport and variant, real waits.
#include "support/SimProcess.h"

#include "link/BasicContext.h"
#include "link/CheckRegister.h"
#include "link/ReadHeader.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using TextFunctions::GetField;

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
    bool fast = false; // "Быстрый обмен"
};

void PrintTo(const Transport& t, std::ostream* os) {
    *os << (t.lan ? "LAN" : "pty") << " variant " << t.variant << (t.fast ? " fast" : "");
}

class IdentitySim : public ::testing::TestWithParam<Transport> {};

// The one test of the connect on every transport and variant: the probe finds the variant, the identity and the
// header read, and every answer is normalised so that field 1 is the first value.
TEST_P(IdentitySim, ConnectFindsTheVariantAndEveryAnswerReadsTheSame) {
    const Transport t = GetParam();
    SimProcess sim;
    SimProcess::Options o;
    o.variant = t.variant;
    o.state = registerState();
    if (t.lan) {
        o.lanAddress = QStringLiteral("127.0.20.%1").arg(10 + t.variant + (t.fast ? 10 : 0));
    } else {
        o.pty = true;
        o.syncBytes = 2; // some registers send 0x16 bytes before a serial answer
    }
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    BasicContext ctx(t.lan ? LinkSettings{"LAN", o.lanAddress, t.fast} : LinkSettings{sim.ptyPath(), "115200", t.fast});
    ctx.linkState().protocolVariant = t.variant == 1 ? 2 : 1; // what an earlier register left
    const CheckRegister::Result check = CheckRegister::run(ctx);
    EXPECT_TRUE(check.connected);
    EXPECT_EQ(check.title, kIdentity);
    EXPECT_EQ(ctx.connection(), ConnectionState::Connected);
    EXPECT_EQ(ctx.linkState().protocolVariant, t.variant);
    EXPECT_TRUE(ctx.log().contains("RroTime_62= 261214"));
    EXPECT_TRUE(ctx.messages().isEmpty());

    const ReadHeader::Result header = ReadHeader::run(ctx);
    EXPECT_EQ(header.outcome, ReadHeader::Outcome::Read);
    EXPECT_EQ(header.inf, "ТОВ \"Ромашка\"\r\nм. Київ, вул. Садова, 1\r\nПН 123456789012\r\nФН ФН4000012345\r\n");
    EXPECT_TRUE(ctx.messages().isEmpty());

    // The answers' shape on this transport, and a register error (past the end of an empty article table).
    RegisterLink link(ctx, LinkOperation::ReadArticles);
    ASSERT_TRUE(link.OpenLink());
    const QString id = link.ExecuteCommand("255", "IDnumber\t\t\t");
    EXPECT_EQ(GetField(id, 1), kIdentity);
    if (t.lan) {
        EXPECT_TRUE(id.startsWith('}'));
        EXPECT_TRUE(id.endsWith(QChar(0x05)));
        if (t.variant == 2) {
            EXPECT_TRUE(id.startsWith("}00??")) << "the command nibble bytes follow the brace";
        }
    } else {
        EXPECT_TRUE(id.startsWith(QString("\x16\x16\x01")));
        EXPECT_TRUE(id.endsWith('}'));
    }
    EXPECT_EQ(ctx.linkState().globalError, "");
    link.ExecuteCommand("107", "N\t");
    EXPECT_FALSE(ctx.linkState().globalError.isEmpty());
    link.CloseLink();
}

INSTANTIATE_TEST_SUITE_P(Transports, IdentitySim,
                         ::testing::Values(Transport{true, 0}, Transport{true, 1}, Transport{true, 2},
                                           Transport{false, 0}, Transport{false, 2}, Transport{true, 0, true},
                                           Transport{true, 1, true}, Transport{true, 2, true},
                                           Transport{false, 0, true}, Transport{false, 2, true}),
                         [](const auto& info) {
                             return QStringLiteral("%1Variant%2%3")
                                 .arg(info.param.lan ? "Lan" : "Serial")
                                 .arg(info.param.variant)
                                 .arg(info.param.fast ? "Fast" : "")
                                 .toStdString();
                         });

} // namespace
