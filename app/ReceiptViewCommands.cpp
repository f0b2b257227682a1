/*
 * Shows the selected receipt's printed text in the viewer window. The view action calls view(),
 * which collects the request on the window thread and hands a job to the operation runner. That
 * job feeds a ViewerSink, and the sink posts each caption and line back to the window.
 */
#include "ReceiptViewCommands.h"

#include "Form2.h"
#include "Form4.h"
#include "JournalCascade.h"
#include "JournalTab.h"
#include "OperationRunner.h"
#include "RegisterList.h"
#include "WindowContext.h"

#include "journal/ReceiptTextSink.h"
#include "journal/ViewReceiptText.h"

#include <QAction>

namespace {

// The text's lines, queued to the viewer in order.
class ViewerSink : public ReceiptTextSink {
public:
    ViewerSink(WindowContext& context, Form4* viewer) : m_context(context), m_viewer(viewer) {}

    void begin(const QString& caption) override {
        // The posted function captures copies, not the sink, which lives on the job's stack and
        // may be gone by the time this runs. The viewer is tested inside, at the moment of use.
        m_context.postToWindow([viewer = m_viewer, caption] {
            if (viewer) {
                viewer->showReceipt(caption);
            }
        });
    }
    void line(const QString& text) override {
        m_context.postToWindow([viewer = m_viewer, text] {
            if (viewer) {
                viewer->appendLine(text);
            }
        });
    }

private:
    WindowContext& m_context;
    QPointer<Form4> m_viewer;
};

} // namespace

ReceiptViewCommands::ReceiptViewCommands(JournalTab& tab, Form2& data, Form4& viewer, WindowContext& context,
                                         OperationRunner& runner, QObject* parent)
    : QObject(parent), m_tab(tab), m_data(data), m_viewer(&viewer), m_context(context), m_runner(runner) {
    connect(tab.viewAction(), &QAction::triggered, this, &ReceiptViewCommands::view);
}

bool ReceiptViewCommands::view() {
    const auto receipt = m_data.journal()->currentReceipt();
    if (!receipt || !m_data.registers()->hasActive() || !m_viewer) {
        return false;
    }
    // The selection is read here and copied into the job, so a later click in the grid does not
    // change the running request.
    const ViewReceiptText::Request request{m_tab.selectedReceiptCell(), QString::number(receipt->diChek)};
    WindowContext* context = &m_context;
    Form4* viewer = m_viewer;
    // True means only that the job has started; the text arrives later.
    return m_runner.start(QStringLiteral("Просмотр"), [context, viewer, request](OperationContext& ctx) {
        ViewerSink sink(*context, viewer);
        ViewReceiptText::run(ctx, sink, request);
    });
}
