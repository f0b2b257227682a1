/*
 * Carries the exchange with a register over a blocking TCP socket, so no event loop is needed.
 * open() takes a literal IP address and leaves a connected socket or a stored error; the base
 * class works on the socket through device() and connected().
 */
#include "TcpTransport.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {
// A register on the local network accepts at once; this bounds the wait for one that is switched off.
constexpr int kConnectTimeoutMs = 5000;
} // namespace

TcpTransport::TcpTransport(quint16 port) : m_socket(std::make_unique<QTcpSocket>()), m_port(port) {}

TcpTransport::~TcpTransport() {
    close();
}

QIODevice* TcpTransport::device() const {
    return m_socket.get();
}

bool TcpTransport::connected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

// UnknownSocketError is also what a socket holds before anything has failed, so on a live
// connection it is reported as a time-out.
void TcpTransport::takeDeviceError() {
    const QAbstractSocket::SocketError e = m_socket->error();
    if (e == QAbstractSocket::UnknownSocketError && connected()) {
        setError(QAbstractSocket::SocketTimeoutError,
                 QCoreApplication::translate("QAbstractSocket", "Socket operation timed out"));
    } else {
        setError(int(e), m_socket->errorString());
    }
}

bool TcpTransport::open(const QString& address) {
    clearError();
    setNotFound(false);
    // QHostAddress parses literal addresses and looks up no names, so "localhost" is null here and
    // counts as not found.
    const QHostAddress host(address.trimmed());
    if (host.isNull()) {
        setNotFound(true);
        setError(QAbstractSocket::HostNotFoundError, QCoreApplication::translate("QAbstractSocket", "Host not found"));
        return false;
    }
    m_socket->connectToHost(host, m_port);
    if (!m_socket->waitForConnected(kConnectTimeoutMs)) {
        takeDeviceError();
        m_socket->abort();
        return false;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

void TcpTransport::discardSystemBuffers() {
    // The limit of 1000 rounds keeps a peer that sends without pause from holding the caller here.
    for (int i = 0; i < 1000 && m_socket->waitForReadyRead(0); ++i) {
        m_socket->readAll();
    }
    m_socket->readAll();
}

void TcpTransport::close() {
    m_pending.clear();
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->disconnectFromHost();
        // Unsent bytes can leave the socket still closing, and without an event loop nothing would
        // finish that, so it is cut off.
        if (m_socket->state() != QAbstractSocket::UnconnectedState) {
            m_socket->abort();
        }
    }
}
