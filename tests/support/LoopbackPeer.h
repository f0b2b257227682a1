#pragma once

#include "link/BasicContext.h"
#include "link/TcpTransport.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>
#include <memory>
#include <thread>

// A peer on loopback that plays a scripted byte stream on its own thread: each step waits, then writes (or closes).
struct PeerStep {
    int delayMs;
    QByteArray bytes;
    bool close = false;
    bool afterRequest = false; // first wait for the PC's next request
};

class LoopbackPeer {
public:
    explicit LoopbackPeer(QList<PeerStep> steps) : m_steps(std::move(steps)) {
        std::future<quint16> listening = m_listening.get_future();
        m_thread = std::thread([this] { run(); });
        m_port = listening.get();
    }
    ~LoopbackPeer() { m_thread.join(); }
    quint16 port() const { return m_port; }

private:
    void run() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(5000)) {
            return;
        }
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (const PeerStep& step : m_steps) {
            if (step.afterRequest && socket->waitForReadyRead(3000)) {
                socket->readAll();
            }
            QThread::msleep(ulong(step.delayMs));
            if (step.close) {
                socket->disconnectFromHost();
                if (socket->state() != QAbstractSocket::UnconnectedState) {
                    socket->waitForDisconnected(1000);
                }
                return;
            }
            socket->write(step.bytes);
            socket->waitForBytesWritten(1000);
        }
        // Stay until the test side has closed.
        socket->waitForDisconnected(3000);
    }

    QList<PeerStep> m_steps;
    std::promise<quint16> m_listening;
    quint16 m_port = 0;
    std::thread m_thread;
};

// A context whose LAN transport goes to the loopback peer's port; the protocol's pauses are skipped.
class PeerContext : public BasicContext {
public:
    explicit PeerContext(quint16 port, bool fast = false)
        : BasicContext(LinkSettings{"LAN", "127.0.0.1", fast}), m_port(port) {
        setSleeper([](int) {});
    }
    std::unique_ptr<Transport> createTransport(bool) override { return std::make_unique<TcpTransport>(m_port); }

private:
    quint16 m_port;
};
