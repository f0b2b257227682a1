#include "RegisterProbe.h"

#include "BasicContext.h"
#include "CheckRegister.h"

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
    if (r.linkError) {
        a.linkProblem = r.linkError->message;
    }
    a.answered = r.answered && !r.identity.isEmpty();
    a.identity = r.identity;
    a.variant = ctx.linkState().protocolVariant;
    return a;
}

TcpReach reachTcp(const QString& address, int timeoutMs, QString* detail) {
    QTcpSocket socket;
    socket.connectToHost(address, kLanPort);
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
        return socket.state() == QAbstractSocket::ConnectingState ? TcpReach::TimedOut : TcpReach::Other;
    }
}

} // namespace RegisterProbe
