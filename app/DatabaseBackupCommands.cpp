/*
 * Runs the start-up backup and the restore of the database on pool threads while the window's
 * event loop goes on. The backup is prepared on the calling thread, written in the background and
 * reported once through a future watcher. A restore passes through a fixed chain: no server
 * database, no running operation, archive chosen, start-up backup finished, archive checked,
 * user's consent, connections closed, files replaced, program restarted. Up to the consent each
 * step can return with the database unchanged; once the connections are closed, the chain ends in
 * a restart whether the replacement worked or not.
 */
#include "DatabaseBackupCommands.h"

#include "FileDialog.h"
#include "Form1.h"
#include "Form2.h"
#include "MessageBox.h"
#include "OperationRunner.h"
#include "WindowContext.h"

#include "db/Database.h"
#include "db/RestoreDatabase.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

DatabaseBackupCommands::DatabaseBackupCommands(Form1* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("DatabaseBackupCommands"));
    // Connected before the quit that waitForBackup() adds to the same signal, and slots run in the
    // order they were connected, so the result is already reported when that wait ends.
    connect(&m_watcher, &QFutureWatcher<BackupDatabase::Result>::finished, this, [this] {
        m_writing = false;
        reportBackup(m_watcher.result());
    });
}

DatabaseBackupCommands::~DatabaseBackupCommands() {
    // An archive cut short would be no backup: the program ends once it is complete.
    m_watcher.waitForFinished();
}

void DatabaseBackupCommands::backupAtStart(const QDateTime& start) {
    m_backup = std::make_unique<BackupDatabase>(m_window->workingFolder(), start);
    const BackupDatabase::Result r = m_backup->prepare();
    if (r.outcome != BackupDatabase::Outcome::Pending) {
        reportBackup(r);
        return;
    }
    // The task works on a plain pointer: m_backup keeps the object alive, and the destructor waits
    // for the task before the members go.
    BackupDatabase* backup = m_backup.get();
    m_writing = true;
    m_watcher.setFuture(QtConcurrent::run([backup] { return backup->write(); }));
}

void DatabaseBackupCommands::reportBackup(const BackupDatabase::Result& result) {
    // Stored before a message box can open, since the box runs its own event loop and lastBackup()
    // may be read meanwhile.
    m_lastBackup = result;
    if (result.outcome == BackupDatabase::Outcome::Failed) {
        qWarning("%s", qPrintable(result.message));
        MessageBox::critical(m_window, QStringLiteral("Ошибка"), result.message);
    } else if (result.outcome == BackupDatabase::Outcome::Written) {
        qInfo("Резервная копия базы данных: %s", qPrintable(QDir::toNativeSeparators(result.archivePath)));
    } else {
        qInfo("%s", qPrintable(result.message));
    }
}

