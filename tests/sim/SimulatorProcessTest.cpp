// The simulator as other tests meet it: a process on loopback and on a pseudo-terminal, spoken to
// in raw bytes.
#include "common/Win1251.h"
#include "sim/SimRequest.h"
#include "support/SimProcess.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSerialPort>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The length is given explicitly because the packet contains zero bytes; without it the array
// would end after the third byte. The first byte counts the five that follow it.
const QByteArray kSessionOpen("\x05\x05\x01\x00\x01\x00", 6);
const QByteArray kSessionClose("\x05\x05\x02\x00\x01\x00", 6);
// A quiet line for this long means the register does not answer, or has said everything.
constexpr int kQuietMs = 300;
// An answer that is expected may take longer on a loaded machine.
constexpr int kAnswerMs = 3000;
// An answer is written at once; this much silence after its first bytes ends it.
constexpr int kTailMs = 100;

// Whether an answer carries this value as one of its TAB-ended fields (how the PC reads it is the link tests'
// business, against the golden answers).
bool carries(const QByteArray& answer, const QString& value) {
    // The TAB on both sides makes the match cover a whole field, so looking for "12" does not
    // succeed on "12.50".
    return answer.contains('\t' + Win1251::encode(value) + '\t');
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Packet of the text variants: a count byte, five fixed bytes, the command in decimal digits, a
// TAB and the data. The count leaves itself out: command 62 without data has a body of 5 + 2 + 1 =
// 8 bytes and starts with 0x08. As the count is a single byte, the body must not exceed 255 bytes.
QByteArray textPacket(const QString& command, const QString& data) {
    const QByteArray body = QByteArray("\x05\x11\x00\x01\x00", 5) + command.toLatin1() + '\t' + Win1251::encode(data);
    return char(body.size()) + body;
}

// Builds a request frame. The long kind writes length and command as four nibble characters each,
// the short kind as one raw byte each, so a short frame can only carry commands up to 255 and must
// keep its length within a byte.
QByteArray frame(bool isLong, int seq, int command, const QString& data) {
    const QByteArray bytes = Win1251::encode(data);
    QByteArray out("\x01");
    // Both constants are 32 plus the bytes from the length field through 0x05 other than data: 4 +
    // 1 + 4 + 1 = 10 in a long frame, 1 + 1 + 1 + 1 = 4 in a short one. "IDnumber" with three TABs
    // is 11 bytes, giving 53 or 47.
    const int length = int(bytes.size()) + (isLong ? 42 : 36);
    if (isLong)
        out += Nibbles::encode(quint16(length)) + char(seq) + Nibbles::encode(quint16(command));
    else
        out += QByteArray(1, char(length)) + char(seq) + char(command);
    out += bytes + '\x05';
    // The sum leaves out the leading 0x01 and takes in the 0x05. For a short 62 with sequence
    // number 0x21 it is 0x24 + 0x21 + 0x3E + 0x05 = 0x88. The cast keeps Cyrillic bytes, which lie
    // above 0x7F, from being added as negative numbers.
    quint32 sum = 0;
    for (qsizetype i = 1; i < out.size(); ++i)
        sum += static_cast<unsigned char>(out.at(i));
    return out + Nibbles::encode(quint16(sum)) + '\x03';
}

// Everything that arrives until the line stays quiet for kQuietMs.
QByteArray readQuiet(QTcpSocket& socket, bool expectAnswer) {
    QByteArray received;
    // Only the wait for the first bytes depends on whether an answer is expected; after that the
    // short tail applies. Passing false therefore makes a check for silence quick, but it would
    // also miss an answer that takes longer than kQuietMs.
    int wait = expectAnswer ? kAnswerMs : kQuietMs;
    while (socket.waitForReadyRead(wait)) {
        received += socket.readAll();
        wait = kTailMs;
    }
    return received + socket.readAll();
}

// One connection that lasts as long as the object. A constructor cannot use ASSERT_TRUE, so the
// outcome is kept and the caller has to check connected() before the first exchange.
class LanClient {
public:
    explicit LanClient(const QString& address) {
        // The port is fixed, so the tests tell their simulators apart by giving each its own
        // loopback address.
        m_socket.connectToHost(address, 5999);
        m_connected = m_socket.waitForConnected(2000);
    }
    bool connected() const { return m_connected; }
    QByteArray exchange(const QByteArray& request, bool expectAnswer = true) {
        m_socket.write(request);
        m_socket.waitForBytesWritten(1000);
        return readQuiet(m_socket, expectAnswer);
    }

private:
    QTcpSocket m_socket;
    bool m_connected = false;
};

// The PC's side of the pseudo-terminal, opened per exchange as the PC does.
QByteArray serialExchange(const QString& path, const QByteArray& request, bool expectAnswer = true) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    // The text is returned in place of an answer, so it fails the caller's comparison and shows up
    // in the failure output.
    if (fd < 0)
        return "open failed";
    [[maybe_unused]] const auto written = ::write(fd, request.constData(), size_t(request.size()));
    QByteArray received;
    pollfd poller{fd, POLLIN, 0};
    int wait = expectAnswer ? kAnswerMs : kQuietMs;
    // A timeout gives 0 and an error -1; both end the answer.
    while (::poll(&poller, 1, wait) > 0) {
        wait = kTailMs;
        char buffer[512];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        received.append(buffer, count);
    }
    ::close(fd);
    return received;
}

