#pragma once

#include "DatabaseConfig.h"
#include "DbArchive.h"
#include "DbResult.h"
#include "common/CancelToken.h"

#include <QDateTime>
#include <QString>

#include <atomic>

// Puts the database of a backup archive back in place of the SQLite database of the working folder.
//
// check() opens the archive with the archive password, takes its only entry bazess.db into a temporary file of
// ours in bazes/ and makes sure it is a sound SQLite database with our tables; the current database is not
// touched. replace() then, with every connection to the database closed, keeps the current database (with its
// -wal and -shm) as bazess_2.db (an older bazess_2.db first gets the time in its name) and moves the checked copy
// into place. Any failure leaves the current database as it was; the texts are for the user.
class RestoreDatabase {
public:
    RestoreDatabase(QString workingFolder);
    ~RestoreDatabase(); // removes a checked copy that was not put in place
    RestoreDatabase(const RestoreDatabase&) = delete;
    RestoreDatabase& operator=(const RestoreDatabase&) = delete;

    // PostgreSQL: nothing to restore here.
    bool isServerDatabase() const { return m_config.engine != Schema::Engine::SQLite; }
    static QString serverDatabaseText();

    // Safe to run on any thread; `progress` reports the bytes taken from the archive.
    DbStatus check(const QString& archivePath, const DbArchive::Progress& progress = {},
                   const CancelToken& cancel = CancelToken());
    // Only after check() succeeded. `now` names an older kept copy.
    DbStatus replace(const QDateTime& now);
    // What the user is told after replace().
    QString doneText() const;

private:
    DbStatus refused(const QString& reason) const;
    QString verifyCopy() const;
    // The first object in the copy that our schema does not create (trigger, view, foreign table or index).
    static QString foreignObject(class SqliteFile& copy);
    QString lockCurrent() const;
    QString moveOlderCopyAside(const QDateTime& now) const;

    QString m_workingFolder;
    DatabaseConfig m_config;
    QString m_copyPath;
    QString m_archivePath;
    QString m_keptPath;
};
