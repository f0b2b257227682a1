/*
 * Accepts TCP connections and gives each its own reader, silence timer and answer pacer. Bytes
 * from the socket go into the reader, complete requests go to the simulator, and the answers
 * return through the pacer to the socket. The connections share one simulator, so what one changes
 * there the others can see.
 */
#include "LanServer.h"

#include "AnswerPacer.h"
#include "RegisterSimulator.h"
#include "RequestReader.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A request cut short is given up after this much silence and logged as unreadable.
constexpr int kIncompleteMs = 1000;

// A child of its socket, so it is destroyed with it and needs no other owner.
class LanConnection : public QObject {
public:
    LanConnection(QTcpSocket* socket, RegisterSimulator& simulator, const SimOptions& options)
        : QObject(socket), m_socket(socket), m_simulator(simulator), m_reader(SimTransport::Lan),
          m_pacer(
              options.answerDelayMs, options.pieceBytes, options.pieceMs,
              [this](const QByteArray& bytes) { write(bytes); }, this) {
        m_quiet.setSingleShot(true);
        // The timer restarts with each read that leaves a request unfinished, so the wait counts
        // from the last bytes received.
        m_quiet.setInterval(kIncompleteMs);
        connect(socket, &QTcpSocket::readyRead, this, &LanConnection::readRequests);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            if (auto request = m_reader.takeIncomplete())
                answer(*request);
        });
    }

private:
    void readRequests() {
        m_reader.feed(m_socket->readAll());
        // One read can bring several requests or part of one. Complete ones are answered first,
        // then the timer is set by what is left over.
        while (auto request = m_reader.next())
            answer(*request);
        if (m_reader.hasPending())
            m_quiet.start();
        else
            m_quiet.stop();
    }

    void answer(const SimRequest& request) {
        m_pacer.send(m_simulator.respond(SimTransport::Lan, request), request.command >= 0);
    }

    void write(const QByteArray& bytes) {
        // The pacer can deliver a piece after the peer has gone, so the state is checked for each
        // write.
        if (m_socket->state() == QAbstractSocket::ConnectedState) {
            m_socket->write(bytes);
            // Hands the piece to the system at once, so that pieces spaced by the pacer do not
            // gather in Qt's buffer.
            m_socket->flush();
        }
    }

    QTcpSocket* m_socket;
    RegisterSimulator& m_simulator;
    RequestReader m_reader;
    QTimer m_quiet;
    AnswerPacer m_pacer;
};

} // namespace

LanServer::LanServer(RegisterSimulator& simulator, QObject* parent)
    : QObject(parent), m_simulator(simulator), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &LanServer::acceptConnections);
}

bool LanServer::listen(const QString& address, int port, QString* error) {
    QHostAddress host;
    // Takes literal addresses; a host name fails here. The error text is written on failure, so
    // the pointer must be valid.
    if (!host.setAddress(address)) {
        *error = QStringLiteral("not an IP address: %1").arg(address);
        return false;
    }
    if (!m_server->listen(host, quint16(port))) {
        *error = QStringLiteral("cannot listen on %1:%2: %3").arg(address).arg(port).arg(m_server->errorString());
        return false;
    }
    return true;
}

QString LanServer::endpoint() const {
    // Asks the server for its port, so after listening on port 0 this shows the one the system
    // chose.
    return QStringLiteral("%1:%2").arg(m_server->serverAddress().toString()).arg(m_server->serverPort());
}

void LanServer::acceptConnections() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Turns off the delay TCP uses to join small writes, which would blur the pacing.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        new LanConnection(socket, m_simulator, m_simulator.options());
    }
}
