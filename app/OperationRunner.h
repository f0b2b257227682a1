#pragma once

#include <QObject>
#include <QString>

#include <functional>

class OperationContext;
class QThread;

// Runs register operations one at a time on one worker thread, so the window stays responsive.
// The operation talks to the window only through its context (queued or blocking calls).
class OperationRunner : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<void(OperationContext&)>;

    OperationRunner(OperationContext& context, QObject* parent = nullptr);
    ~OperationRunner() override;

    // False when another operation is still running (nothing is started then).
    bool start(const QString& name, Operation operation);
    bool isBusy() const { return m_busy; }
    // "Стоп": the running loop ends at its next check.
    void requestStop();
    // Blocks the window thread until the running operation ended (tests and shutdown).
    void waitIdle();

signals:
    void busyChanged(bool busy);
    void finished(const QString& name);

private:
    void onFinished(const QString& name);

    OperationContext& m_context;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    bool m_busy = false;
};
