/*
 * Picks out of a WWW-Authenticate value what an answer needs, then builds the Authorization value
 * from it. parse() looks for Digest first and turns to Basic only when no digest token is found,
 * so a Digest challenge it cannot answer gives nullopt rather than a fall back to Basic. answer()
 * changes nothing in the object; the method, uri, credentials and client nonce come from the
 * caller.
 */
#include "HttpChallenge.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>

namespace {

// Longer than any register's challenge: a value past it is not answered (it would only be echoed back).
constexpr qsizetype kMaxHeader = 4096;

QByteArray md5Hex(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The auth-params after the scheme: name=token or name="quoted", the first of each name.
QMap<QByteArray, QByteArray> parameters(const QByteArray& text) {
    QMap<QByteArray, QByteArray> p;
    static const QRegularExpression item(
        QStringLiteral(R"re(([A-Za-z0-9_-]+)\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^,\s"]*)))re"));
    auto it = item.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray name = m.captured(1).toLatin1().toLower();
        // An empty quoted value still has a start position, so name="" takes its empty value from
        // group 2; group 3 is read only when no quotes matched.
        QByteArray value = (m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3)).toLatin1();
        value.replace("\\\"", "\"").replace("\\\\", "\\");
        if (!p.contains(name)) {
            p.insert(name, value);
        }
    }
    return p;
}

// Where the scheme's name starts as a token of its own (case ignored), -1 when it is absent.
qsizetype schemeAt(const QByteArray& header, const QByteArray& scheme) {
    const QByteArray lower = header.toLower();
    for (qsizetype at = lower.indexOf(scheme); at >= 0; at = lower.indexOf(scheme, at + 1)) {
        const bool startsToken = at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ',';
        const qsizetype end = at + scheme.size();
        if (startsToken && (end == lower.size() || lower[end] == ' ')) {
            return at;
        }
    }
    return -1;
}

QByteArray quoted(const QByteArray& value) {
    QByteArray v = value;
    // Backslashes are doubled first: in the other order those added before quotes would be doubled
    // too.
    v.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + v + '"';
}

} // namespace

std::optional<HttpChallenge> HttpChallenge::parse(const QByteArray& header) {
    if (header.size() > kMaxHeader) {
        return std::nullopt;
    }
    HttpChallenge c;
    const qsizetype digest = schemeAt(header, "digest");
    if (digest >= 0) {
        // The text runs to the end of the header, so parameters of a later scheme are seen too; as
        // the first of each name wins, a realm given by Digest is not replaced by one after it.
        const auto p = parameters(header.mid(digest + 6));
        const QByteArray algorithm = p.value("algorithm", "MD5").toUpper();
        if (p.value("nonce").isEmpty() || (algorithm != "MD5" && algorithm != "MD5-SESS")) {
            return std::nullopt;
        }
        // Without qop, m_qopAuth stays false and answer() uses the shorter hash. A list such as
        // "auth-int, auth" is accepted through its second item.
        if (p.contains("qop")) {
            const QList<QByteArray> qops = p.value("qop").toLower().split(',');
            c.m_qopAuth =
                std::any_of(qops.begin(), qops.end(), [](const QByteArray& q) { return q.trimmed() == "auth"; });
            if (!c.m_qopAuth) {
                return std::nullopt; // auth-int alone would need the body's digest
            }
        }
        c.m_scheme = Scheme::Digest;
        c.m_realm = p.value("realm");
        c.m_nonce = p.value("nonce");
        c.m_opaque = p.value("opaque");
        c.m_session = algorithm == "MD5-SESS";
        c.m_stale = p.value("stale").toLower() == "true";
        return c;
    }
    if (schemeAt(header, "basic") >= 0 || header.trimmed().compare("basic", Qt::CaseInsensitive) == 0) {
        c.m_scheme = Scheme::Basic;
        return c;
    }
    return std::nullopt;
}

QByteArray HttpChallenge::answer(const QByteArray& method, const QByteArray& uri, const QString& user,
                                 const QString& password, const QByteArray& clientNonce) const {
    if (m_scheme == Scheme::Basic) {
        return "Basic " + (user + u':' + password).toUtf8().toBase64();
    }
    // The count is fixed at one, which fits a nonce used for one request; a second answer from the
    // same object would repeat it.
    const QByteArray nc = "00000001";
    QByteArray ha1 = md5Hex(user.toUtf8() + ':' + m_realm + ':' + password.toUtf8());
    if (m_session) {
        ha1 = md5Hex(ha1 + ':' + m_nonce + ':' + clientNonce);
    }
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    // The same nc and clientNonce go into the header below, since the server needs them to repeat
    // this hash. Realm and nonce are hashed raw; quoted() serves only the header text.
    const QByteArray response = m_qopAuth ? md5Hex(ha1 + ':' + m_nonce + ':' + nc + ':' + clientNonce + ":auth:" + ha2)
                                          : md5Hex(ha1 + ':' + m_nonce + ':' + ha2);
    QByteArray out = "Digest username=" + quoted(user.toUtf8()) + ", realm=" + quoted(m_realm) +
                     ", nonce=" + quoted(m_nonce) + ", uri=" + quoted(uri) + ", response=" + quoted(response);
    if (m_session) {
        out += ", algorithm=MD5-sess";
    } else {
        out += ", algorithm=MD5";
    }
    if (!m_opaque.isEmpty()) {
        out += ", opaque=" + quoted(m_opaque);
    }
    if (m_qopAuth) {
        out += ", qop=auth, nc=" + nc + ", cnonce=" + quoted(clientNonce);
    }
    return out;
}
