#include "OperationRunner.h"

#include "link/OperationContext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

OperationRunner::OperationRunner(OperationContext& context, QObject* parent) : QObject(parent), m_context(context) {
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("RegisterOperations"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

OperationRunner::~OperationRunner() {
    requestStop();
    m_thread->quit();
    // A running operation may be waiting for the window (a message box); let those calls through meanwhile.
    while (!m_thread->wait(20)) {
        QCoreApplication::processEvents();
    }
}

bool OperationRunner::start(const QString& name, Operation operation) {
    if (m_busy) {
        return false;
    }
    m_busy = true;
    emit busyChanged(true);
    QMetaObject::invokeMethod(
        m_worker,
        [this, name, op = std::move(operation)] {
            op(m_context);
            QMetaObject::invokeMethod(
                this, [this, name] { onFinished(name); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void OperationRunner::requestStop() {
    m_context.linkState().requestStop();
}

void OperationRunner::onFinished(const QString& name) {
    m_busy = false;
    emit busyChanged(false);
    emit finished(name);
}

void OperationRunner::waitIdle() {
    while (m_busy) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}
