/*
 * Starts the reading, writing and deleting of register articles from the tab's buttons and shows
 * how each ended. A click gathers its input in the window's thread and hands the runner a job and
 * an end handler. The job reaches the grid only through a WindowArticleSink, which queues each
 * change to the window.
 */
#include "ArticleRegisterCommands.h"

#include "ArticleTab.h"
#include "ArticleTableModel.h"
#include "MessageBox.h"
#include "OperationRunner.h"
#include "WindowContext.h"

#include "articles/ArticleSink.h"
#include "articles/DeleteArticles.h"
#include "articles/ReadArticles.h"
#include "articles/WriteArticles.h"
#include "link/LinkMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The article grid as seen from the worker thread: every change is queued to the window in order.
class WindowArticleSink : public ArticleSink {
public:
    WindowArticleSink(WindowContext& context, ArticleTab* tab) : m_context(context), m_tab(tab) {}

    void setColumnCount(int columns) override {
        post([columns](ArticleTab* t) { t->model()->setColumnCount(columns); });
    }
    void setRowCount(int rows) override {
        post([rows](ArticleTab* t) { t->model()->setRowCount(rows); });
    }
    void clearArticleRows() override {
        // Row 0 holds the titles and stays. The row count is read when the queued call runs, so it
        // includes size changes queued earlier; with 50 rows it clears 1 to 49.
        post([](ArticleTab* t) { t->model()->clearRows(1, t->model()->sheet().rowCount() - 1); });
    }
    void setRow(int row, const ArticleRow& cells) override {
        // The cells are copied into the queued function, because the worker goes on without
        // waiting for the window. A row past the end enlarges the sheet first: row 120 in a sheet
        // of 100 makes it 121 rows.
        post([row, cells](ArticleTab* t) {
            ArticleTableModel* m = t->model();
            if (row >= m->sheet().rowCount()) {
                m->setRowCount(row + 1);
            }
            m->setRow(row, cells);
        });
    }
    void fillCells(int row, const ArticleRow& filled) override {
        post([row, filled](ArticleTab* t) { t->model()->fillCells(row, filled); });
    }
    void markShortenedNames(const std::vector<ShortenedName>& names) override {
        post([names](ArticleTab* t) { t->model()->markShortenedNames(names); });
    }
    void setEditingMode(bool on) override {
        post([on](ArticleTab* t) { t->setEditingMode(on); });
    }
    void setUkzVisible(bool visible) override {
        post([visible](ArticleTab* t) { t->ukzButton()->setVisible(visible); });
    }

private:
    // The queued function captures the tab and not the sink. The sink lives only as long as the
    // job, while its last changes may still be waiting in the queue. The tab must therefore
    // outlast them.
    template <class Fn> void post(Fn fn) {
        m_context.postToWindow([tab = m_tab, fn = std::move(fn)] { fn(tab); });
    }

    WindowContext& m_context;
    ArticleTab* m_tab;
};

} // namespace

ArticleRegisterCommands::ArticleRegisterCommands(ArticleTab* tab, WindowContext* context, OperationRunner* runner,
                                                 std::function<QString()> activeZn)
    : QObject(tab), m_tab(tab), m_context(context), m_runner(runner), m_activeZn(std::move(activeZn)) {
    connect(tab->readButton(), &QPushButton::clicked, this, [this] { считатьClick(); });
    connect(tab->writeButton(), &QPushButton::clicked, this, [this] { ЗаписатьClick(); });
    connect(tab->deleteButton(), &QPushButton::clicked, this, [this] { Button3Click(); });
    // Stop goes straight to the runner, so one button serves all three operations.
    connect(tab->stopButton(), &QPushButton::clicked, runner, &OperationRunner::requestStop);
    connect(context, &WindowContext::counterTextChanged, tab->counterLabel(), &QLabel::setText);
}

void ArticleRegisterCommands::считатьClick() {
    // The limits are read here and passed as copies, since widgets may be used only in the
    // window's thread and the job runs outside it.
    const QString from = m_tab->fromEdit()->text();
    const QString to = m_tab->toEdit()->text();
    m_runner->start(
        QStringLiteral("Считать Коды"),
        [tab = m_tab, window = m_context, from, to](OperationContext& ctx) {
            WindowArticleSink sink(*window, tab);
            return ReadArticles::run(ctx, sink, from, to);
        },
        [this](const ArticleResult& r) { showEnd(r); });
}

void ArticleRegisterCommands::ЗаписатьClick() {
    const QString from = m_tab->fromEdit()->text();
    const QString to = m_tab->toEdit()->text();
    // The operation works on a copy; the cells it fills in with defaults come back through the sink.
    std::vector<ArticleRow> rows = m_tab->model()->snapshot(0, m_tab->model()->sheet().rowCount() - 1);
    // Taken in the same click as the rows. An edit made while the job runs is not among the rows
    // sent, and this number lets markWritten tell it from the earlier ones.
    const quint64 generation = m_tab->model()->changeGeneration();
    m_runner->start(
        QStringLiteral("Записать Коды"),
        [tab = m_tab, window = m_context, from, to, rows = std::move(rows)](OperationContext& ctx) mutable {
            WindowArticleSink sink(*window, tab);
            // The rows are moved out of the lambda, which is why it is mutable; it is good for one
            // call only.
            return WriteArticles::run(ctx, sink, std::move(rows), from, to);
        },
        [this, generation](const ArticleResult& r) {
            // Every article went out and was taken: the changes made before the click are in the register.
            const bool all = r.outcome == ArticleOutcome::Done && r.written == r.toWrite && r.rejected == 0 &&
                             r.refused == 0 && r.notWritten == 0 && r.outOfRange == 0 && r.rowsBelowEmptyCode == 0;
            // One article short is enough to keep all the marks: with 200 to write and 199
            // written, nothing is cleared, and the user can write again.
            if (all) {
                m_tab->model()->markWritten(generation);
            }
            showEnd(r);
        });
}

void ArticleRegisterCommands::Button3Click() {
    // The value appears only in the question; the job is not given it.
    const QString zn = m_activeZn ? m_activeZn() : QString();
    // No is the default answer, so pressing Enter by habit does not empty the register.
    if (!MessageBox::question(m_tab, LinkMessages::ravik(), QStringLiteral("Удалить все артикулы в РРО %1?").arg(zn),
                              MessageBox::Default::No)) {
        return;
    }
    m_runner->start(
        QStringLiteral("Удалить все Коды"),
        [tab = m_tab, window = m_context](OperationContext& ctx) {
            WindowArticleSink sink(*window, tab);
            return DeleteArticles::run(ctx, sink);
        },
        [this](const ArticleResult& r) { showEnd(r); });
}

void ArticleRegisterCommands::showEnd(const ArticleResult& result) {
    // An empty message means the operation has nothing to tell, whatever its outcome, and no box
    // is shown.
    if (result.message.isEmpty()) {
        return;
    }
    // No link or a code range that is no number is a failure to see to; the register's own answers are news.
    if (result.outcome == ArticleOutcome::NoLink || result.outcome == ArticleOutcome::BadRange) {
        MessageBox::critical(m_tab, ArticleOps::kCaption, result.message);
    } else {
        MessageBox::information(m_tab, ArticleOps::kCaption, result.message);
    }
}
