#include "WindowContext.h"

#include "Form1.h"
#include "MessageBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>

WindowContext::WindowContext(Form1& window) : QObject(&window), m_window(window) {}

void WindowContext::setLinkSettings(const LinkSettings& settings) {
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

LinkSettings WindowContext::linkSettings() {
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

LinkState& WindowContext::linkState() {
    return m_window.linkState();
}

void WindowContext::postToWindow(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn)] {
            if (!m_closing) {
                fn();
            }
        },
        Qt::QueuedConnection);
}

void WindowContext::callOnWindow(const std::function<void()>& fn) {
    if (m_closing) {
        return;
    }
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, &fn] {
            if (!m_closing) {
                fn();
            }
        },
        Qt::BlockingQueuedConnection);
}

void WindowContext::logLine(const QString& text) {
    postToWindow([this, text] { m_window.memo1()->appendPlainText(text); });
}

void WindowContext::traceLine(const QString& text) {
    postToWindow([this, text] { m_window.richEdit1()->append(text.toHtmlEscaped()); });
}

void WindowContext::journalLogLine(const QString& text) {
    postToWindow([this, text] { m_window.memo2()->appendPlainText(text); });
}

void WindowContext::setCounterText(const QString& text) {
    postToWindow([this, text] { emit counterTextChanged(text); });
}

QString WindowContext::brandStyleSheet(BrandColor color) {
    const char* rgb = "#008000";
    switch (color) {
    case BrandColor::Initial:
    case BrandColor::Green:
        rgb = "#008000";
        break;
    case BrandColor::Grey:
        rgb = "#808080";
        break;
    case BrandColor::Red:
        rgb = "#ff0000";
        break;
    }
    return QStringLiteral("QLabel#Label3 { color: %1; }").arg(QLatin1String(rgb));
}

void WindowContext::setBrand(const QString& caption, BrandColor color) {
    {
        QMutexLocker lock(&m_mutex);
        m_brand = caption;
        m_brandColor = color;
    }
    postToWindow([this, caption, color] {
        m_window.brandLabel()->setText(caption);
        m_window.brandLabel()->setStyleSheet(brandStyleSheet(color));
    });
}

BrandColor WindowContext::brandColor() {
    QMutexLocker lock(&m_mutex);
    return m_brandColor;
}

QString WindowContext::brandCaption() {
    QMutexLocker lock(&m_mutex);
    return m_brand;
}

void WindowContext::notify(const QString& caption, const QString& text) {
    callOnWindow([this, caption, text] { MessageBox::information(&m_window, caption, text); });
}

void WindowContext::sleepMs(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}
