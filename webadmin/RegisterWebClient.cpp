#include "RegisterWebClient.h"

#include "HttpChallenge.h"

#include "link/OperationContext.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

std::optional<QUrl> RegisterWebClient::baseAddress(const QString& ip, quint16 port, QString* error) {
    static const QRegularExpression dottedQuad(QStringLiteral(R"(^\d{1,3}(\.\d{1,3}){3}$)"));
    static const QRegularExpression hostName(QStringLiteral(
        R"(^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    const QString text = ip.trimmed();
    QString host;
    QHostAddress address;
    if (dottedQuad.match(text).hasMatch()) {
        if (address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol) {
            host = address.toString();
        }
    } else if (text.contains(u':')) {
        if (address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol &&
            address.scopeId().isEmpty()) {
            host = address.toString();
        }
    } else if (hostName.match(text).hasMatch() && text.contains(letter)) {
        // A name needs a letter: "115200" or "10.1" would be taken for IPv4 numbers.
        host = text.toLower();
    }
    if (host.isEmpty()) {
        if (error) {
            *error = QStringLiteral("Параметр подключения РРО \"%1\" не является IP-адресом или именем в сети").arg(ip);
        }
        return std::nullopt;
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    if (port != 80) {
        url.setPort(port);
    }
    return url;
}

RegisterWebClient::RegisterWebClient(OperationContext& ctx, QUrl base, Options options)
    : m_ctx(ctx), m_base(std::move(base)), m_options(options), m_password(ctx.linkSettings().type) {
    m_ctx.traceLine(QStringLiteral("проверка связи с рро"));
    m_ctx.traceLine(m_base.toString() + QStringLiteral("___") + m_ctx.linkSettings().parameter);
}

RegisterWebClient::Round RegisterWebClient::send(const QUrl& url, const QByteArray& authorization) {
    QNetworkAccessManager nam;
    // The register is on the LAN: a proxy of the system must not stand between.
    nam.setProxy(QNetworkProxy::NoProxy);
    // Challenges are answered in get(); one left to Qt would be answered by nobody and end the reply.
    QNetworkRequest request(url);
    const QString base = m_base.toString();
    request.setRawHeader("Referer", (base + QStringLiteral("/index.html")).toLatin1());
    if (!authorization.isEmpty()) {
        request.setRawHeader("Authorization", authorization);
    }
    // A redirect is an answer the register's pages never give: it fails the request rather than lead elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    HttpTransfer transfer(nam.get(request), m_options.limits);

    // "Стоп", and the window closing, end the wait.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [this, &transfer] {
        if (m_ctx.stopRequested()) {
            transfer.abort(QStringLiteral("остановлено"));
        }
    });
    stopCheck.start(100);
    transfer.waitForFinished();

    Round r;
    r.ok = transfer.ok();
    r.error = transfer.error();
    r.status = transfer.status();
    r.challenge = transfer.challenge();
    r.body = transfer.body();
    return r;
}

RegisterWebClient::Reply RegisterWebClient::get(const QString& pathAndQuery) {
    const QUrl url(m_base.toString() + pathAndQuery);
    const QByteArray uri = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QByteArray authorization;
    Reply reply;
    for (int round = 0;; ++round) {
        const Round r = send(url, authorization);
        if (r.status != 401 || m_ctx.stopRequested()) {
            reply.ok = r.ok;
            reply.error = r.error;
            reply.body = QString::fromLatin1(r.body);
            return reply;
        }
        const std::optional<HttpChallenge> challenge = HttpChallenge::parse(r.challenge);
        if (!challenge) {
            reply.error = QStringLiteral("авторизация не принята (HTTP 401)");
            return reply;
        }
        // Our answer came back refused: a second round only for a nonce the register calls stale.
        const bool answered = round > 0;
        if (answered && (!challenge->stale() || round >= kMaxAuthRounds)) {
            reply.error = QStringLiteral("РРО отклонил пароль");
            return reply;
        }
        const QByteArray clientNonce =
            QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
        authorization = challenge->answer("GET", uri, QStringLiteral("1"), m_password, clientNonce);
    }
}
