/*
 * Carries requests and answers between a pseudo-terminal and the simulator. Bytes read from the
 * master are cut into requests by m_reader, each request goes to the simulator, and its answer
 * passes through m_pacer into m_outbox, which is written as fast as the terminal takes it. Socket
 * notifiers and timers drive this, so a Qt event loop must run, and nothing flows until open() has
 * succeeded.
 */
#include "PtyPort.h"

#include "RegisterSimulator.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kIncompleteMs = 1000;

// Reads errno, so call it straight after the failing call, before another one can overwrite the
// value.
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyPort::PtyPort(RegisterSimulator& simulator, QObject* parent)
    : QObject(parent), m_simulator(simulator),
      m_pacer(simulator.options().answerDelayMs, simulator.options().pieceBytes, simulator.options().pieceMs,
              [this](const QByteArray& bytes) { queue(bytes); }) {
    // Runs from the last read that left a partial request behind. When it fires, the leftover
    // bytes are answered as one unknown request, so they cannot spoil the next one.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kIncompleteMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (auto request = m_reader.takeIncomplete())
            answer(*request);
    });
}

PtyPort::~PtyPort() {
    // m_linkPath is set only once open() has made the link. If a regular file has taken its place
    // since then, it is left alone.
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink())
        QFile::remove(m_linkPath);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyPort::open(const QString& linkPath, QString* error) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // On this and later failures the descriptors opened so far stay in the members, and the
    // destructor closes them.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error = systemError("pseudo-terminal");
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        *error = systemError("ptsname");
        return false;
    }
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) {
        *error = systemError("pseudo-terminal slave");
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    termios settings{};
    if (::tcgetattr(m_slave, &settings) != 0) {
        *error = systemError("tcgetattr");
        return false;
    }
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    if (::tcsetattr(m_slave, TCSANOW, &settings) != 0) {
        *error = systemError("tcsetattr");
        return false;
    }
    QFileInfo link(linkPath);
    // exists() follows links and is false for a dangling one, such as a link to a terminal that is
    // gone. isSymLink() catches that case, in which symlink() would fail because the name is
    // taken.
    if (link.isSymLink() || link.exists())
        QFile::remove(linkPath);
    if (::symlink(name, QFile::encodeName(linkPath).constData()) != 0) {
        *error = systemError("symlink");
        return false;
    }
    m_linkPath = linkPath;

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyPort::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // Stays off while m_outbox is empty, since a writable descriptor would otherwise wake the
    // event loop again and again.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyPort::writePending);
    return true;
}

void PtyPort::readMaster() {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count > 0) {
            m_reader.feed(QByteArray(buffer, count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read. EIO cannot last: our own slave descriptor stays open.
    }
    // One read can bring several requests, so all complete ones are answered before the timer is
    // set.
    while (auto request = m_reader.next())
        answer(*request);
    if (m_reader.hasPending())
        m_quiet.start();
    else
        m_quiet.stop();
}

void PtyPort::answer(const SimRequest& request) {
    m_pacer.send(m_simulator.respond(SimTransport::Serial, request), request.command >= 0);
}

void PtyPort::queue(const QByteArray& bytes) {
    m_outbox += bytes;
    writePending();
}

void PtyPort::writePending() {
    while (!m_outbox.isEmpty()) {
        const ssize_t written = ::write(m_master, m_outbox.constData(), size_t(m_outbox.size()));
        if (written > 0) {
            // write() may take only part of the bytes; the rest stays in front and goes out first
            // next time.
            m_outbox.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        break;
    }
    m_writeNotifier->setEnabled(!m_outbox.isEmpty());
}
