#pragma once

#include "link/OperationContext.h"

#include <QMutex>
#include <QObject>

#include <atomic>

class Form1;

// The window's side of a register operation: log lines and labels reach the widgets through queued calls,
// message boxes block the worker until they are closed, so that messages keep their order.
class WindowContext : public QObject, public OperationContext {
    Q_OBJECT
public:
    explicit WindowContext(Form1& window);

    // Called by the window whenever the active register (or its connection fields) changes.
    void setLinkSettings(const LinkSettings& settings);

    LinkSettings linkSettings() override;
    LinkState& linkState() override;
    void logLine(const QString& text) override;
    void traceLine(const QString& text) override;
    void journalLogLine(const QString& text) override;
    void setCounterText(const QString& text) override;
    void setBrand(const QString& caption, BrandColor color) override;
    QString brandCaption() override;
    BrandColor brandColor() override;
    void notify(const QString& caption, const QString& text) override;
    void sleepMs(int ms) override;

    // The window is going away: calls from the worker no longer reach it, so a running operation can end.
    void shutDown() { m_closing = true; }

    // Runs fn on the window thread and waits for it (fn runs at once when already there).
    void callOnWindow(const std::function<void()>& fn);
    // Queues fn to the window thread.
    void postToWindow(std::function<void()> fn);

    static QString brandStyleSheet(BrandColor color);

signals:
    void counterTextChanged(const QString& text);

private:
    Form1& m_window;
    std::atomic<bool> m_closing{false};
    QMutex m_mutex;
    LinkSettings m_settings;
    QString m_brand = QStringLiteral("Korvalt");
    BrandColor m_brandColor = BrandColor::Initial;
};
