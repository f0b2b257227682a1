#include "RegisterWebClient.h"

#include "link/OperationContext.h"

#include <QAuthenticator>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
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
    // The register is on the LAN: a proxy of the system must not stand between.
    m_nam.setProxy(QNetworkProxy::NoProxy);
    QObject::connect(&m_nam, &QNetworkAccessManager::authenticationRequired,
                     [this](QNetworkReply*, QAuthenticator* auth) {
                         // One answer: credentials the register refuses end the request instead of asking again.
                         if (m_challenges++ == 0) {
                             auth->setUser(QStringLiteral("1"));
                             auth->setPassword(m_password);
                         }
                     });
    m_ctx.traceLine(QStringLiteral("проверка связи с рро"));
    m_ctx.traceLine(m_base.toString() + QStringLiteral("___") + m_ctx.linkSettings().parameter);
}

RegisterWebClient::Reply RegisterWebClient::get(const QString& pathAndQuery) {
    m_challenges = 0;
    const QString base = m_base.toString();
    QNetworkRequest request(QUrl(base + pathAndQuery));
    request.setRawHeader("Referer", (base + QStringLiteral("/index.html")).toLatin1());
    // A redirect is an answer the register's pages never give: it fails the request rather than lead elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    HttpTransfer transfer(m_nam.get(request), m_options.limits);

    // "Стоп", and the window closing, end the wait.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [this, &transfer] {
        if (m_ctx.stopRequested()) {
            transfer.abort(QStringLiteral("остановлено"));
        }
    });
    stopCheck.start(100);
    transfer.waitForFinished();

    Reply reply;
    reply.ok = transfer.ok();
    reply.error = transfer.error();
    reply.body = QString::fromLatin1(transfer.body());
    return reply;
}
