// A register's web service that misbehaves on purpose: challenges without end, a body without end from a server
// faster than the client, control characters meant for the terminal.
#include "support/HttpTestServer.h"
#include "support/WebRegister.h"

#include "link/BasicContext.h"
#include "webadmin/PcRegistration.h"
#include "webadmin/PrintableText.h"
#include "webadmin/RegisterWebClient.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Makes a new client for a single GET, so no challenge or nonce carries over between calls. The
// result of baseAddress() is dereferenced unchecked: the address must be one it accepts.
RegisterWebClient::Reply getOnce(quint16 port, const QString& address, const HttpTransfer::Limits& limits) {
    BasicContext ctx({"LAN", address});
    RegisterWebClient::Options o;
    o.port = port;
    o.limits = limits;
    RegisterWebClient client(ctx, *RegisterWebClient::baseAddress(address, o.port, nullptr), o);
    return client.get(QStringLiteral("/cgi/tbl/whiteIP"));
}

// In Digest, stale=true says that only the nonce is out of date, not that the password is wrong,
// which invites the client to try again with the new nonce.
QByteArray staleChallenge(const QByteArray& nonce) {
    return QByteArray("Digest realm=\"") + HttpTestServer::kRealm + "\", qop=\"auth\", nonce=\"" + nonce +
           "\", algorithm=MD5, stale=true";
}

// The request count tells the cases apart. A plain refusal ends after the bare request and one
// answer; a stale challenge earns one more answer, so three requests are the most.
TEST(HostileServer, AuthenticationEndsAfterTwoRounds) {
    const struct {
        const char* what;
        // The answer to the n-th request (0-based) of the request.
        std::function<HttpTestServer::Response(int n, const HttpTestServer::Request&)> answer;
        bool ok;
        QString error;
        int requests;
    } cases[] = {
        {"always stale",
         [](int n, const HttpTestServer::Request&) {
             // Each refusal carries a new nonce (n0, n1, n2), so a client that retried on every
             // stale challenge would never finish.
             return HttpTestServer::unauthorized(staleChallenge("n" + QByteArray::number(n)));
         },
         false, "РРО отклонил пароль", 3},
        {"wrong password", [](int, const HttpTestServer::Request&) { return HttpTestServer::unauthorized(); }, false,
         "РРО отклонил пароль", 2},
        // A nonce that really went old once: the second round is answered with the new one.
        {"stale once",
         [](int n, const HttpTestServer::Request& r) {
             // Request 0 is challenged with the nonce "old", request 1 is told it is stale and
             // given kNonce, and request 2 must carry an answer that digestAccepted() takes.
             if (n < 2) {
                 return HttpTestServer::unauthorized(
                     n == 0 ? HttpTestServer::digestChallenge().replace(HttpTestServer::kNonce, "old")
                            : staleChallenge(HttpTestServer::kNonce));
             }
             HttpTestServer::Response ok;
             ok.body = HttpTestServer::digestAccepted(r, "1", "LAN") ? "ok" : "bad";
             return ok;
         },
         true, "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts the requests of this case only. The handler holds it by reference, so it is
        // declared before the server and outlives it.
        int n = 0;
        HttpTestServer server([&](const HttpTestServer::Request& r) { return c.answer(n++, r); });
        ASSERT_TRUE(server.listen(QStringLiteral("127.0.19.10")));
        QElapsedTimer clock;
        clock.start();
        HttpTransfer::Limits limits;
        limits.deadlineMs = 5000;
        const RegisterWebClient::Reply reply = getOnce(server.port(), QStringLiteral("127.0.19.10"), limits);
        // Well below the 5 s deadline, so the exchange must have ended by the client's own
        // decision and not by running out of time.
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(reply.ok, c.ok);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_EQ(server.requests().size(), c.requests);
        if (c.ok) {
            EXPECT_EQ(reply.body, "ok");
        }
    }
}

// A server on a thread of its own that sends a chunked body without end as fast as the socket takes it.
class EndlessChunkServer {
public:
    // The port is left at 0 in the address, so the system picks a free one and getsockname() reads
    // it back. When bind or listen fails, port() stays 0 and no thread is started; the test checks
    // for that.
    explicit EndlessChunkServer(const char* address) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &a.sin_addr);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listener, 4) != 0) {
            return;
        }
        socklen_t length = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the send loop, shutdown() wakes a thread still blocked in
    // accept(), and the descriptor is closed only after the join, when serve() can no longer use
    // it. A send() blocked on a full socket returns only once the client reads or disconnects.
    ~EndlessChunkServer() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    qint64 sent() const { return m_sent; }

