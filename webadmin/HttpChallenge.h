#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A register's authentication challenge (WWW-Authenticate) and our answer to it, made here rather than inside
// Qt: Qt answers a Digest challenge marked stale=true again and again by itself, so a server that always says
// stale kept it busy with tens of thousands of requests. Digest with MD5 (qop "auth" or none) and Basic, when the
// register asks for it; anything else is refused.
class HttpChallenge {
public:
    enum class Scheme { Digest, Basic };

    // The challenge of a 401 answer's WWW-Authenticate value; nullopt for a scheme or parameters we cannot
    // answer (no nonce, SHA-256, only auth-int, an absurdly long value).
    static std::optional<HttpChallenge> parse(const QByteArray& header);

    Scheme scheme() const { return m_scheme; }
    // The server says only the nonce was old, not the password wrong.
    bool stale() const { return m_stale; }

    // The Authorization value for one request: `uri` is its path and query exactly as sent.
    QByteArray answer(const QByteArray& method, const QByteArray& uri, const QString& user, const QString& password,
                      const QByteArray& clientNonce) const;

private:
    Scheme m_scheme = Scheme::Digest;
    QByteArray m_realm;
    QByteArray m_nonce;
    QByteArray m_opaque;
    bool m_qopAuth = false;
    bool m_session = false; // MD5-sess
    bool m_stale = false;
};
