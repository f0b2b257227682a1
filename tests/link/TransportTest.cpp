/*
 * Checks the TCP and serial transports against real sockets and pseudo-terminals, with a loopback
 * peer that plays timed steps of a delay, some bytes and optionally a close. A receive names an
 * end byte and a timeout and returns the bytes before that byte, with a flag telling whether it
 * came. Bytes of an unfinished receive stay for the next one until purge drops them, so the order
 * of calls in a test matters. The last test puts RegisterLink on top to show how a broken answer
 * reaches a command.
 */
#include "support/LoopbackPeer.h"

#include "link/SerialTransport.h"
#include "link/TcpTransport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

TEST(TcpTransport, TimeoutCountsSilenceNotTheWholeAnswer) {
    QList<PeerStep> steps;
    for (char c : QByteArray("0123456789")) {
        steps.append({30, QByteArray(1, c)}); // 300 ms in all, never 100 ms of silence
    }
    steps.append({30, "\x04tail"});
    LoopbackPeer peer(steps);
    TcpTransport t(peer.port());
    ASSERT_TRUE(t.open("127.0.0.1"));
    // The digits take about 300 ms, three times the timeout, yet each gap is 30 ms. The receive
    // succeeds because the clock restarts with arriving bytes.
    const Received r = t.receive(0x04, 100);
    EXPECT_TRUE(r.terminated);
    EXPECT_EQ(r.bytes, "0123456789");
    t.close();
}

TEST(TcpTransport, WaitForAnswerTakesNothingAndEndsOnTheRulesSilence) {
    LoopbackPeer peer({{0, "ab"}, {40, "c\t"}, {300, "late\t"}});
    TcpTransport t(peer.port());
    ASSERT_TRUE(t.open("127.0.0.1"));
    QByteArray last;
    // The rule gets the pending bytes and returns how much silence to allow. "ab" has no TAB, so
    // 500 ms are allowed and "c" with its TAB still arrives; then 20 ms are enough and the wait
    // ends long before the late piece.
    t.waitForAnswer([&last](const QByteArray& pending, qint64) {
        last = pending;
        return pending.endsWith('\t') ? 20 : 500; // a field cut short is waited for
    });
    EXPECT_EQ(last, "abc\t");
    // With a timeout of 0 just the bytes already buffered can be returned, which proves that the
    // wait left them in place.
    const Received r = t.receive('\t', 0);
    EXPECT_TRUE(r.terminated);
    EXPECT_EQ(r.bytes, "abc");
    EXPECT_FALSE(t.receive('\t', 0).terminated) << "the late piece came after the wait";
    // Returning 0 as soon as anything is pending ends the wait at once.
    t.waitForAnswer([](const QByteArray& pending, qint64) { return pending.isEmpty() ? 1000 : 0; });
    EXPECT_EQ(t.receive('\t', 0).bytes, "late") << "whole: the wait ends with the bytes";
    t.close();
}

TEST(TcpTransport, TimedOutReceiveKeepsPartialBytesAndTellsSilenceFromEmptyField) {
    LoopbackPeer peer({{0, "ab"}, {300, "c\t\t"}});
    TcpTransport t(peer.port());
    ASSERT_TRUE(t.open("127.0.0.1"));
    // "ab" arrives but its TAB does not within 100 ms. The result is empty, while the two bytes
    // stay buffered and come back in the next receive as part of "abc".
    const Received first = t.receive('\t', 100);
    EXPECT_FALSE(first.terminated);
    EXPECT_TRUE(first.bytes.isEmpty());
    EXPECT_NE(t.errorCode(), 0) << "a receive that timed out counts as a socket error";
    const Received second = t.receive('\t', 500);
    EXPECT_TRUE(second.terminated);
    EXPECT_EQ(second.bytes, "abc");
    const Received empty = t.receive('\t', 100);
    EXPECT_TRUE(empty.terminated) << "a TAB alone is an empty field, not silence";
    EXPECT_TRUE(empty.bytes.isEmpty());
    // A successful receive clears the error that the timeout had set.
    EXPECT_EQ(t.errorCode(), 0);
}

TEST(TcpTransport, PeerClosingMidAnswerEndsTheReceiveWithoutHanging) {
    LoopbackPeer peer({{0, "\x01"
                           "0030 partial"},
                       {20, {}, true}});
    TcpTransport t(peer.port());
    ASSERT_TRUE(t.open("127.0.0.1"));
    QElapsedTimer timer;
    timer.start();
    const Received r = t.receive(0x04, 500);
    EXPECT_FALSE(r.terminated);
    // The limit leaves ample room above the 500 ms timeout, so a slow machine does not fail the
    // test but a hang does.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_FALSE(t.send("more")) << "the socket is gone";
    t.purge();
    EXPECT_FALSE(t.receive('\t', 100).terminated);
}

