/*
 * Reads the journals of several registers in the background and shows each one's progress as a
 * table row. start() fills the rows and launches a thread; the observer turns its reports into
 * queued calls that update cells on the window thread; onAllDone() then joins the thread and
 * announces the result. A non-null m_thread means a round is under way and blocks another start.
 * The target's index is also its row number, so rows must keep their order during a round.
 */
#include "ReadAllWindow.h"

#include "GridColumns.h"

#include "common/DailyLog.h"
#include "db/Database.h"
#include "journal/ReadStatus.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {

QString stateText(ReadAllJournals::State state) {
    switch (state) {
    case ReadAllJournals::State::Waiting:
        return QStringLiteral("ждёт");
    case ReadAllJournals::State::Reading:
        return QStringLiteral("читается");
    case ReadAllJournals::State::Done:
        return QStringLiteral("прочитан");
    case ReadAllJournals::State::Failed:
        return QStringLiteral("ошибка");
    case ReadAllJournals::State::Busy:
        return QStringLiteral("занят");
    case ReadAllJournals::State::Stopped:
        return QStringLiteral("остановлен");
    }
    return {};
}

QString duration(qint64 ms) {
    // Rounds to the nearest second: 59500 ms gives "1:00" and 65400 ms gives "1:05". Minutes
    // aren't carried into hours, so an hour is "60:00".
    const qint64 s = (ms + 500) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The reads' reports, queued to the window thread in order.
class ReadAllWindow::Observer : public ReadAllJournals::Observer {
public:
    explicit Observer(ReadAllWindow* window) : m_window(window) {}

    void started(int index) override {
        post([index](ReadAllWindow* w) { w->setCell(index, ColState, stateText(ReadAllJournals::State::Reading)); });
    }
    void progress(int index, JournalStage stage, qint64 done, qint64 total) override {
        // Z-report progress has its own column; any other stage is shown as documents.
        const Column column = stage == JournalStage::ZReports ? ColZ : ColDocument;
        post([index, column, done, total](ReadAllWindow* w) {
            w->setCell(index, column, QStringLiteral("%1 из %2").arg(done).arg(total));
        });
    }
    void stored(int index) override {
        // The number is looked up on the window thread. m_targets is replaced only in start(),
        // which is refused while a round is running.
        post([index](ReadAllWindow* w) { emit w->stored(w->m_targets[index].zn); });
    }
    void finished(int index, const ReadAllJournals::Report& report) override {
        post([index, report](ReadAllWindow* w) { w->onFinished(index, report); });
    }

private:
    template <class Fn> void post(Fn fn) {
        // Widgets may be touched only on the window thread, so each report goes through its event
        // queue. The arguments are captured by value because the callback has returned by the time
        // they are used.
        QMetaObject::invokeMethod(
            m_window,
            [w = QPointer<ReadAllWindow>(m_window), fn = std::move(fn)] {
                if (w) {
                    fn(w.data());
                }
            },
            Qt::QueuedConnection);
    }

    ReadAllWindow* m_window;
};

ReadAllWindow::ReadAllWindow(Database& db, QString logFolder, QWidget* parent)
    : QDialog(parent), m_db(db), m_logFolder(std::move(logFolder)),
      m_model(new QStandardItemModel(0, ColumnCount, this)) {
    setObjectName(QStringLiteral("ReadAllWindow"));
    setWindowTitle(QStringLiteral("Обновить все"));
    // The labels follow the order of the Column values; a new column has to be added in both
    // places.
    m_model->setHorizontalHeaderLabels({QStringLiteral("РРО"), QStringLiteral("Состояние"), QStringLiteral("Z-отчёт"),
                                        QStringLiteral("Документ"), QStringLiteral("Результат"),
                                        QStringLiteral("Время"), QStringLiteral("Последнее чтение"),
                                        QStringLiteral("Последний Z"), QStringLiteral("Внимание")});
    auto* layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("ReadAllCaption"));
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("ReadAllList"));
    m_view->setModel(m_model);
    GridColumns::styleReadOnly(m_view);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_stop = new QPushButton(QStringLiteral("Стоп"), this);
    m_stop->setObjectName(QStringLiteral("ReadAllStop"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &ReadAllWindow::stop);
    buttons->addWidget(m_stop);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    // Closing only hides the window, so a running round goes on and its rows keep updating.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(1180, 380);
}

