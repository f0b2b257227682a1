#pragma once

#include "OperationContext.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <utility>

// An OperationContext without a window, for the command-line tool and the tests: it keeps the link
// settings and state, collects the logs in memory (and, if asked, appends the exchange log and the trace
// to a file as they grow), records every message and sleeps for real.
class BasicContext : public OperationContext {
public:
    struct Message {
        QString caption;
        QString text;
    };

    BasicContext() = default;
    explicit BasicContext(LinkSettings settings) : m_settings(std::move(settings)) {}

    void setLinkSettings(const LinkSettings& settings) { m_settings = settings; }
    // The exchange log and the trace are appended to this file; false when it cannot be opened.
    bool setLogFile(const QString& path);
    // The journal trace is appended to this file; false when it cannot be opened.
    bool setJournalLogFile(const QString& path);
    // Messages are also printed as "CAPTION: TEXT" lines to this stream.
    void setMessageStream(QTextStream* stream) { m_messageStream = stream; }
    // Replaces the real sleep (tests that count or skip the waits).
    void setSleeper(std::function<void(int)> sleeper) { m_sleeper = std::move(sleeper); }

    LinkSettings linkSettings() override { return m_settings; }
    LinkState& linkState() override { return m_state; }

    void logLine(const QString& text) override;
    void traceLine(const QString& text) override;
    void journalLogLine(const QString& text) override;

    void setCounterText(const QString& text) override { m_counterText = text; }
    void reportConnection(ConnectionState state, const QString& title) override;
    void setPhase(OperationPhase phase) override { m_phases << phase; }

    void notify(const QString& caption, const QString& text) override;
    void sleepMs(int ms) override;

    const QStringList& log() const { return m_log; }
    const QStringList& trace() const { return m_trace; }
    const QStringList& journal() const { return m_journal; }
    const QList<Message>& messages() const { return m_messages; }
    QString counterText() const { return m_counterText; }
    ConnectionState connection() const { return m_connection; }
    // The brand label as the window would show it: the identity, or the state's placeholder.
    QString brandCaption() const;
    const QList<OperationPhase>& phases() const { return m_phases; }
    qint64 sleptMs() const { return m_sleptMs; }

private:
    void appendToFile(const QString& prefix, const QString& text);

    LinkSettings m_settings;
    LinkState m_state;
    QStringList m_log;
    QStringList m_trace;
    QStringList m_journal;
    QList<Message> m_messages;
    QString m_counterText = QStringLiteral("0");
    ConnectionState m_connection = ConnectionState::Initial;
    QString m_title;
    QList<OperationPhase> m_phases;
    QTextStream* m_messageStream = nullptr;
    QFile m_logFile;
    QFile m_journalFile;
    std::function<void(int)> m_sleeper;
    qint64 m_sleptMs = 0;
};
