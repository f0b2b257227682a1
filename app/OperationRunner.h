#pragma once

#include "common/CancelToken.h"
#include "link/OperationContext.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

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

// Runs the window's register operations one at a time on one worker thread, so the window stays responsive.
// Each operation gets a context of its own: the register that was active when it started (its link settings and
// a link state of its own) and its own "Стоп"; it talks to the window only through that context and hands its
// result back as a value, which `onDone` receives on the window thread. Closing the runner cancels a running
// operation and joins the worker without serving the window meanwhile; `onDone` is then not called.
class OperationRunner : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<void(OperationContext&)>;

    explicit OperationRunner(WindowContext& context, QObject* parent = nullptr);
    ~OperationRunner() override; // shutDown()

    // False when another operation is still running (nothing is started then). A "Стоп" pressed at any moment
    // of the operation counts. `operation` returns its result; `onDone(result)` runs on the window thread once
    // the runner is idle again.
    template <class Fn, class Done> bool start(const QString& name, Fn operation, Done onDone) {
        using R = std::invoke_result_t<Fn&, OperationContext&>;
        return launch(name,
                      [op = std::move(operation),
                       done = std::move(onDone)](OperationContext& ctx) mutable -> std::function<void()> {
                          auto result = std::make_shared<R>(op(ctx));
                          return [done = std::move(done), result]() mutable { done(*result); };
                      });
    }
    // An operation that says everything it has to say through its context.
    bool start(const QString& name, Operation operation) {
        return start(
            name,
            [op = std::move(operation)](OperationContext& ctx) {
                op(ctx);
                return true;
            },
            [](bool) {});
    }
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
    void finished();

private:
    using Erased = std::function<std::function<void()>(OperationContext&)>;
    bool launch(const QString& name, Erased operation);
    void setState(RunState state);
    void onFinished(const std::function<void()>& done);

    WindowContext& m_context;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    RunState m_state = RunState::Idle;
    QString m_name;
    CancelToken m_stop;
    bool m_shutDown = false;
};
