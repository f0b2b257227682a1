/*
 * Plays a web server from socket signals on one thread. onConnection makes a Connection for each
 * socket, onReadyRead cuts the received bytes into requests, records them and asks the handler,
 * and send writes the answer. A long body is carried on by feed, which bytesWritten calls again as
 * the client drains the socket. The busy flag links these steps: while it is set, onReadyRead
 * parses nothing more. listen has to succeed before base gives a usable URL.
 */
#include "HttpTestServer.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QMap>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

// Stays in m_connections until the server is destroyed, even after the client has gone, so the
// pointer captured by the socket and timer lambdas remains valid.
struct HttpTestServer::Connection {
    QTcpSocket* socket = nullptr;
    QTimer* trickle = nullptr;
    QByteArray buffer;
    qint64 left = 0; // streamed bytes still to write
    bool endless = false;
    bool busy = false; // streaming or withholding: later requests of this connection wait forever
};

namespace {

QByteArray md5Hex(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Splits "name=value" items whose value is quoted or bare: qop="auth", nc=00000001 gives qop →
// auth and nc → 00000001. Names are lowered for lookup; a repeated name keeps its last value.
QMap<QByteArray, QByteArray> digestParameters(const QByteArray& header) {
    QMap<QByteArray, QByteArray> p;
    static const QRegularExpression item(QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|([^,\s]*)))re"));
    auto it = item.globalMatch(QString::fromLatin1(header));
    while (it.hasNext()) {
        const auto m = it.next();
        // Group 2 has a start position even for an empty quoted value, so "" is kept as empty and
        // only a bare value falls to group 3.
        p[m.captured(1).toLatin1().toLower()] = (m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3)).toLatin1();
    }
    return p;
}

} // namespace

QByteArray HttpTestServer::Request::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return {};
}

HttpTestServer::HttpTestServer(Handler handler) : m_handler(std::move(handler)) {
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
}

HttpTestServer::~HttpTestServer() {
    m_server.close();
    for (Connection* c : m_connections) {
        // Cut the signals first: abort() emits disconnected, and no lambda may run on a connection
        // that is being torn down.
        c->socket->disconnect(this);
        c->socket->abort();
        delete c->socket;
        delete c->trickle;
        delete c;
    }
}

bool HttpTestServer::listen(const QString& address) {
    // Port 0 lets the system choose a free port, so servers of parallel tests do not collide.
    return m_server.listen(QHostAddress(address), 0);
}

QString HttpTestServer::base() const {
    return QStringLiteral("http://%1:%2").arg(m_server.serverAddress().toString()).arg(m_server.serverPort());
}

HttpTestServer::Response HttpTestServer::unauthorized(const QByteArray& challenge) {
    Response r;
    r.status = 401;
    r.reason = "Unauthorized";
    r.headers.append({"WWW-Authenticate", challenge});
    r.body = "<html><body>401 Unauthorized</body></html>";
    return r;
}

QByteArray HttpTestServer::digestChallenge() {
    return QByteArray("Digest realm=\"") + kRealm + "\", qop=\"auth\", nonce=\"" + kNonce + "\", algorithm=MD5";
}

// Recomputes the response hash from the expected password and compares it with the client's. Realm
// and nonce must be those of digestChallenge, and uri must equal the request's target, query
// included; nc and cnonce enter the hash as the client sent them.
bool HttpTestServer::digestAccepted(const Request& request, const QByteArray& user, const QByteArray& password) {
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Digest ")) {
        return false;
    }
    const auto p = digestParameters(header.mid(7));
    if (p.value("username") != user || p.value("realm") != kRealm || p.value("nonce") != kNonce ||
        p.value("uri") != request.target || p.value("qop") != "auth") {
        return false;
    }
    const QByteArray ha1 = md5Hex(user + ':' + kRealm + ':' + password);
    const QByteArray ha2 = md5Hex(request.method + ':' + request.target);
    const QByteArray expected =
        md5Hex(ha1 + ':' + kNonce + ':' + p.value("nc") + ':' + p.value("cnonce") + ":auth:" + ha2);
    return p.value("response") == expected;
}

void HttpTestServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* c = new Connection;
        c->socket = socket;
        // Taken from the QTcpServer, which would otherwise delete the socket as its child; the
        // destructor deletes it instead.
        socket->setParent(nullptr);
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, c] { feed(c); });
        connect(socket, &QTcpSocket::disconnected, this, [c] {
            if (c->trickle) {
                c->trickle->stop();
            }
        });
    }
}

void HttpTestServer::onReadyRead(Connection* c) {
    c->buffer += c->socket->readAll();
    // One read may hold part of a request or several: an incomplete head waits in the buffer for
    // the next readyRead. A request ends at its blank line, so requests are expected to carry no
    // body.
    while (!c->busy) {
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QList<QByteArray> lines = c->buffer.left(end).split('\n');
        c->buffer.remove(0, end + 4);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
        }
        // Recorded before the handler runs, so requests() already includes this one inside the
        // handler. Without a handler the answer is an empty 200.
        m_requests.append(request);
        send(c, request, m_handler ? m_handler(request) : Response{});
    }
}

void HttpTestServer::send(Connection* c, const Request& request, const Response& response) {
    if (response.silent) {
        c->busy = true;
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto& h : response.headers) {
        head += h.first + ": " + h.second + "\r\n";
    }
    // A streamBytes of 0 or more takes the place of body, also in the announced length.
    const qint64 length = response.streamBytes >= 0 ? response.streamBytes : response.body.size();
    if (response.endless) {
        head += "Connection: close\r\n";
    } else if (response.announceLength) {
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    } else {
        head += "Connection: close\r\n";
    }
    head += "\r\n";
    c->socket->write(head);
    // A HEAD answer has the same headers as GET, length included, but no body bytes.
    if (request.method == "HEAD") {
        return;
    }
    if (response.endless || response.streamBytes >= 0) {
        c->busy = true;
        c->endless = response.endless;
        c->left = response.streamBytes;
        if (response.trickleMs > 0) {
            c->trickle = new QTimer;
            // The timer alone writes this body. feed steps aside once trickle is set, or each
            // bytesWritten would bring the next bytes without the pause.
            connect(c->trickle, &QTimer::timeout, this, [c] { c->socket->write("x"); });
            c->trickle->start(response.trickleMs);
            return;
        }
        feed(c);
        return;
    }
    c->socket->write(response.body);
    // With no length announced, the close is what marks the end of the body; disconnectFromHost
    // still sends what is waiting to be written.
    if (!response.announceLength) {
        c->socket->disconnectFromHost();
    }
}

// Writes at most one 64 KiB chunk per call and none while more than 256 KiB wait, so a huge answer
// never sits in memory whole. 100000 bytes go out as 65536 and then 34464.
void HttpTestServer::feed(Connection* c) {
    if (!c->busy || c->trickle || c->socket->bytesToWrite() > 256 * 1024) {
        return;
    }
    static const QByteArray chunk(64 * 1024, 'x');
    if (c->endless) {
        c->socket->write(chunk);
        return;
    }
    if (c->left > 0) {
        const qint64 n = qMin<qint64>(c->left, chunk.size());
        c->socket->write(chunk.constData(), n);
        c->left -= n;
    }
    // Tested outside the block above so that a stream of 0 bytes also ends and frees the
    // connection for its next request.
    if (c->left == 0) {
        c->busy = false;
    }
}
