#include "BasicContext.h"

#include <QThread>

bool BasicContext::setLogFile(const QString& path) {
    if (m_logFile.isOpen()) {
        m_logFile.close();
    }
    m_logFile.setFileName(path);
    return m_logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

bool BasicContext::setJournalLogFile(const QString& path) {
    if (m_journalFile.isOpen()) {
        m_journalFile.close();
    }
    m_journalFile.setFileName(path);
    return m_journalFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void BasicContext::journalLogLine(const QString& text) {
    m_journal << text;
    if (m_journalFile.isOpen()) {
        m_journalFile.write((text + QLatin1Char('\n')).toUtf8());
        m_journalFile.flush();
    }
}

void BasicContext::appendToFile(const QString& prefix, const QString& text) {
    if (!m_logFile.isOpen()) {
        return;
    }
    m_logFile.write((prefix + text + QLatin1Char('\n')).toUtf8());
    m_logFile.flush();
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
    m_sleptMs += ms;
    if (m_sleeper) {
        m_sleeper(ms);
    } else if (ms > 0) {
        QThread::msleep(ulong(ms));
    }
}
