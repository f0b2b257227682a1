/*
 * Carries one operation at a time to a worker thread and its result back to the window thread.
 * launch() queues the operation on m_worker, and the closure it returns is queued back to
 * onFinished(). State, name and stop token are changed on the window thread, so they need no lock.
 */
#include "OperationRunner.h"

#include "WindowContext.h"

#include "link/RegisterContext.h"

#include <QEventLoop>
#include <QThread>

OperationRunner::OperationRunner(WindowContext& context, QObject* parent) : QObject(parent), m_context(context) {
    qRegisterMetaType<RunState>();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("RegisterOperations"));
    // Created without a parent, because an object with a parent can't be moved to another thread.
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(&m_context, &WindowContext::phaseChanged, this, [this](OperationPhase phase) {
        if (m_state == RunState::Idle) {
            return; // a late report of an operation that has ended
        }
        switch (phase) {
        case OperationPhase::Connecting:
            setState(RunState::Connecting);
            break;
        case OperationPhase::Reading:
            setState(RunState::Reading);
            break;
        case OperationPhase::Writing:
            setState(RunState::Writing);
            break;
        case OperationPhase::Closing:
            setState(RunState::Closing);
            break;
        }
    });
    m_thread->start();
}

OperationRunner::~OperationRunner() {
    shutDown();
}

void OperationRunner::shutDown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // Must come before the wait: quit() only ends the event loop, and the loop isn't reached again
    // until the running operation returns.
    m_context.cancel();
    m_thread->quit();
    // The operation ends at its next wait or exchange; nothing it asks of the window blocks once cancelled.
    m_thread->wait();
}

bool OperationRunner::launch(const QString& name, Erased operation) {
    if (isBusy() || m_shutDown) {
        return false;
    }
    m_name = name;
    // A fresh token for each operation, so that an earlier stop request doesn't end this one at
    // once.
    m_stop = CancelToken();
    // Set before the work is queued, so a second launch() is refused even if the worker hasn't
    // begun.
    setState(RunState::Connecting);
    // The register is the one active now; a register picked while the operation runs is the next one's.
    const LinkSettings settings = m_context.linkSettings();
    QMetaObject::invokeMethod(
        m_worker,
        [this, settings, stop = m_stop, op = std::move(operation)]() mutable {
            RegisterContext ctx(m_context, settings, stop);
            std::function<void()> done = op(ctx);
            QMetaObject::invokeMethod(
                this, [this, done = std::move(done)] { onFinished(done); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void OperationRunner::requestStop() {
    m_stop.cancel();
}

void OperationRunner::setState(RunState state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    emit stateChanged(state);
}

void OperationRunner::onFinished(const std::function<void()>& done) {
    // Idle comes before done(), so the result handler may start the next operation itself.
    setState(RunState::Idle);
    m_name.clear();
    if (!m_shutDown) {
        done();
    }
    emit finished();
}

void OperationRunner::waitIdle() {
    if (!isBusy()) {
        return;
    }
    // A nested event loop rather than a plain wait: the result arrives as a queued call on this
    // same thread and would otherwise never be delivered.
    QEventLoop loop;
    connect(this, &OperationRunner::finished, &loop, &QEventLoop::quit);
    loop.exec();
}
