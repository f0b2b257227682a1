#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// A plain SQLite connection to one file, outside QtSql: the backup and the restore need SQLite's own backup
// facility, its lock modes and its error codes. Errors are Russian texts for the user.
// It goes through the same SQLite library as QtSql's driver, which keeps the POSIX locks of a file for all
// connections of the process together and closes none of its descriptors while a lock is held: opening the
// database here beside the window's connections keeps their locks (a descriptor of our own, e.g. a QFile, would
// drop them all when closed).
class SqliteFile {
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Opens an existing file (never creates one); waits up to `busyTimeoutMs` for another program's lock.
    QString open(const QString& path, int busyTimeoutMs);
    // Opens (and creates) a file that will receive a copy.
    QString create(const QString& path);
    void close();
    // The SQLite result code of the last failure (0 when none).
    int lastCode() const { return m_lastCode; }
    bool lastFailureWasLock() const;

    // Runs SQL text of our own; the rows are dropped.
    QString exec(const char* sql);
    // The first column of every row of a query of our own, as text.
    QString column(const char* sql, QStringList* values);
    // Copies the whole database (in its current read transaction, if one is open) into `target`.
    QString copyTo(SqliteFile& target);

    // The user's text for an SQLite result code, with SQLite's own text for the rare ones.
    static QString describe(int code, const QString& detail);

private:
    QString lastError(int code);

    sqlite3* m_db = nullptr;
    int m_lastCode = 0;
};
