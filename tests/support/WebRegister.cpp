/*
 * Plays a register's web service: requests without accepted Digest credentials are refused, the
 * white list path gets the list, and other paths get a small JSON body.
 */
#include "WebRegister.h"

WebRegister::WebRegister(const QString& address) {
    server.setHandler([this](const HttpTestServer::Request& r) {
        if (!HttpTestServer::digestAccepted(r, "1", "LAN")) {
            return HttpTestServer::unauthorized();
        }
        HttpTestServer::Response answer;
        const bool list = r.target == "/cgi/tbl/whiteIP";
        // Both statuses are read at each request, so a test can change them after construction.
        answer.status = list ? whiteListStatus : registerStatus;
        answer.reason = answer.status == 200 ? "OK" : "Server Error";
        answer.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
        answer.body = list ? whiteList().toUtf8() : QByteArray("{\"ok\":1}");
        return answer;
    });
    server.listen(address);
}

QList<QByteArray> WebRegister::targets() const {
    QList<QByteArray> t;
    for (const auto& r : server.requests()) {
        t << r.target;
    }
    return t;
}
