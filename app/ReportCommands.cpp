#include "ReportCommands.h"

#include "Form2.h"
#include "Form3.h"
#include "MainMenu.h"
#include "SalesRows.h"

#include "reports/ReportJob.h"
#include "reports/ReportTemplates.h"
#include "reports/TemplateReader.h"

#include <QAction>
#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent>

ReportCommands::ReportCommands(MainMenu& menu, Form2& data, Form3& window, QString workingFolder, QObject* parent)
    : QObject(parent), m_menu(menu), m_data(data), m_window(window), m_workingFolder(std::move(workingFolder)) {
    m_window.setExportFolder(m_workingFolder);
    connect(m_menu.reportByFilter, &QAction::triggered, this, &ReportCommands::N23Click);
    connect(m_menu.reportByGoods, &QAction::triggered, this, &ReportCommands::N24Click);
    connect(m_menu.reportByGoodsShort, &QAction::triggered, this, &ReportCommands::N25Click);
    connect(m_menu.reportByGoodsDate, &QAction::triggered, this, &ReportCommands::N26Click);
    connect(m_menu.reportByReceipts, &QAction::triggered, this, &ReportCommands::N32Click);
    connect(m_menu.reportOrder49, &QAction::triggered, this, &ReportCommands::G2Click);
    // A report asked for while the sales rows are still being read starts once they are all there.
    connect(m_data.sales(), &SalesRows::loadingChanged, this, [this](bool loading) {
        if (!loading && m_request) {
            begin();
        }
    });
    connect(&m_window, &Form3::closed, this, [this] {
        if (isPreparing()) {
            cancel();
            m_window.stopPreparing();
        }
    });
    updateCommands();
}

ReportCommands::~ReportCommands() {
    m_cancel.cancel();
}

void ReportCommands::N23Click() {
    salesReport(QStringLiteral("Rep1.fr3"));
}

void ReportCommands::N24Click() {
    salesReport(QStringLiteral("RepGr.fr3"));
}

void ReportCommands::N25Click() {
    salesReport(QStringLiteral("RepGrSk.fr3"));
}

void ReportCommands::N26Click() {
    salesReport(QStringLiteral("RepGrDt.fr3"));
}

void ReportCommands::N32Click() {
    salesReport(QStringLiteral("RepChek.fr3"));
}

void ReportCommands::G2Click() {
    // It shares the report window with a sales report being prepared: it waits (disabled) until that one is shown.
    if (isPreparing() || m_window.isWriting()) {
        return;
    }
    request(QStringLiteral("RepNak.fr3"));
}

void ReportCommands::auditAct(const ReportDataset& findings) {
    if (isPreparing() || m_window.isWriting()) {
        return;
    }
    request(QStringLiteral("RepAudit.fr3"), findings);
}

void ReportCommands::salesReport(const QString& fileName) {
    if (m_window.isWriting()) {
        return; // the window prints or saves the shown report; the menu waits for it
    }
    SalesRows* sales = m_data.sales();
    if (sales->autoSort()) {
        // The sales grid shows the order the report prints.
        sales->sortBy(*ReportTemplates::autoSortField(fileName));
    }
    request(fileName);
}

void ReportCommands::request(const QString& fileName, std::optional<ReportDataset> data) {
    cancel();
    const bool ownData = data.has_value();
    m_request = Request{fileName, std::move(data)};
    m_window.showPreparing();
    updateCommands();
    if (ownData || !m_data.sales()->isLoading()) {
        begin();
    }
}

void ReportCommands::cancel() {
    m_cancel.cancel();
    m_cancel = CancelToken();
    ++m_generation;
    m_request.reset();
    m_running = false;
    updateCommands();
}

void ReportCommands::begin() {
    const Request request = *m_request;
    m_request.reset();
    SalesRows* sales = m_data.sales();
    if (!request.data && !sales->lastError().isEmpty()) {
        // The view shows no lines because they could not be read: an empty report would pass for no sales.
        m_window.showFailure(sales->lastError());
        updateCommands();
        return;
    }
    // On the window thread: the template and a copy of the rows, so that nothing the task reads changes under it.
    const QString path = QDir(ReportTemplates::folder(m_workingFolder)).filePath(request.fileName);
    auto layout = TemplateReader::readFile(path);
    auto job = !layout ? OpResult<ReportJob>(layout.status())
               : request.data
                   ? OpResult<ReportJob>(ReportJob{std::move(*layout), {}, std::nullopt, request.data})
                   : ReportJob::make(std::move(*layout), sales->rowSet(), m_data.database(), sales->registerZn());
    if (!job) {
        m_window.showFailure(job.error());
        updateCommands();
        return;
    }

    m_running = true;
    const quint64 generation = ++m_generation;
    PrepareOptions options;
    options.cancel = m_cancel;
    auto* watcher = new QFutureWatcher<OpResult<PreparedReport>>(this);
    connect(watcher, &QFutureWatcher<OpResult<PreparedReport>>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation) {
            return; // a newer command took over; this report is not shown
        }
        m_running = false;
        const OpResult<PreparedReport> result = watcher->result();
        if (result) {
            m_window.showReport(*result);
        } else if (!result.isCancelled()) {
            m_window.showFailure(result.error());
        }
        updateCommands();
    });
    watcher->setFuture(QtConcurrent::run([job = std::move(*job), options] { return job.prepare(options); }));
    updateCommands();
}

void ReportCommands::updateCommands() {
    for (QAction* a : {m_menu.reportByFilter, m_menu.reportByGoods, m_menu.reportByGoodsShort, m_menu.reportByGoodsDate,
                       m_menu.reportByReceipts}) {
        a->setEnabled(true);
    }
    m_menu.reportOrder49->setEnabled(!isPreparing());
}
