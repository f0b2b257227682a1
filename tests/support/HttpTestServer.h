#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on a loopback address for tests: a handler answers each request; an answer can be
// streamed (huge or without end), trickled or withheld; Digest authentication (MD5, qop=auth) is checked here.
// Runs on the thread that made it; that thread must run events while a client talks to it.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QByteArray target; // path and query
        Headers headers;
        // The value of a header (name without case), empty when absent.
        QByteArray header(const QByteArray& name) const;
    };

    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        Headers headers;
        QByteArray body;
        qint64 streamBytes = -1;    // instead of body: this many bytes, written as fast as the client takes them
        bool endless = false;       // instead of body: bytes without end (no length announced)
        int trickleMs = 0;          // with endless: one byte per interval
        bool announceLength = true; // Content-Length of body or streamBytes
        bool silent = false;        // no answer at all
    };
    using Handler = std::function<Response(const Request&)>;

    static constexpr const char* kRealm = "Ravik web";
    static constexpr const char* kNonce = "6f2a1c0e9b8d4a7f";

    explicit HttpTestServer(Handler handler = {});
    ~HttpTestServer() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Listens on this address (127.x.y.z) at a free port.
    bool listen(const QString& address);
    quint16 port() const { return m_server.serverPort(); }
    // "http://ADDRESS:PORT"
    QString base() const;
    const QList<Request>& requests() const { return m_requests; }

    // A 401 answer carrying this WWW-Authenticate value (the Digest challenge by default).
    static Response unauthorized(const QByteArray& challenge = digestChallenge());
    static QByteArray digestChallenge();
    // The request answers the Digest challenge with this user and password, for its own method and target.
    static bool digestAccepted(const Request& request, const QByteArray& user, const QByteArray& password);

private:
    struct Connection;
    void onConnection();
    void onReadyRead(Connection* c);
    void send(Connection* c, const Request& request, const Response& response);
    void feed(Connection* c);

    Handler m_handler;
    QTcpServer m_server;
    QList<Request> m_requests;
    QList<Connection*> m_connections;
};
