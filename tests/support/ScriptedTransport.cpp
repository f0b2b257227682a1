/*
 * Stands in for a real link without any I/O or waiting. send records the request and puts the
 * peer's answer into a buffer, receive cuts pieces from that buffer, and purge or close empties
 * it. Calls and the context's sleeps are logged in the one ScriptedPeer, so their order can be
 * checked across reconnects.
 */
#include "ScriptedTransport.h"

QStringList ScriptedPeer::eventsStartingWith(const QString& prefix) const {
    QStringList out;
    for (const QString& e : events) {
        if (e.startsWith(prefix)) {
            out << e;
        }
    }
    return out;
}

bool ScriptedTransport::open(const QString& target) {
    m_peer.events << (m_lan ? QStringLiteral("connect ") : QStringLiteral("open ")) + target;
    // Counts attempts, failed ones too.
    ++m_peer.opens;
    if (m_peer.openFails) {
        m_notFound = m_peer.notFound;
        m_errorCode = m_peer.errorCode;
        m_errorText = m_peer.errorText;
        return false;
    }
    m_open = true;
    return true;
}

bool ScriptedTransport::configure(qint32 baudRate) {
    m_peer.events << QStringLiteral("configure %1").arg(baudRate);
    if (m_peer.configureFails) {
        m_errorCode = m_peer.errorCode;
        m_errorText = m_peer.errorText;
        return false;
    }
    return true;
}

bool ScriptedTransport::send(const QByteArray& bytes) {
    // Logged before the open check, so a send on a closed transport still shows in events and
    // sent.
    m_peer.events << QStringLiteral("send ") + QString::fromLatin1(bytes.toHex(' '));
    m_peer.sent << bytes;
    if (!m_open) {
        return false;
    }
    // respond takes precedence over the queue. With neither, nothing is added and a receive on an
    // empty buffer times out. Answers are appended, so unread bytes of an earlier one come first
    // until a purge.
    if (m_peer.respond) {
        m_buffer += m_peer.respond(bytes);
    } else if (!m_peer.answers.isEmpty()) {
        m_buffer += m_peer.answers.takeFirst();
    }
    return true;
}

Received ScriptedTransport::receive(char terminator, int timeoutMs) {
    QString event = QStringLiteral("recv %1 %2").arg(uchar(terminator), 2, 16, QLatin1Char('0')).arg(timeoutMs);
    Received r;
    // The terminator is removed but not returned: from 02 41 03 7F with terminator 03, the result
    // is 02 41 and 7F stays for the next call. If it is missing, the result is empty, the buffer
    // is kept and the timeout is reported at once.
    const qsizetype at = m_buffer.indexOf(terminator);
    if (at >= 0) {
        r.bytes = m_buffer.left(at);
        r.terminated = true;
        m_buffer.remove(0, at + 1);
        m_errorCode = 0;
    } else {
        event += QStringLiteral(" timeout");
        m_errorCode = 10060;
        m_errorText = QStringLiteral("timed out");
    }
    m_peer.events << event;
    return r;
}

// The peer's whole answer is there at once: the wait ends at once, or after the silence the rule then allows.
void ScriptedTransport::waitForAnswer(const SilenceRule& silenceAllowed) {
    m_peer.events << QStringLiteral("await %1").arg(silenceAllowed(m_buffer, 0));
}

void ScriptedTransport::purge() {
    m_peer.events << QStringLiteral("purge");
    m_buffer.clear();
}

void ScriptedTransport::close() {
    // Only a close of an open transport is logged, so repeated calls leave one event.
    if (m_open) {
        m_peer.events << QStringLiteral("close");
    }
    m_open = false;
    m_buffer.clear();
}

ScriptedContext::ScriptedContext(const LinkSettings& settings) : BasicContext(settings) {
    setSleeper([this](int ms) { peer.events << QStringLiteral("sleep %1").arg(ms); });
}

std::unique_ptr<Transport> ScriptedContext::createTransport(bool lan) {
    // Each new transport starts closed with an empty buffer but goes on with the same peer and its
    // remaining answers.
    return std::make_unique<ScriptedTransport>(peer, lan);
}