private:
    // Serves one connection and then ends. The request is read but not examined, since the answer
    // is the same whatever was asked.
    void serve() {
        const int c = ::accept(m_listener, nullptr, nullptr);
        if (c < 0) {
            return;
        }
        char request[4096];
        ::recv(c, request, sizeof request, 0);
        // The size less one leaves out the terminating zero byte. MSG_NOSIGNAL turns a closed
        // connection into an error from send(); otherwise SIGPIPE would end the whole test
        // program.
        const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
        ::send(c, head, sizeof head - 1, MSG_NOSIGNAL);
        // Chunk sizes are written in hexadecimal: 10000 is 0x10000, or 65536 bytes of data. The
        // closing chunk of size 0 is never sent, so the body has no end.
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
        while (!m_stop && ::send(c, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL) > 0) {
            m_sent += chunk.size();
        }
        ::close(c);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    // Atomic because the test's thread and the serving thread both use these two while the loop
    // runs.
    std::atomic_bool m_stop = false;
    std::atomic<qint64> m_sent = 0;
    std::thread m_thread;
};

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory is
// freed, so a difference of two readings shows how far the peak rose in between.
long peakKilobytes() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(HostileServer, AnEndlessChunkedBodyIsCutAtTheLimitWithBoundedMemory) {
    EndlessChunkServer server("127.0.19.11");
    ASSERT_NE(server.port(), 0);
    const long before = peakKilobytes();
    HttpTransfer::Limits limits; // 10 s, 1 MB
    QElapsedTimer clock;
    clock.start();
    const RegisterWebClient::Reply reply = getOnce(server.port(), QStringLiteral("127.0.19.11"), limits);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "ответ длиннее 1048576 байт");
    EXPECT_LT(clock.elapsed(), 5000);
    // In kilobytes, so 64 MB: ample room above the 1 MB body limit, yet soon passed if the client
    // kept buffering what the server sends.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "sent " << server.sent();
}

TEST(HostileServer, ControlCharactersAreShownNotSentToTheTerminal) {
    // Tab and the CR LF pair stay as they are; a CR without LF becomes \x0D, and ESC, DEL and the
    // C1 character U+0085 are written out as hex too.
    EXPECT_EQ(PrintableText::of(QStringLiteral("a\x1b[2Jb\tc\r\nd\re\x7f\u0085")),
              QStringLiteral("a\\x1B[2Jb\tc\r\nd\\x0De\\x7F\\x85"));

    WebRegister web(QStringLiteral("127.0.19.12"));
    // Replaces the handler installed by WebRegister's constructor; the server keeps its address
    // and port. Escape sequences now arrive both in the status line's reason and in the body.
    web.server.setHandler([](const HttpTestServer::Request& r) {
        if (!HttpTestServer::digestAccepted(r, "1", "LAN")) {
            return HttpTestServer::unauthorized();
        }
        HttpTestServer::Response answer;
        if (r.target == "/cgi/proc/register") {
            answer.status = 500;
            answer.reason = "Oops\x1b]0;owned\x07";
        } else {
            answer.body = "127.0.0.1\x1b[2J\x1b]0;title\x07\r\n";
        }
        return answer;
    });
    BasicContext ctx({"LAN", "127.0.19.12"});
    PcRegistration::Options o;
    o.port = web.server.port();
    const PcRegistration::Result r = PcRegistration::run(ctx, PcRegistration::Action::Register, o);
    EXPECT_TRUE(r.listed);
    EXPECT_EQ(r.whiteList, "127.0.0.1\\x1B[2J\\x1B]0;title\\x07\r\n");
    // The trace is shown to the user as well, so no line of it may hold a raw ESC.
    for (const QString& line : ctx.trace()) {
        EXPECT_FALSE(line.contains(QChar(0x1b))) << line.toStdString();
    }
    EXPECT_TRUE(ctx.trace().join(u'\n').contains("HTTP 500 Oops\\x1B]0;owned\\x07"))
        << ctx.trace().join(u'\n').toStdString();
}

} // namespace
