#pragma once

#include "link/OperationContext.h"

#include <QObject>
#include <QString>

#include <functional>

class QThread;
class WindowContext;

// Where the runner stands; the window enables its commands from this alone.
enum class RunState {
    Idle,
    Connecting,
    Reading,
    Writing,
    Closing,
};

// Runs register operations one at a time on one worker thread, so the window stays responsive.
// The operation talks to the window only through its context. Closing the runner cancels a running operation
// (which operations cannot undo, unlike "Стоп") and joins the worker without serving the window meanwhile.
class OperationRunner : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<void(OperationContext&)>;

    explicit OperationRunner(WindowContext& context, QObject* parent = nullptr);
    ~OperationRunner() override; // shutDown()

    // False when another operation is still running (nothing is started then). StopRequested is set to "P" here,
    // so a "Стоп" pressed at any moment of the operation counts.
    bool start(const QString& name, Operation operation);
    bool isBusy() const { return m_state != RunState::Idle; }
    RunState state() const { return m_state; }
    QString runningName() const { return m_name; }
    // "Стоп": StopRequested becomes "F"; nothing else.
    void requestStop();
    // Cancels the running operation and ends the worker thread; the runner starts nothing afterwards.
    void shutDown();
    // Blocks the window thread until the running operation ended (tests).
    void waitIdle();

signals:
    void stateChanged(RunState state);
    void finished(const QString& name);

private:
    void setState(RunState state);
    void onFinished(const QString& name);

    WindowContext& m_context;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    RunState m_state = RunState::Idle;
    QString m_name;
    bool m_shutDown = false;
};