ReadAllWindow::~ReadAllWindow() {
    if (m_thread) {
        // Uses abort, not the stop of the button. The thread works with this window, its observer
        // and the database, so it must have ended before the members are destroyed.
        m_options.abort.cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void ReadAllWindow::setCell(int row, Column column, const QString& text) {
    if (row >= 0 && row < m_model->rowCount()) {
        // Puts in a new item each time, which drops the old one's tooltip and colour. Callers
        // therefore set those after setCell().
        m_model->setItem(row, column, new QStandardItem(text));
    }
}

void ReadAllWindow::showStatus(int row) {
    // The number comes from the row itself, so start() must have put it there before this is
    // called.
    const auto status = ReadStatus::load(m_db, m_model->item(row, ColZn)->text(), QDateTime::currentDateTime());
    if (!status) {
        // A failed load is shown in the row and doesn't stop the others; the last-read and
        // newest-Z cells keep what they had.
        setCell(row, ColAttention, status.error());
        return;
    }
    setCell(row, ColLastRead, ReadStatus::lastReadText(*status));
    setCell(row, ColNewestZ, ReadStatus::newestZText(*status));
    setCell(row, ColAttention, status->attention.join(QStringLiteral("; ")));
    m_model->item(row, ColAttention)->setToolTip(status->attention.join(u'\n'));
    if (!status->attention.isEmpty()) {
        m_model->item(row, ColAttention)->setForeground(QColor(0xB0, 0x20, 0x20));
    }
}

// Returns true only when a thread was started. A round already running, a failed query or an empty
// register list gives false, the last two with the reason in the caption.
bool ReadAllWindow::start(bool fast) {
    if (m_thread) {
        return false;
    }
    const auto targets = ReadAllJournals::targetsOf(m_db, {}, fast);
    if (!targets) {
        m_caption->setText(QStringLiteral("Ошибка Базы данных: ") + targets.error());
        return false;
    }
    m_targets = *targets;
    m_model->removeRows(0, m_model->rowCount());
    for (int i = 0; i < m_targets.size(); ++i) {
        // Creates the row with the number in its first column; the other cells can only be set
        // once the row exists, since setCell() ignores unknown rows.
        m_model->appendRow(new QStandardItem(m_targets[i].zn));
        setCell(i, ColState, stateText(ReadAllJournals::State::Waiting));
        showStatus(i);
    }
    m_view->resizeColumnsToContents();
    if (m_targets.isEmpty()) {
        m_caption->setText(QStringLiteral("В таблице РРО нет ни одного РРО"));
        return false;
    }
    m_caption->setText(
        QStringLiteral("Читаются КЛЭФ %1 РРО; окно программы остаётся доступным.").arg(m_targets.size()));
    m_log = std::make_unique<DailyLog>(m_logFolder);
    m_log->write(QStringLiteral("Обновить все: РРО %1%2")
                     .arg(m_targets.size())
                     .arg(fast ? QStringLiteral(", быстрый обмен") : QString()));
    // New options for each round, so a stop from the previous round isn't carried over.
    m_options = ReadAllJournals::Options();
    // Must exist before the thread starts, as the thread dereferences it. Replacing it is possible
    // here because no earlier thread is left.
    m_observer = std::make_unique<Observer>(this);
    m_stop->setEnabled(true);
    Database* db = &m_db;
    // The thread gets its own copies of targets and options. Cancelling through m_options from the
    // window thread relies on copies of a token sharing one state.
    m_thread = QThread::create([this, db, targets = m_targets, options = m_options] {
        const QVector<ReadAllJournals::Report> reports = ReadAllJournals::run(*db, targets, options, *m_observer);
        // Queued after run() has returned, so it lands behind the row reports already waiting in
        // the window's queue.
        QMetaObject::invokeMethod(
            this, [this, reports] { onAllDone(reports); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("ReadAllJournals"));
    m_thread->start();
    return true;
}

void ReadAllWindow::stop() {
    // Only asks for the stop and doesn't wait. Rows go on reporting, and the round ends through
    // onAllDone() as usual.
    m_options.stop.cancel();
    m_stop->setEnabled(false);
    m_caption->setText(QStringLiteral("Остановка: каждый РРО дочитывает документ, который читается сейчас…"));
}

void ReadAllWindow::onFinished(int row, const ReadAllJournals::Report& report) {
    setCell(row, ColState, stateText(report.state));
    setCell(row, ColResult, report.resultText());
    m_model->item(row, ColResult)->setToolTip(report.resultText());
    setCell(row, ColTime, duration(report.elapsedMs));
    if (m_log) {
        // Tabs become spaces in the log line.
        m_log->write(report.summaryLine().replace(u'\t', u' '));
    }
    // Loaded again because the read may have changed the last-read time, the newest Z and the
    // warnings.
    showStatus(row);
    for (Column c : {ColState, ColZ, ColDocument, ColResult}) {
        m_view->resizeColumnToContents(c);
    }
}

void ReadAllWindow::onAllDone(const QVector<ReadAllJournals::Report>& reports) {
    // The thread has already posted its result, so this wait is short. It is still needed, because
    // a QThread must not be deleted while running.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_stop->setEnabled(false);
    // Only registers read to the end count: with three done, one failed and one busy the caption
    // says 3 of 5.
    const auto done = std::count_if(reports.begin(), reports.end(),
                                    [](const auto& r) { return r.state == ReadAllJournals::State::Done; });
    const QString text = QStringLiteral("Прочитано до конца %1 из %2 РРО").arg(done).arg(reports.size());
    m_caption->setText(text);
    if (m_log) {
        m_log->write(QStringLiteral("Обновить все: ") + text);
    }
    // Emitted last, with m_thread already null, so a receiver may call start() again at once.
    emit finished(reports);
}
