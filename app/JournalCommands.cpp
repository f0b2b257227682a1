#include "JournalCommands.h"

#include "Form2.h"
#include "JournalTab.h"
#include "OperationRunner.h"
#include "RegisterList.h"
#include "WindowContext.h"

#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"

#include <QPointer>
#include <QPushButton>

namespace {

// The read's reports, queued to the window in order.
class WindowJournalSink : public JournalReadSink {
public:
    WindowJournalSink(WindowContext& context, JournalTab* tab, Form2* data, std::shared_ptr<std::atomic_bool> ended)
        : m_context(context), m_tab(tab), m_data(data), m_ended(std::move(ended)) {}

    void setRefreshCaption(const QString& caption) override {
        post([caption](JournalTab* tab, Form2*) { tab->setRefreshCaption(caption); });
    }
    void progress(JournalStage stage, qint64 done, qint64 total) override {
        post([stage, done, total](JournalTab* tab, Form2*) {
            tab->showProgress(stage == JournalStage::ZReports ? QStringLiteral("Z-отчёт") : QStringLiteral("документ"),
                              done, total);
        });
    }
    void stored() override {
        post([](JournalTab*, Form2* data) { data->scheduleJournalRefresh(); });
    }
    // The views follow when the runner reports the end (one re-read, not two).
    void finished() override { m_ended->store(true); }

private:
    template <class Fn> void post(Fn fn) {
        m_context.postToWindow([tab = m_tab, data = m_data, fn = std::move(fn)] {
            if (tab && data) {
                fn(tab, data);
            }
        });
    }

    WindowContext& m_context;
    QPointer<JournalTab> m_tab;
    QPointer<Form2> m_data;
    std::shared_ptr<std::atomic_bool> m_ended;
};

} // namespace

JournalCommands::JournalCommands(JournalTab& tab, Form2& data, WindowContext& context, OperationRunner& runner,
                                 QObject* parent)
    : QObject(parent), m_tab(tab), m_data(data), m_context(context), m_runner(runner) {
    connect(tab.refreshButton(), &QPushButton::clicked, this, &JournalCommands::refresh);
    connect(tab.stopButton(), &QPushButton::clicked, &runner, &OperationRunner::requestStop);
    connect(&runner, &OperationRunner::finished, this, [this](const QString& name) {
        if (name == QStringLiteral("Обновить")) {
            m_tab.hideProgress();
            m_tab.setRefreshCaption(QStringLiteral("Обновить"));
            // Whatever ended the read, the views show what was stored; a read that came to its end shows the
            // newest Z report.
            if (m_readEnded->exchange(false)) {
                m_data.showNewestZReport();
            } else {
                m_data.refreshJournal();
            }
        }
    });
}

bool JournalCommands::refresh() {
    Database* db = m_data.database();
    if (!db || !m_data.registers()->hasActive()) {
        return false;
    }
    const ReadJournal::Request request{m_data.registers()->activeRegister().zn, m_tab.startNumber()};
    WindowContext* context = &m_context;
    JournalTab* tab = &m_tab;
    Form2* data = &m_data;
    m_readEnded->store(false);
    return m_runner.start(QStringLiteral("Обновить"),
                          [context, tab, data, db, request, ended = m_readEnded](OperationContext& ctx) {
                              WindowJournalSink sink(*context, tab, data, ended);
                              ReadJournal::run(ctx, *db, sink, request);
                          });
}