TEST(TcpTransport, PurgeDropsWhatArrived) {
    LoopbackPeer peer({{0, "stale\t"}});
    TcpTransport t(peer.port());
    ASSERT_TRUE(t.open("127.0.0.1"));
    // Waits for a byte that never comes: the stale field has arrived by then and waits unread.
    EXPECT_FALSE(t.receive('\x7f', 200).terminated);
    t.purge();
    EXPECT_FALSE(t.receive('\t', 100).terminated);
}

TEST(TcpTransport, RefusedConnectionAndBadAddressGiveCodeAndText) {
    quint16 freePort;
    {
        // Listening on port 0 makes the system choose a free port. The server is destroyed at the
        // end of the block, so nothing listens there when the connection is tried.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        freePort = probe.serverPort();
    }
    TcpTransport refused(freePort);
    EXPECT_FALSE(refused.open("127.0.0.1"));
    EXPECT_EQ(refused.errorCode(), int(QAbstractSocket::ConnectionRefusedError));
    EXPECT_FALSE(refused.errorText().isEmpty());
    EXPECT_FALSE(refused.isOpen());

    TcpTransport bad;
    EXPECT_FALSE(bad.open("not an address"));
    EXPECT_TRUE(bad.notFound());
}

#ifdef Q_OS_UNIX
// A pseudo-terminal stands in for a serial port: the register writes to the master side.
struct Pty {
    int master = -1;
    QString slavePath;
    // The path stays empty when any of the steps fails, and the test checks that before using it.
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            slavePath = QString::fromLocal8Bit(ptsname(master));
        }
    }
    ~Pty() {
        if (master >= 0) {
            ::close(master);
        }
    }
    void write(const QByteArray& bytes) const {
        // A failed assertion returns from this helper alone; the calling test goes on.
        ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size());
    }
};

TEST(SerialTransport, PtyPathOpensAndReceivesUntilTheEndByte) {
    Pty pty;
    ASSERT_FALSE(pty.slavePath.isEmpty());
    SerialTransport t;
    ASSERT_TRUE(t.open(pty.slavePath)) << t.errorText().toStdString();
    ASSERT_TRUE(t.configure(115200));
    pty.write(QByteArray("\x16garbage\x16\x01"
                         "0030 \xFF\xFE\x80\x03rest",
                         23));
    // The first receive ends at the leading 0x16 and the second skips "garbage", so the third
    // starts at 0x01. Its nine bytes include 0xFF, 0xFE and 0x80, which the port must pass
    // unchanged.
    EXPECT_TRUE(t.receive(0x16, 100).terminated);
    EXPECT_TRUE(t.receive(0x16, 100).terminated);
    const Received r = t.receive(0x03, 100);
    EXPECT_TRUE(r.terminated);
    EXPECT_EQ(r.bytes, QByteArray("\x01"
                                  "0030 \xFF\xFE\x80",
                                  9));
    EXPECT_FALSE(t.receive(0x03, 100).terminated);
    // "rest" is still unread; dropping it lets the lone 0x03 below give an empty but terminated
    // result.
    t.purge();
    pty.write("\x03");
    const Received lone = t.receive(0x03, 100);
    EXPECT_TRUE(lone.terminated);
    EXPECT_TRUE(lone.bytes.isEmpty());
    t.close();
}

#endif

TEST(SerialTransport, MissingPortIsNotFound) {
    SerialTransport t;
    EXPECT_FALSE(t.open("/dev/ravik-no-such-port"));
    EXPECT_TRUE(t.notFound());
    EXPECT_NE(t.errorCode(), 0);
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(t.send("x"));
    EXPECT_FALSE(t.receive(0x03, 50).terminated);
}

} // namespace

#include "link/BasicContext.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

namespace {

TEST(TcpTransport, RegisterClosingMidAnswerEndsTheCommandWithoutHanging) {
    LoopbackPeer peer({{0,
                        QByteArray("\x09\x05\x11\x00\x01\x00"
                                   "0\t",
                                   8),
                        false, true},
                       {20,
                        QByteArray("\x20\x05\x11\x00\x01\x00"
                                   "0\tpart",
                                   11),
                        false, true},
                       {20, {}, true}});
    PeerContext ctx(peer.port());
    // In variant 1 the open needs a greeting, which the first step supplies; the second step is
    // the broken answer to the command.
    ctx.linkState().protocolVariant = 1;
    RegisterLink link(ctx, LinkOperation::WriteArticles);
    ASSERT_TRUE(link.OpenLink());
    QElapsedTimer timer;
    timer.start();
    // The answer's first field came; the rest never will.
    const QString answer = link.ExecuteCommand("62", "");
    EXPECT_LT(timer.elapsed(), 2000);
    // The answer keeps the finished field "0", with a brace in place of the six leading bytes and
    // 0x05 at the end. The field cut off by the close is dropped.
    EXPECT_EQ(answer, QString("}0\t") + QChar(0x05));
    EXPECT_TRUE(ctx.messages().isEmpty());
    link.CloseLink();
}

} // namespace
