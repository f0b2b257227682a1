#pragma once

#include "link/BasicContext.h"
#include "link/Transport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// The register's side of a scripted link, shared by every transport a test's context creates
// (a reconnect creates a new one). It answers each request from `respond` or from the queue `answers`,
// and records every call, so that tests can check the exact order of sends, receives, purges and waits.
struct ScriptedPeer {
    // Bytes the register sends back for a request; when unset, each send takes the next of `answers`.
    std::function<QByteArray(const QByteArray& request)> respond;
    QList<QByteArray> answers;

    bool openFails = false;
    bool notFound = false;
    bool configureFails = false;
    int errorCode = 2;
    QString errorText = QStringLiteral("scripted failure");

    // "open COM3" / "connect 127.0.0.1", "configure 9600", "send <hex>", "recv 03 100" (+ " timeout"), "purge",
    // "close", "sleep 50", "await 5" (a wait for a whole answer that ended after 5 ms of silence; 0: whole at once)
    QStringList events;
    QList<QByteArray> sent;
    int opens = 0;

    QStringList eventsStartingWith(const QString& prefix) const;
};

class ScriptedTransport : public Transport {
public:
    ScriptedTransport(ScriptedPeer& peer, bool lan) : m_peer(peer), m_lan(lan) {}

    bool open(const QString& target) override;
    bool configure(qint32 baudRate) override;
    bool isOpen() const override { return m_open; }
    bool send(const QByteArray& bytes) override;
    Received receive(char terminator, int timeoutMs) override;
    void waitForAnswer(const SilenceRule& silenceAllowed) override;
    void purge() override;
    void close() override;
    int errorCode() const override { return m_errorCode; }
    QString errorText() const override { return m_errorText; }
    bool notFound() const override { return m_notFound; }

private:
    ScriptedPeer& m_peer;
    bool m_lan;
    bool m_open = false;
    bool m_notFound = false;
    QByteArray m_buffer;
    int m_errorCode = 0;
    QString m_errorText;
};

// A BasicContext whose transports are scripted and whose waits are recorded instead of slept.
class ScriptedContext : public BasicContext {
public:
    explicit ScriptedContext(const LinkSettings& settings);

    std::unique_ptr<Transport> createTransport(bool lan) override;

    ScriptedPeer peer;
};