void DatabaseBackupCommands::waitForBackup() {
    // The flag is tested rather than the future: the future can be done while its finished signal
    // is still queued, and the flag falls only when that signal is handled.
    if (m_writing) {
        QEventLoop loop;
        connect(&m_watcher, &QFutureWatcher<BackupDatabase::Result>::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void DatabaseBackupCommands::setDataForm(Form2* data) {
    m_data = data;
    connect(m_window, &Form1::restoreDbRequested, this, &DatabaseBackupCommands::restoreDb, Qt::UniqueConnection);
}

void DatabaseBackupCommands::restoreDb() {
    // The window keeps working while an archive is checked; the command does not start twice.
    if (m_restoring) {
        return;
    }
    // Clears the flag on every return below, so the command can be used again after a refusal or a
    // cancel.
    const QScopedValueRollback<bool> busy(m_restoring, true);
    const QString caption = QStringLiteral("Ravik");
    const QString folder = m_window->workingFolder();
    RestoreDatabase restore(folder);
    if (restore.isServerDatabase()) {
        MessageBox::information(m_window, caption, RestoreDatabase::serverDatabaseText());
        return;
    }
    // Checked early to spare the user the file dialog. An operation can still start while the
    // dialogs are open, which is why closeConnections() can refuse later.
    if (m_window->runner()->isBusy()) {
        MessageBox::warning(m_window, caption,
                            QStringLiteral("Идёт операция с РРО. Дождитесь её окончания и повторите "
                                           "\"Восстановить БД\"."));
        return;
    }
    m_window->context()->logLine(QDir::toNativeSeparators(folder));

    FileDialog::Request request;
    request.folder = BackupDatabase::archiveFolder(folder);
    request.fileName = QStringLiteral("*.zip");
    request.filters = QStringList{QStringLiteral("*.zip")};
    const QString archive = FileDialog::getOpenFileName(m_window, request);
    if (archive.isEmpty()) {
        return;
    }

    // The start-up backup reads the database until its copy is made.
    waitForBackup();

    // Taking a large archive apart takes a while: in the background, with progress and a way out.
    std::atomic<qint64> done{0};
    // -1 means no size reported yet, and the bar stays at 0 until the total is positive. After
    // that it shows thousandths: 50 of 200 gives 50 * 1000 / 200 = 250.
    std::atomic<qint64> total{-1};
    CancelToken cancel;
    QFutureWatcher<DbStatus> checking;
    QProgressDialog progress(QStringLiteral("Проверка архива %1 ...").arg(QFileInfo(archive).fileName()),
                             QStringLiteral("Отмена"), 0, 1000, m_window);
    progress.setWindowTitle(caption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(100);
    connect(&tick, &QTimer::timeout, &progress, [&] {
        const qint64 t = total.load();
        if (t > 0) {
            progress.setValue(static_cast<int>(done.load() * 1000 / t));
        }
    });
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.cancel(); });
    connect(&checking, &QFutureWatcher<DbStatus>::finished, &loop, &QEventLoop::quit);
    // The progress callback runs on the pool thread and writes only the two atomics; the timer
    // above carries them to the dialog on the window's thread. The references to local variables
    // stay valid because the function waits in the loop until the check has finished.
    checking.setFuture(QtConcurrent::run([&] {
        return restore.check(
            archive,
            [&](qint64 d, qint64 t) {
                done = d;
                total = t;
            },
            cancel);
    }));
    tick.start();
    if (!checking.isFinished()) {
        loop.exec();
    }
    tick.stop();
    // Hides the dialog, and also keeps it from popping up late when the check took less than the
    // 500 ms delay.
    progress.reset();
    const DbStatus checked = checking.result();
    if (!checked) {
        // A cancelled check comes back as a failed status too, but the user asked for that and
        // gets no error message.
        if (!cancel.isCancelled()) {
            MessageBox::critical(m_window, caption, checked.error());
        }
        return;
    }

    // Nothing is touched yet; replacing the database is the user's decision.
    if (!MessageBox::question(m_window, caption,
                              QStringLiteral("Заменить текущую базу данных базой из архива %1? Текущая будет "
                                             "сохранена как bazess_2.db")
                                  .arg(QDir::toNativeSeparators(archive)),
                              MessageBox::Default::No)) {
        return;
    }
    if (!closeConnections()) {
        MessageBox::warning(m_window, caption,
                            QStringLiteral("Идёт операция с РРО. Дождитесь её окончания и повторите "
                                           "\"Восстановить БД\"."));
        return;
    }
    // Runs only after closeConnections() has succeeded, so neither the window's nor the worker's
    // connection is open on the file being replaced.
    const DbStatus replaced = restore.replace(QDateTime::currentDateTime());
    // The views are empty now: the program starts anew on whichever database is in place.
    const QString again = QStringLiteral("\nПрограмма будет перезапущена.");
    if (!replaced) {
        MessageBox::critical(m_window, caption, replaced.error() + again);
    } else {
        qInfo("%s", qPrintable(restore.doneText()));
        MessageBox::information(m_window, caption, restore.doneText() + again);
    }
    // Reached after a failed replacement as well, because the data form's database is already
    // closed and the window could not go on with it.
    restart();
}

bool DatabaseBackupCommands::closeConnections() {
    Database* db = m_data ? m_data->database() : nullptr;
    if (db) {
        // A connection closes on its own thread: the worker's first, as an operation of its own.
        OperationRunner* runner = m_window->runner();
        // If the runner does not accept the operation, nothing has been closed yet and the restore
        // can be given up without a restart.
        if (!runner->start(QStringLiteral("Закрыть базу данных"),
                           [db](OperationContext&) { db->closeThreadConnections(); })) {
            return false;
        }
        // The worker's connection has to be closed before the data form closes the database object
        // that the operation uses.
        runner->waitIdle();
    }
    if (m_data) {
        m_data->closeDatabase();
    }
    return true;
}

void DatabaseBackupCommands::restart() {
    if (m_restart) {
        m_restart();
        return;
    }
    m_window->restart();
}