// The same through QSerialPort, the class the PC opens its port with.
QByteArray qtSerialExchange(const QString& path, const QByteArray& request) {
    QSerialPort port(path);
    if (!port.open(QIODevice::ReadWrite))
        return "open failed: " + port.errorString().toUtf8();
    port.setBaudRate(QSerialPort::Baud9600);
    // Drops bytes left over from an earlier exchange; it has to come before the write so that it
    // cannot discard the new request or its answer.
    port.clear();
    port.write(request);
    port.waitForBytesWritten(1000);
    QByteArray received;
    int wait = kAnswerMs;
    while (port.waitForReadyRead(wait)) {
        received += port.readAll();
        wait = kTailMs;
    }
    port.close();
    return received + port.readAll();
}

// Has no articles, so whatever a dump lists was written by the test itself. Code 7 is set up to be
// refused.
QJsonObject baseState() {
    return QJsonObject{{"identity", "КР00012345"},
                       {"header", QJsonArray{"ТОВ Ромашка", "м. Київ"}},
                       {"clock", "14-12-26 10:15:30"},
                       {"reject", QJsonObject{{"7", "-111009"}}}};
}

TEST(SimulatorProcess, LanGreetingAndIdentityPerVariant) {
    for (int variant = 0; variant <= 2; ++variant) {
        SCOPED_TRACE(variant);
        SimProcess sim;
        SimProcess::Options options;
        options.variant = variant;
        options.lanAddress = QStringLiteral("127.0.10.%1").arg(variant + 1);
        options.state = baseState();
        ASSERT_TRUE(sim.start(options)) << sim.error().toStdString();
        LanClient client(options.lanAddress);
        ASSERT_TRUE(client.connected());

        // Variant 2 is expected to stay silent here, so only the short quiet time is waited for
        // it.
        const QByteArray greeting = client.exchange(kSessionOpen, variant != 2);
        QByteArray identity;
        if (variant == 2) {
            EXPECT_TRUE(greeting.isEmpty()) << "variant 2 does not speak session packets";
            // The same question in the other form must go unanswered and must not disturb the
            // connection: the next request, in the variant's own form, is answered. The other
            // branch does the same with the roles swapped.
            EXPECT_TRUE(client.exchange(textPacket("255", "IDnumber\t\t\t"), false).isEmpty());
            identity = client.exchange(frame(true, 0x20, 255, "IDnumber\t\t\t"));
        } else {
            const QList<QByteArray> pieces = greeting.split('\t');
            // Two TABs give three pieces, with the version in the middle one.
            ASSERT_EQ(pieces.size(), 3);
            EXPECT_EQ(pieces.at(1), variant == 0 ? "v1.0.0.0" : "v4.0.0.0");
            EXPECT_TRUE(client.exchange(frame(true, 0x20, 255, "IDnumber\t\t\t"), false).isEmpty());
            identity = client.exchange(textPacket("255", "IDnumber\t\t\t"));
            EXPECT_TRUE(client.exchange(kSessionClose).endsWith('\t'));
        }
        EXPECT_TRUE(carries(identity, "КР00012345")) << identity.toStdString();
    }
}

