#pragma once

#include "DatabaseConfig.h"

#include <QDateTime>
#include <QString>

#include <memory>

class SqliteFile;

// The backup made at every start: the SQLite database of the working folder, as it is before the program opens
// it, goes into Arch/DD-MM-YY/hh mm ss.zip (the start time) as the one entry bazess.db, DEFLATE level 5,
// AES-256 with the archive password (BackupConfig).
//
// Two steps, so that a large database does not hold up the window: prepare() fixes the state to copy (a read
// transaction of SQLite, before the program opens the database; writes after it do not reach the copy) and is
// quick; write() copies that state through SQLite's backup facility and compresses it, on any thread.
class BackupDatabase {
public:
    enum class Outcome {
        Pending,         // prepare() fixed the state; write() makes the archive
        Written,         // the archive is complete
        NothingToBackUp, // no database file yet (the first start)
        ServerDatabase,  // PostgreSQL: the server's own backups apply
        NotADatabase,    // something else lies in the database's place; opening the database reports it
        Failed,          // no archive; `message` says why
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString archivePath;
        QString message; // Failed: the text for the user; otherwise a line for the log
    };

    BackupDatabase(QString workingFolder, QDateTime start);
    ~BackupDatabase();
    BackupDatabase(const BackupDatabase&) = delete;
    BackupDatabase& operator=(const BackupDatabase&) = delete;

    static QString archiveFolder(const QString& workingFolder); // <working folder>/Arch
    static QString archivePath(const QString& workingFolder, const QDateTime& start);

    Result prepare();
    // Only after prepare() gave Pending; once.
    Result write();
    // Both steps at once.
    Result run();

private:
    Result failed(const QString& reason) const;

    QString m_workingFolder;
    QDateTime m_start;
    DatabaseConfig m_config;
    QString m_archivePath;
    std::unique_ptr<SqliteFile> m_source;
};
