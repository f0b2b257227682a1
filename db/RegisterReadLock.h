#pragma once

#include <QString>

#include <memory>

class Database;
class QLockFile;

// One journal read per register at a time, across windows, command-line runs and PCs: the register has one
// journal cursor, and a second reader moves it under the first one's feet even when it stores nothing.
//
// PostgreSQL: a session advisory lock on a key made from the factory number, on the calling thread's
// connection; the server drops it when the holder's connection goes (a killed process included).
// SQLite: an exclusive lock file bazes/locks/<zn>.lock beside the database file (the database file and its
// -wal/-shm are never opened here); a file left by a process that is gone counts as free.
//
//     RegisterReadLock lock(db, zn);
//     if (!lock.acquire()) -> lock.holder(), lock.since() (or lock.error() when the lock could not be asked for)
//     ... the read ...
//     // released when `lock` goes
class RegisterReadLock {
public:
    RegisterReadLock(Database& db, QString zn);
    ~RegisterReadLock();
    RegisterReadLock(const RegisterReadLock&) = delete;
    RegisterReadLock& operator=(const RegisterReadLock&) = delete;

    // True when this read now holds the register.
    bool acquire();
    void release();

    // When acquire() failed: who holds the register and since when ("dd-MM-yy hh:mm:ss"), or why the lock could
    // not be asked for at all (error() not empty).
    const QString& holder() const { return m_holder; }
    const QString& since() const { return m_since; }
    const QString& error() const { return m_error; }

private:
    bool acquireFile();
    bool acquirePostgres();

    Database& m_db;
    QString m_zn;
    std::unique_ptr<QLockFile> m_file;
    bool m_pgHeld = false;
    QString m_previousName; // PostgreSQL: the connection's application_name before the lock
    QString m_holder;
    QString m_since;
    QString m_error;
};