TEST(SimulatorProcess, SerialAnswersOnlyItsOwnFrameKind) {
    struct Case {
        int variant;
        // Number of 0x16 bytes the simulator puts in front of each answer.
        int syncBytes;
    };
    for (const Case c : {Case{0, 2}, Case{2, 0}}) {
        SCOPED_TRACE(c.variant);
        SimProcess sim;
        SimProcess::Options options;
        options.variant = c.variant;
        options.pty = true;
        options.syncBytes = c.syncBytes;
        options.state = baseState();
        ASSERT_TRUE(sim.start(options)) << sim.error().toStdString();
        const bool longFrames = c.variant != 0;
        // The probe every open starts with: 255 IDnumber as a short frame.
        EXPECT_EQ(serialExchange(sim.ptyPath(), frame(!longFrames, 0x20, 255, "IDnumber\t\t\t"), false), QByteArray())
            << "a register is silent to the other frame kind";
        const QByteArray answer = serialExchange(sim.ptyPath(), frame(longFrames, 0x21, 62, ""));
        ASSERT_TRUE(answer.startsWith(QByteArray(c.syncBytes, '\x16') + '\x01'));
        // The answer repeats the request's sequence number. It follows 0x01 and the length, so it
        // sits at index 5 in a long frame and at index 2 in a short one, moved on by the sync
        // bytes: index 4 for variant 0.
        EXPECT_EQ(static_cast<unsigned char>(answer.at(c.syncBytes + (longFrames ? 5 : 2))), 0x21);
        EXPECT_TRUE(carries(answer, "14-12-26 10:15:30"));
        // The port stays usable across the PC's opens and closes.
        const QByteArray error = qtSerialExchange(sim.ptyPath(), frame(longFrames, 0x22, 99, ""));
        EXPECT_TRUE(error.contains("\t-100001\t")) << "unknown command: " << error.toStdString();
        const QByteArray identity = qtSerialExchange(sim.ptyPath(), frame(longFrames, 0x23, 255, "IDnumber\t\t\t"));
        EXPECT_TRUE(carries(identity, "КР00012345"));

        sim.stop();
        const QList<QJsonObject> log = sim.requests();
        // The unanswered probe is logged too, as the first of the four exchanges.
        ASSERT_EQ(log.size(), 4);
        EXPECT_EQ(log.at(0).value("kind").toString(), longFrames ? "short" : "long");
        EXPECT_FALSE(log.at(0).value("answered").toBool());
        EXPECT_EQ(log.at(0).value("fields").toArray(), QJsonArray({"IDnumber", "", ""}));
        EXPECT_EQ(log.at(1).value("transport").toString(), "serial");
        EXPECT_EQ(log.at(1).value("seq").toInt(), 0x21);
        EXPECT_EQ(log.at(1).value("command").toInt(), 62);
        EXPECT_TRUE(log.at(1).value("answered").toBool());
    }
}

