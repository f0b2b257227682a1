// The challenges a register may send and the answers made to them.
#include "webadmin/HttpChallenge.h"

#include <gtest/gtest.h>

namespace {

// A challenge is refused when it has no nonce, an overlong nonce, an algorithm other than MD5 or
// MD5-sess, or a qop list without auth. In a list of schemes, one that is not supported is
// skipped: "Negotiate, Digest ..." is answered as Digest.
TEST(HttpChallenge, WhichChallengesAreAnswered) {
    const struct {
        QByteArray header;
        bool answered;
        HttpChallenge::Scheme scheme;
        bool stale;
    } cases[] = {
        {"Digest realm=\"r\", nonce=\"n\", qop=\"auth\"", true, HttpChallenge::Scheme::Digest, false},
        {"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int,auth\", stale=TRUE", true, HttpChallenge::Scheme::Digest,
         true},
        {"Digest realm=r, nonce=n", true, HttpChallenge::Scheme::Digest, false}, // the old form without qop
        {"Negotiate, Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess", true, HttpChallenge::Scheme::Digest, false},
        {"Basic realm=\"kassa\"", true, HttpChallenge::Scheme::Basic, false},
        {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256", false, {}, false},
        {"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"", false, {}, false},
        {"Digest realm=\"r\"", false, {}, false},
        {"Digest realm=\"r\", nonce=\"" + QByteArray(5000, 'n') + "\"", false, {}, false},
        {"Negotiate", false, {}, false},
        {"", false, {}, false},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters because one header carries a nonce of 5000 bytes.
        SCOPED_TRACE(c.header.left(80).toStdString());
        const auto challenge = HttpChallenge::parse(c.header);
        // ASSERT leaves the test at the first mismatch. For refused headers the scheme and stale
        // columns are only fillers and are not compared.
        ASSERT_EQ(challenge.has_value(), c.answered);
        if (challenge) {
            EXPECT_EQ(challenge->scheme(), c.scheme);
            EXPECT_EQ(challenge->stale(), c.stale);
        }
    }
}

// The worked example of RFC 2617, section 3.5.
TEST(HttpChallenge, DigestAnswerOfTheStandardsExample) {
    const auto challenge = HttpChallenge::parse(
        "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
        "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
    ASSERT_TRUE(challenge);
    // The client nonce is passed in, which makes the answer repeatable and lets it be compared
    // with the published hash.
    const QByteArray answer = challenge->answer("GET", "/dir/index.html", "Mufasa", "Circle Of Life", "0a4f113b");
    EXPECT_TRUE(answer.startsWith("Digest username=\"Mufasa\", realm=\"testrealm@host.com\"")) << answer.constData();
    EXPECT_TRUE(answer.contains("response=\"6629fae49393a05397450978507c4ef1\"")) << answer.constData();
    EXPECT_TRUE(answer.contains("opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""));
    // With both auth and auth-int on offer, auth is chosen. qop and nc go without quotes, and nc
    // is eight hex digits.
    EXPECT_TRUE(answer.contains("qop=auth, nc=00000001, cnonce=\"0a4f113b\""));
    // Basic is the Base64 form of "user:password", here "1:LAN"; it has no use for a client nonce,
    // so an empty one does.
    EXPECT_EQ(HttpChallenge::parse("Basic realm=\"k\"")->answer("GET", "/", "1", "LAN", {}), "Basic MTpMQU4=");
}

} // namespace
