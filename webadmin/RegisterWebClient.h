#pragma once

#include "HttpTransfer.h"

#include <QString>
#include <QUrl>

#include <optional>

class OperationContext;

// The HTTP client of one request to a register's web service (httpsetup): a fresh client that answers the
// register's authentication challenge itself, with user "1" and the text of the register's connection type as
// the password (the challenge decides the scheme; nothing is sent before the register asks), and sends the
// referer of the register's own pages. Use one object per request.
//
// At most two challenges of one request are answered, the second only when the register calls our nonce
// stale; another one means the password was refused ("РРО отклонил пароль"). Each round goes out on a
// connection of its own, so that nothing of Qt's own authentication handling stands between.
class RegisterWebClient {
public:
    struct Options {
        quint16 port = 80;
        HttpTransfer::Limits limits; // per request: 10 s, 1 MB
    };

    struct Reply {
        bool ok = false;
        QString error; // why the request failed, in Russian
        QString body;  // one byte per character, as the register's pages are decoded (DecodeUtf8Text)
    };

    // "http://" and the register's address; nullopt with the reason when `ip` is not a plain IP address or host
    // name (nothing else may reach the address through it: no path, port, user or scheme).
    static std::optional<QUrl> baseAddress(const QString& ip, quint16 port, QString* error);

    // The answered challenges of one request at most.
    static constexpr int kMaxAuthRounds = 2;

    // Writes the two trace lines of httpsetup; `base` comes from baseAddress.
    RegisterWebClient(OperationContext& ctx, QUrl base, Options options);

    // GET of a path (with its query) below the base address; waits until it ended.
    Reply get(const QString& pathAndQuery);

private:
    struct Round {
        bool ok = false;
        QString error;
        int status = 0;
        QByteArray challenge;
        QByteArray body;
    };
    Round send(const QUrl& url, const QByteArray& authorization);

    OperationContext& m_ctx;
    QUrl m_base;
    Options m_options;
    QString m_password;
};
