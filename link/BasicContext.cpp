/*
 * Keeps what an operation reports in memory and copies part of it outwards. Exchange log and trace
 * lines share one file, where a prefix marks the trace, while journal lines go to their own.
 * Without an open file the lists in memory still grow.
 */
#include "BasicContext.h"

#include <QThread>

namespace {

bool openForAppend(QFile& file, const QString& path) {
    // QFile must be closed before it takes another name; if the new file then fails to open, later
    // lines stay in memory only.
    if (file.isOpen()) {
        file.close();
    }
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

// Flushed at once: a killed process leaves every line written so far.
void appendLine(QFile& file, const QString& line) {
    if (file.isOpen()) {
        file.write((line + QLatin1Char('\n')).toUtf8());
        file.flush();
    }
}

} // namespace

bool BasicContext::setLogFile(const QString& path) {
    return openForAppend(m_logFile, path);
}

bool BasicContext::setJournalLogFile(const QString& path) {
    return openForAppend(m_journalFile, path);
}

void BasicContext::journalLogLine(const QString& text) {
    m_journal << text;
    appendLine(m_journalFile, text);
}

void BasicContext::appendToFile(const QString& prefix, const QString& text) {
    appendLine(m_logFile, prefix + text);
}

void BasicContext::logLine(const QString& text) {
    m_log << text;
    appendToFile(QString(), text);
}

void BasicContext::traceLine(const QString& text) {
    m_trace << text;
    appendToFile(QStringLiteral("trace: "), text);
}

void BasicContext::reportConnection(ConnectionState state, const QString& title) {
    m_connection = state;
    m_title = title;
}

QString BasicContext::brandCaption() const {
    return connectionCaption(m_connection, m_title);
}

void BasicContext::notify(const QString& caption, const QString& text) {
    m_messages.append({caption, text});
    if (m_messageStream) {
        *m_messageStream << caption << ": " << text << Qt::endl;
    }
}

void BasicContext::sleepMs(int ms) {
    // Counts the time asked for, even when a sleeper replaces the real wait.
    m_sleptMs += ms;
    if (m_sleeper) {
        m_sleeper(ms);
    } else if (ms > 0) {
        // Reached for positive values only, as a negative one cast to ulong would become a huge
        // wait.
        QThread::msleep(ulong(ms));
    }
}
