// The fast exchange against a loopback peer that misbehaves in time and in bytes: it never takes a field that is not
// whole, never waits longer than the normal exchange, and where the bytes allow it gives the normal answer.
#include "support/LoopbackPeer.h"

#include "common/Win1251.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using TextFunctions::GetField;

namespace {

const QByteArray kHeader("\x05\x11\x00\x01\x00", 5);

QByteArray packet(const QByteArray& fields, int count = -1) {
    return char(count >= 0 ? count : int(kHeader.size() + fields.size())) + kHeader + fields;
}

QByteArray frame(const QByteArray& fields, const QByteArray& trailer = "0000ABCD\x03") {
    return "\x01"
           "0040 00>>" +
           fields + '\x04' + trailer;
}

// The answer's bytes in pieces of `size`, `gapMs` apart; the first one answers the request.
QList<PeerStep> pieces(const QByteArray& bytes, int size, int gapMs) {
    QList<PeerStep> steps;
    for (qsizetype at = 0; at < bytes.size(); at += size) {
        steps.append({at == 0 ? 0 : gapMs, bytes.mid(at, size), false, at == 0});
    }
    return steps;
}

QList<PeerStep> whole(const QByteArray& bytes) {
    return {{0, bytes, false, true}};
}

QStringList valuesOf(const QString& answer, int count) {
    QStringList out;
    for (int n = 1; n <= count; ++n) {
        out << GetField(answer, n);
    }
    return out;
}

struct Exchange {
    QStringList answers;
    QStringList log;
    qint64 elapsedMs = 0;
};

// Opens a link to a peer that first answers the session packet, then plays `steps`; sends `commands` clock requests.
Exchange exchange(int variant, bool fast, const QList<PeerStep>& steps, int commands = 1) {
    QList<PeerStep> script{{0, packet("0\t"), false, true}};
    script += steps;
    LoopbackPeer peer(script);
    PeerContext ctx(peer.port(), fast);
    ctx.linkState().protocolVariant = variant;
    RegisterLink link(ctx, LinkOperation::WriteArticles);
    Exchange e;
    if (!link.OpenLink()) {
        ADD_FAILURE() << "no link";
        return e;
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < commands; ++i) {
        e.answers << link.ExecuteCommand("62", "");
    }
    e.elapsedMs = timer.elapsed();
    e.log = ctx.log();
    link.CloseLink();
    return e;
}

TEST(FastExchange, MisbehavingPeerNeverYieldsAFieldThatIsNotWhole) {
    const QByteArray encoded = Win1251::encode(QStringLiteral("0\t10:15\tКР1\t"));
    const QStringList values{"10:15", "КР1"};
    struct Case {
        const char* name;
        int variant;
        QList<PeerStep> steps;
    };
    const Case cases[] = {
        {"text packet in many segments", 1, pieces(packet(encoded), 3, 8)},
        {"one byte every 50 ms", 0, pieces(packet(encoded), 1, 50)},
        {"one byte every 50 ms, count 0xFF", 1, pieces(packet(encoded, 0xFF), 1, 50)},
        {"count 0xFF in segments 20 ms apart", 1, pieces(packet(encoded, 0xFF), 8, 20)},
        {"count too small", 1, whole(packet(encoded, 9))},
        {"count too small, cut mid-field, the rest 15 ms later", 1, pieces(packet(encoded, 7), 9, 15)},
        {"count too large", 1, whole(packet(encoded, 60))},
        {"bytes after the end", 1, whole(packet(encoded) + "x\tyz")},
        {"frame in segments", 2, pieces(frame(encoded), 5, 15)},
        {"frame without its 0x03", 2, whole(frame(encoded, "0000ABCD"))},
        {"frame and bytes after it", 2, whole(frame(encoded) + "zz\t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange normal = exchange(c.variant, false, c.steps);
        const Exchange fast = exchange(c.variant, true, c.steps);
        ASSERT_EQ(fast.answers.size(), 1);
        EXPECT_EQ(valuesOf(fast.answers[0], 2), values);
        EXPECT_EQ(fast.answers, normal.answers);
        EXPECT_EQ(fast.log, normal.log);
        EXPECT_LE(fast.elapsedMs, normal.elapsedMs + 100) << "never longer than the normal exchange";
    }
}

// Bytes that come well after an answer was whole are not part of it (the normal exchange, still collecting, adds
// them as further fields); the next command's purge drops them.
TEST(FastExchange, StrayBytesAfterAWholeAnswerStayOutOfIt) {
    const QList<PeerStep> steps{{0, packet("0\t10:15\t"), false, true}, {60, "9\tstray\t"}};
    const Exchange fast = exchange(1, true, steps);
    const Exchange normal = exchange(1, false, steps);
    EXPECT_EQ(fast.answers, QStringList{QString("}0\t10:15\t") + QChar(0x05)});
    EXPECT_EQ(normal.answers, QStringList{QString("}0\t10:15\t9\tstray\t") + QChar(0x05)});
}

} // namespace
