// The client of one request to a register's web service: its address, bad challenges, answers that never end.
#include "support/HttpTestServer.h"

#include "link/BasicContext.h"
#include "webadmin/RegisterWebClient.h"

#include <gtest/gtest.h>

namespace {

// The silence limit is shorter than the deadline, so a mute server trips the first and a slow but
// steady one the second. The byte limit is 65536, the number that the expected error texts name.
RegisterWebClient::Options shortLimits(const HttpTestServer& server) {
    RegisterWebClient::Options o;
    o.port = server.port();
    o.limits.deadlineMs = 1500;
    o.limits.silenceMs = 700;
    o.limits.maxBytes = 64 * 1024;
    return o;
}

// The context and client live for this one call. The address must be valid, since the result of
// baseAddress() is dereferenced without a check.
RegisterWebClient::Reply getOnce(const HttpTestServer& server, const QString& address) {
    BasicContext ctx({"LAN", address});
    const RegisterWebClient::Options o = shortLimits(server);
    RegisterWebClient client(ctx, *RegisterWebClient::baseAddress(address, o.port, nullptr), o);
    return client.get(QStringLiteral("/cgi/tbl/whiteIP"));
}

// Spaces around the address are trimmed, names come out in lower case and IPv6 gets brackets.
// Anything that would add a port, user, path, query or fragment to the URL is refused, and so are
// numeric short forms such as "10.1", which some resolvers read as an IPv4 address.
TEST(RegisterWebClient, BaseAddressTakesOnlyAPlainHostOrIpAddress) {
    const struct {
        QString ip;
        QString base; // empty: refused
    } cases[] = {
        {"192.168.1.220", "http://192.168.1.220"},
        {" 10.0.0.5 ", "http://10.0.0.5"},
        {"kassa-1.shop.lan", "http://kassa-1.shop.lan"},
        {"KASSA", "http://kassa"},
        {"::1", "http://[::1]"},
        {"", ""},
        {"115200", ""},
        {"10.1", ""},
        {"1.2.3.999", ""},
        {"192.168.1.220/cgi/proc/register", ""},
        {"192.168.1.220:8080", ""},
        {"1:LAN@192.168.1.220", ""},
        {"http://192.168.1.220", ""},
        {"192.168.1.220?clear", ""},
        {"192.168.1.220#x", ""},
        {"kassa shop", ""},
        {"a..b", ""},
        {"-kassa", ""},
        {"fe80::1%eth0", ""},
        {"каса.lan", ""},
    };
    for (const auto& c : cases) {
        QString error;
        // Port 80 is the default for http, which is why the expected URLs show no port.
        const auto url = RegisterWebClient::baseAddress(c.ip, 80, &error);
        EXPECT_EQ(url ? url->toString() : QString(), c.base) << c.ip.toStdString();
        // The error text is set exactly when the address is refused.
        EXPECT_EQ(error.isEmpty(), !c.base.isEmpty()) << c.ip.toStdString();
    }
}

// Covers challenges that cannot be answered (no nonce, another algorithm, broken syntax, an
// overlong nonce, an empty header) and one that can be but is refused again.
TEST(RegisterWebClient, BadChallengesFailTheRequestWithoutLoopingOrSendingBasic) {
    const QByteArray longNonce(16 * 1024, 'n');
    const QByteArray challenges[] = {
        "Digest",
        "Digest realm=\"r\"",
        "Digest realm=\"r\", nonce=\"n\", qop=\"auth\", algorithm=SHA-256",
        "Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"",
        "Digest ,,,=,\"\"\"=",
        "Digest realm=\"r\", nonce=\"" + longNonce + "\", qop=\"auth\"",
        "Negotiate",
        "",
        // A good challenge whose answer the register refuses all the same.
        HttpTestServer::digestChallenge(),
    };
    for (const QByteArray& challenge : challenges) {
        // The server sends the same challenge to every request, answered or not, so a client
        // without a limit would go round for ever.
        HttpTestServer server([&](const HttpTestServer::Request&) { return HttpTestServer::unauthorized(challenge); });
        ASSERT_TRUE(server.listen(QStringLiteral("127.0.19.5")));
        const RegisterWebClient::Reply reply = getOnce(server, QStringLiteral("127.0.19.5"));

        const std::string what = challenge.left(60).toStdString();
        EXPECT_FALSE(reply.ok) << what;
        EXPECT_FALSE(reply.error.isEmpty()) << what;
        // At most the bare request and one answer. The bound is not exact because a challenge that
        // cannot be answered ends the exchange after the first request.
        EXPECT_LE(server.requests().size(), 2) << what;
        for (const auto& r : server.requests()) {
            // Basic would send the password in readable form, so a bad Digest challenge must not
            // make the client fall back to it.
            EXPECT_FALSE(r.header("Authorization").startsWith("Basic")) << what;
        }
    }
}

// Each case trips one limit, and the error text shows which. A byte every 50 ms keeps breaking the
// 700 ms silence, so only the 1500 ms deadline ends that answer; with no bytes at all the silence
// limit comes first.
TEST(RegisterWebClient, AnswersThatNeverEndOrGrowTooLargeAreCutOff) {
    const struct {
        const char* what;
        HttpTestServer::Response response;
        QString error;
    } cases[] = {
        {"announced 100 MB", {.streamBytes = 100 * 1024 * 1024}, "ответ длиннее 65536 байт"},
        {"100 MB unannounced", {.streamBytes = 100 * 1024 * 1024, .announceLength = false}, "ответ длиннее 65536 байт"},
        {"endless", {.endless = true}, "ответ длиннее 65536 байт"},
        {"a byte now and then", {.endless = true, .trickleMs = 50}, "нет ответа за 1.5 с"},
        {"no answer", {.silent = true}, "сервер молчит 0.7 с"},
    };
    for (const auto& c : cases) {
        // A new server for each case, so a stream still running from the one before cannot mix in.
        HttpTestServer server([&](const HttpTestServer::Request&) { return c.response; });
        ASSERT_TRUE(server.listen(QStringLiteral("127.0.19.6")));
        const RegisterWebClient::Reply reply = getOnce(server, QStringLiteral("127.0.19.6"));
        EXPECT_FALSE(reply.ok) << c.what;
        EXPECT_EQ(reply.error, c.error) << c.what;
        // What arrived before the cut is dropped, so a caller cannot take part of an answer for
        // the whole.
        EXPECT_TRUE(reply.body.isEmpty()) << c.what;
    }
}

} // namespace
