#pragma once

#include "link/OperationContext.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class QWidget;

// The window's side of a register operation. Log lines, status texts and the connection state leave as
// signals, which reach the window queued and in order; message boxes block the worker until they are closed, so
// that messages keep their order. Knows none of the window's widgets: the window connects what it shows.
class WindowContext : public QObject, public OperationContext {
    Q_OBJECT
public:
    using SettingsSource = std::function<LinkSettings()>;

    // `dialogParent` owns the message boxes; `settings` gives the active register's link settings from any thread.
    WindowContext(QWidget* dialogParent, SettingsSource settings, QObject* parent = nullptr);

    // The active register's settings with the window's "Быстрый обмен".
    LinkSettings linkSettings() override;
    void setFastExchange(bool on) { m_fastExchange.store(on); }
    bool fastExchange() const { return m_fastExchange.load(); }
    LinkState& linkState() override { return m_state; }
    void logLine(const QString& text) override;
    void traceLine(const QString& text) override;
    void journalLogLine(const QString& text) override;
    void setCounterText(const QString& text) override;
    void reportConnection(ConnectionState state, const QString& title) override;
    void setPhase(OperationPhase phase) override;
    void notify(const QString& caption, const QString& text) override;
    void notifyError(const QString& caption, const QString& text) override;
    void sleepMs(int ms) override;
    bool cancelled() const override { return m_cancelled.load(); }

    // The program is closing: nothing more reaches the window, waits and message boxes end at once.
    void cancel();

    // Runs fn on the window thread and waits for it (fn runs at once when already there); gives up when cancelled.
    void callOnWindow(const std::function<void()>& fn);
    // Queues fn to the window thread (dropped once cancelled).
    void postToWindow(std::function<void()> fn);

signals:
    void exchangeLogLine(const QString& text); // Memo1
    void traceLogLine(const QString& text);    // RichEdit1
    void journalLogLineAdded(const QString& text);
    void counterTextChanged(const QString& text);
    void connectionChanged(ConnectionState state, const QString& title);
    void phaseChanged(OperationPhase phase);

private:
    QPointer<QWidget> m_dialogParent;
    SettingsSource m_settings;
    LinkState m_state;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_fastExchange{false};
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
};
