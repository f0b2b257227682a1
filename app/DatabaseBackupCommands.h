#pragma once

#include "db/BackupDatabase.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>

class Form1;
class Form2;

// The database backup at every start and "Файл" -> "Восстановить БД" (RestoreDatabase).
//
// The start-up backup fixes the database's state before the data form opens it and writes the archive in the
// background, so the window shows at once; a failure is shown when it happens and the program goes on.
// The restore checks the chosen archive before anything is touched, closes every connection (the window's and
// the register operation worker's), replaces the database and restarts the program.
class DatabaseBackupCommands : public QObject {
    Q_OBJECT
public:
    explicit DatabaseBackupCommands(Form1* window);
    ~DatabaseBackupCommands() override; // waits for the archive being written

    // BackupDatabase: before the data form opens the database.
    void backupAtStart(const QDateTime& start);
    // The data form whose connections a restore closes; "Восстановить БД" works from then on.
    void setDataForm(Form2* data);
    // RestoreDatabase: the handler of "Восстановить БД".
    void restoreDb();
    // Returns once the start-up archive is written and reported; the window goes on meanwhile.
    void waitForBackup();

    // The outcome of the start-up backup once it is known.
    const BackupDatabase::Result& lastBackup() const { return m_lastBackup; }

    // Tests: what runs instead of the window's "Перезапустить" after a restore.
    void setRestartHandler(std::function<void()> handler) { m_restart = std::move(handler); }

private:
    void reportBackup(const BackupDatabase::Result& result);
    bool closeConnections();
    void restart();

    Form1* m_window;
    Form2* m_data = nullptr;
    std::unique_ptr<BackupDatabase> m_backup;
    QFutureWatcher<BackupDatabase::Result> m_watcher;
    std::function<void()> m_restart;
    bool m_restoring = false;
    bool m_writing = false; // until the archive is written and reported
    BackupDatabase::Result m_lastBackup{BackupDatabase::Outcome::Pending, {}, {}};
};