TEST(SimulatorProcess, WriteRejectAndStateDump) {
    SimProcess sim;
    SimProcess::Options options;
    options.variant = 1;
    options.lanAddress = QStringLiteral("127.0.10.4");
    options.state = baseState();
    ASSERT_TRUE(sim.start(options)) << sim.error().toStdString();
    LanClient client(options.lanAddress);
    ASSERT_TRUE(client.connected());
    client.exchange(kSessionOpen);
    // Everything after the article code, with its leading TAB, so that the same text serves for
    // codes 5 and 7. With "P" and the code in front it makes 17 fields, and the name is at index
    // 13.
    const QString fields = QStringLiteral("\t1\t1\t1\t1\t12.50\t\t0.000\t0\t0\t0\t0\tХліб\t1\t1234567890\t0\t");
    // The data part of a text packet starts at its seventh byte with the result: "0" or the error code.
    const QByteArray stored = client.exchange(textPacket("107", "P\t5" + fields));
    EXPECT_TRUE(stored.mid(6).startsWith("0\t")) << stored.toStdString();
    const QByteArray rejected = client.exchange(textPacket("107", "P\t7" + fields));
    EXPECT_TRUE(rejected.mid(6).startsWith("-111009\t")) << rejected.toStdString();
    client.exchange(kSessionClose);

    sim.stop();
    const QJsonArray articles = sim.dumpedState().value("articles").toArray();
    // Only code 5 was stored; the refused write for code 7 must leave no trace in the dump.
    ASSERT_EQ(articles.size(), 1);
    EXPECT_EQ(articles.at(0).toObject().value("code").toInt(), 5);
    EXPECT_EQ(articles.at(0).toObject().value("name").toString(), "Хліб");
    EXPECT_EQ(articles.at(0).toObject().value("ukt").toString(), "1234567890");
    EXPECT_EQ(sim.dumpedState().value("identity").toString(), "КР00012345");

    const QList<QJsonObject> log = sim.requests();
    // Session open, two writes and session close, so index 1 is the accepted write and index 3 the
    // close.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log.at(1).value("kind").toString(), "text");
    EXPECT_EQ(log.at(1).value("command").toInt(), 107);
    EXPECT_EQ(log.at(1).value("fields").toArray().at(13).toString(), "Хліб");
    // The log keeps the whole packet, count byte included, as upper-case hex.
    EXPECT_EQ(log.at(1).value("raw").toString(),
              QString::fromLatin1(textPacket("107", "P\t5" + fields).toHex().toUpper()));
    EXPECT_EQ(log.at(3).value("kind").toString(), "session-close");
}

TEST(SimulatorProcess, SilentAfterCountsSessionsAndServesReconnects) {
    SimProcess sim;
    SimProcess::Options options;
    options.variant = 0;
    options.lanAddress = QStringLiteral("127.0.10.5");
    // Session packets count towards the limit as well, and a reconnect does not reset it: three
    // requests on the first connection and one on the second are answered, and the last two are
    // not.
    options.silentAfter = 4;
    options.state = baseState();
    ASSERT_TRUE(sim.start(options)) << sim.error().toStdString();
    {
        // The inner block ends this client's life, and with it the connection, before the second
        // one connects.
        LanClient first(options.lanAddress);
        ASSERT_TRUE(first.connected());
        EXPECT_FALSE(first.exchange(kSessionOpen).isEmpty());
        EXPECT_FALSE(first.exchange(kSessionClose).isEmpty());
        EXPECT_FALSE(first.exchange(kSessionOpen).isEmpty()) << "a second session on the same connection";
    }
    LanClient second(options.lanAddress);
    ASSERT_TRUE(second.connected());
    // The fourth and last answered request. It also shows that a command is served on a new
    // connection without a session open before it.
    EXPECT_FALSE(second.exchange(textPacket("62", "")).isEmpty());
    EXPECT_TRUE(second.exchange(textPacket("62", ""), false).isEmpty());
    EXPECT_TRUE(second.exchange(kSessionClose, false).isEmpty());
    sim.stop();
    QList<bool> answered;
    for (const QJsonObject& entry : sim.requests())
        answered.append(entry.value("answered").toBool());
    // Silence does not stop the logging: all six requests are listed, the last two marked as not
    // answered.
    EXPECT_EQ(answered, QList<bool>({true, true, true, true, false, false}));
}

// A start that cannot succeed must return false and leave the reason in error().
TEST(SimulatorProcess, BadStartIsReported) {
    SimProcess sim;
    SimProcess::Options options;
    options.lanAddress = QStringLiteral("not-an-address");
    EXPECT_FALSE(sim.start(options));
    EXPECT_TRUE(sim.error().contains("not an IP address")) << sim.error().toStdString();
}

} // namespace
