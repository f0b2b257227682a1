/*
 * Carries a worker's output to the window and lets the worker wait for it. Log and status methods
 * emit signals, while notify() and notifyError() go through callOnWindow(), which holds the worker
 * until the box is closed. They share the flag m_cancelled: cancel() sets it for good, after which
 * output is dropped and waits end.
 */
#include "WindowContext.h"

#include "MessageBox.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QWidget>

#include <memory>

WindowContext::WindowContext(QWidget* dialogParent, SettingsSource settings, QObject* parent)
    : QObject(parent), m_dialogParent(dialogParent), m_settings(std::move(settings)) {
    // Queued signals can carry these types between threads only when they are known to the
    // meta-type system.
    qRegisterMetaType<ConnectionState>();
    qRegisterMetaType<OperationPhase>();
}

LinkSettings WindowContext::linkSettings() {
    LinkSettings settings = m_settings ? m_settings() : LinkSettings{};
    // The window's switch replaces whatever value the settings source gave.
    settings.fast = m_fastExchange.load();
    return settings;
}

void WindowContext::cancel() {
    m_cancelled.store(true);
    // A sleeper holds this mutex from its check of the flag until it waits, so the wake-up cannot
    // fall in between and be lost.
    QMutexLocker lock(&m_sleepMutex);
    m_wake.wakeAll();
}

void WindowContext::postToWindow(std::function<void()> fn) {
    if (cancelled()) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn)] {
            // Asked again, because cancel() may have come while the call was queued.
            if (!cancelled()) {
                fn();
            }
        },
        Qt::QueuedConnection);
}

void WindowContext::callOnWindow(const std::function<void()>& fn) {
    if (cancelled()) {
        return;
    }
    // Queuing from the window thread would make it wait for its own event loop.
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    // Not a blocking queued call: the window thread may be waiting for this worker to end (closing), and a
    // worker blocked on the window would never end. The worker polls the cancel flag while it waits instead.
    struct Call {
        QSemaphore done;
        std::atomic<bool> abandoned{false};
        std::function<void()> fn;
    };
    // Shared by both threads, as the worker may give up and return while the queued call still
    // refers to it.
    auto call = std::make_shared<Call>();
    call->fn = fn;
    QMetaObject::invokeMethod(
        this,
        [this, call] {
            if (!call->abandoned.load() && !cancelled()) {
                call->fn();
            }
            // Released even when fn was skipped, so that the waiting worker goes on.
            call->done.release();
        },
        Qt::QueuedConnection);
    // Wakes at once when the call is done, otherwise looks at the cancel flag every 50 ms.
    while (!call->done.tryAcquire(1, 50)) {
        if (cancelled()) {
            call->abandoned.store(true);
            return;
        }
    }
}

void WindowContext::logLine(const QString& text) {
    if (!cancelled()) {
        emit exchangeLogLine(text);
    }
}

void WindowContext::traceLine(const QString& text) {
    if (!cancelled()) {
        emit traceLogLine(text);
    }
}

void WindowContext::journalLogLine(const QString& text) {
    if (!cancelled()) {
        emit journalLogLineAdded(text);
    }
}

void WindowContext::setCounterText(const QString& text) {
    if (!cancelled()) {
        emit counterTextChanged(text);
    }
}

void WindowContext::reportConnection(ConnectionState state, const QString& title) {
    if (!cancelled()) {
        emit connectionChanged(state, title);
    }
}

void WindowContext::setPhase(OperationPhase phase) {
    if (!cancelled()) {
        emit phaseChanged(phase);
    }
}

void WindowContext::notify(const QString& caption, const QString& text) {
    callOnWindow([this, caption, text] { MessageBox::information(m_dialogParent, caption, text); });
}

void WindowContext::notifyError(const QString& caption, const QString& text) {
    callOnWindow([this, caption, text] { MessageBox::critical(m_dialogParent, caption, text); });
}

void WindowContext::sleepMs(int ms) {
    // A wait of the protocol, cut short when the program closes.
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_sleepMutex);
    // A wait can end early without a reason, so the loop goes back to the same deadline and the
    // total stays at ms.
    while (!cancelled() && !deadline.hasExpired()) {
        m_wake.wait(&m_sleepMutex, deadline);
    }
}
