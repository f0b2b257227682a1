/*
 * Connects the journal tab's read buttons to the reads. A single read runs as an operation on the
 * runner and reports through a sink that posts each report to the window, while the result comes
 * back to finish(), which restores the tab and moves the views. The read of all registers lives in
 * its own window, created on first use and kept for as long as the same database stays open. Both
 * ways end with the views refreshed from what was stored.
 */
#include "JournalCommands.h"

#include "Form2.h"
#include "JournalTab.h"
#include "MessageBox.h"
#include "OperationRunner.h"
#include "ReadAllWindow.h"
#include "RegisterList.h"
#include "WindowContext.h"

#include "common/ProgressClock.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>

namespace {

// The read's reports, queued to the window in order.
class WindowJournalSink : public JournalReadSink {
public:
    WindowJournalSink(WindowContext& context, JournalTab* tab, Form2* data)
        : m_context(context), m_tab(tab), m_data(data) {}

    void setRefreshCaption(const QString& caption) override {
        post([caption](JournalTab* tab, Form2*) { tab->setRefreshCaption(caption); });
    }
    void progress(JournalStage stage, qint64 done, qint64 total) override {
        // The clock steps here, at the moment of the report, and only its text travels with the
        // closure; stepping it inside the closure would measure when the window got round to it.
        const QString left = m_clock.step(int(stage), done, total);
        post([stage, done, total, left](JournalTab* tab, Form2*) {
            tab->showProgress(stage == JournalStage::ZReports ? QStringLiteral("Z-отчёт") : QStringLiteral("документ"),
                              done, total, left);
        });
    }
    void stored() override {
        post([](JournalTab*, Form2* data) { data->scheduleJournalRefresh(); });
    }

private:
    template <class Fn> void post(Fn fn) {
        // The closure owns copies of both guarded pointers and tests them when it runs, not when
        // it is posted. A report still queued after the tab or the form is destroyed is therefore
        // dropped, and fn can use its raw pointers unchecked.
        m_context.postToWindow([tab = m_tab, data = m_data, fn = std::move(fn)] {
            if (tab && data) {
                fn(tab, data);
            }
        });
    }

    WindowContext& m_context;
    QPointer<JournalTab> m_tab;
    QPointer<Form2> m_data;
    ProgressClock m_clock;
};

} // namespace

JournalCommands::JournalCommands(JournalTab& tab, Form2& data, WindowContext& context, OperationRunner& runner,
                                 QString workingFolder, QObject* parent)
    : QObject(parent), m_tab(tab), m_data(data), m_context(context), m_runner(runner),
      m_workingFolder(std::move(workingFolder)) {
    connect(tab.refreshButton(), &QPushButton::clicked, this, &JournalCommands::refresh);
    connect(tab.stopButton(), &QPushButton::clicked, &runner, &OperationRunner::requestStop);
    connect(tab.refreshAllButton(), &QPushButton::clicked, this, &JournalCommands::refreshAll);
}

ReadAllWindow* JournalCommands::refreshAll() {
    Database* db = m_data.database();
    if (!db) {
        return nullptr;
    }
    // An existing window is reused only if it reads the very database now open, since it holds a
    // reference to it.
    if (!m_readAll || &m_readAll->database() != db) {
        delete m_readAll; // a database opened since (a restore): the old list ends with it
        m_readAll = new ReadAllWindow(*db, QDir(m_workingFolder).filePath(QStringLiteral("logs")), &m_tab);
        connect(m_readAll, &ReadAllWindow::stored, this, [this](const QString& zn) {
            // The window reads many registers, but the views show only the active one, so other
            // registers' stored data causes no refresh. hasActive() has to come before
            // activeRegister().
            if (m_data.registers()->hasActive() && m_data.registers()->activeRegister().zn == zn) {
                m_data.scheduleJournalRefresh();
            }
        });
        connect(m_readAll, &ReadAllWindow::finished, this, [this] { m_data.showNewestZReport(); });
    }
    m_readAll->show();
    m_readAll->raise();
    // A click during a running read only brings the window forward and does not start a second
    // one.
    if (!m_readAll->isRunning()) {
        m_readAll->start(m_context.fastExchange());
    }
    return m_readAll;
}

bool JournalCommands::refresh() {
    Database* db = m_data.database();
    if (!db || !m_data.registers()->hasActive()) {
        return false;
    }
    // Register and start number are copied at the click, so changing the selector or the edit
    // field during the read does not redirect it.
    const ReadJournal::Request request{m_data.registers()->activeRegister().zn, m_tab.startNumber()};
    WindowContext* context = &m_context;
    JournalTab* tab = &m_tab;
    Form2* data = &m_data;
    return m_runner.start(
        QStringLiteral("Обновить"),
        [context, tab, data, db, request](OperationContext& ctx) {
            WindowJournalSink sink(*context, tab, data);
            return ReadJournal::run(ctx, *db, sink, request);
        },
        [this](const ReadJournal::Result& result) { finish(result); });
}

void JournalCommands::shutDown() {
    // Deleting a null pointer does nothing, and QPointer becomes null after the delete, so calling
    // this without a window or twice is harmless.
    delete m_readAll; // its destructor ends the reads and waits for them
}

void JournalCommands::finish(const ReadJournal::Result& result) {
    // The tab is restored first, for every outcome, so the progress and the numbered caption are
    // gone before a message appears.
    m_tab.hideProgress();
    m_tab.setRefreshCaption(QStringLiteral("Обновить"));
    // Whatever ended the read, the views show what was stored; a read that came to its end shows the newest
    // Z report.
    if (result.outcome == ReadJournal::Outcome::Done) {
        m_data.showNewestZReport();
    } else {
        m_data.refreshJournal();
    }
    if (result.message.isEmpty()) {
        return;
    }
    // A read that failed is a failure to see to; one stopped or done is news.
    if (result.failed() && result.outcome != ReadJournal::Outcome::Stopped) {
        MessageBox::critical(&m_tab, result.caption, result.message);
    } else {
        MessageBox::information(&m_tab, result.caption, result.message);
    }
}
