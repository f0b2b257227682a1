/*
 * Looks for a register by running the ordinary register check in a context made for one set of
 * settings and condensing the result into an Answer. The serial search repeats this speed by speed
 * until a register gives its identity. The TCP test stands apart: it connects and disconnects
 * without sending any register command.
 */
#include "RegisterProbe.h"

#include "BasicContext.h"
#include "CheckRegister.h"
#include "TcpTransport.h"

#include <QTcpSocket>

namespace RegisterProbe {

Answer identify(const LinkSettings& settings, const QString& logFile) {
    BasicContext ctx(settings);
    if (!logFile.isEmpty()) {
        ctx.setLogFile(logFile);
    }
    const CheckRegister::Result r = CheckRegister::run(ctx);
    Answer a;
    a.linkOpened = r.linkOpened();
    a.answered = r.answered;
    a.identity = r.identity;
    a.variant = ctx.linkState().protocolVariant;
    return a;
}

const QList<int>& speeds() {
    static const QList<int> list{115200, 57600, 38400, 19200, 9600};
    return list;
}

Answer identifyOnPort(const QString& port, bool fast, const QString& logFile, QString* speed) {
    Answer a;
    for (const int s : speeds()) {
        LinkSettings settings;
        settings.type = port;
        settings.parameter = QString::number(s);
        settings.fast = fast;
        a = identify(settings, logFile);
        // `speed` is written only here, so it keeps its old value when nothing is found, and it
        // must not be null.
        if (a.found()) {
            *speed = settings.parameter;
            return a;
        }
        // A port that opens but stays silent goes through all five speeds, and the Answer returned
        // is then the one from 9600.
        if (!a.linkOpened) {
            break;
        }
    }
    return a;
}

TcpReach reachTcp(const QString& address, int timeoutMs, QString* detail) {
    QTcpSocket socket;
    socket.connectToHost(address, TcpTransport::kPort);
    if (socket.waitForConnected(timeoutMs)) {
        socket.disconnectFromHost();
        return TcpReach::Accepted;
    }
    if (detail) {
        *detail = socket.errorString();
    }
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return TcpReach::Refused;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::HostNotFoundError:
        return TcpReach::NoRoute;
    case QAbstractSocket::SocketTimeoutError:
        return TcpReach::TimedOut;
    default:
        // An error without a case of its own still counts as a timeout while the socket is
        // connecting.
        return socket.state() == QAbstractSocket::ConnectingState ? TcpReach::TimedOut : TcpReach::Other;
    }
}

} // namespace RegisterProbe
