/*
 * Wraps one raw SQLite handle and turns its result codes into texts for the user, an empty string
 * meaning success. open() or create() has to come first: both drop a handle held before, and
 * without one exec(), column() and copyTo() return the cannot-open text. Failed SQLite calls go
 * through lastError(), which stores the code that lastFailureWasLock() tests; a later success does
 * not reset it.
 */
#include "SqliteFile.h"

#include <QDir>

#include <sqlite3.h>

SqliteFile::~SqliteFile() {
    close();
}

void SqliteFile::close() {
    if (m_db) {
        // Unlike sqlite3_close(), the v2 call accepts a handle with unfinalized statements and
        // frees it once they are gone. The null test lets close() run twice, as it does when the
        // destructor follows an explicit close().
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

QString SqliteFile::describe(int code, const QString& detail) {
    // The low byte is the primary code, so extended codes reach the same cases:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("база данных занята другой программой");
    case SQLITE_FULL:
        return QStringLiteral("на диске нет места");
    case SQLITE_NOTADB:
        return QStringLiteral("файл не является базой данных SQLite");
    case SQLITE_CORRUPT:
        return QStringLiteral("файл базы данных повреждён");
    case SQLITE_CANTOPEN:
        return QStringLiteral("файл не открывается");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("нет доступа на запись");
    default:
        return detail;
    }
}

bool SqliteFile::lastFailureWasLock() const {
    return (m_lastCode & 0xff) == SQLITE_BUSY || (m_lastCode & 0xff) == SQLITE_LOCKED;
}

QString SqliteFile::lastError(int code) {
    m_lastCode = code;
    return describe(code, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code)));
}

QString SqliteFile::open(const QString& path, int busyTimeoutMs) {
    close();
    const int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the message lives in it,
        // so the text is read before close().
        const QString e = lastError(rc);
        close();
        return e;
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    return {};
}

QString SqliteFile::create(const QString& path) {
    close();
    const int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString e = lastError(rc);
        close();
        return e;
    }
    return {};
}

QString SqliteFile::exec(const char* sql) {
    if (!m_db) {
        return describe(SQLITE_CANTOPEN, {});
    }
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? QString() : lastError(rc);
}

QString SqliteFile::column(const char* sql, QStringList* values) {
    if (!m_db) {
        return describe(SQLITE_CANTOPEN, {});
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return lastError(rc);
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        values->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    }
    sqlite3_finalize(stmt);
    // Only SQLITE_DONE means that the rows ran out; after another code the rows appended so far
    // stay in `values`.
    return rc == SQLITE_DONE ? QString() : lastError(rc);
}

QString SqliteFile::copyTo(SqliteFile& target) {
    if (!m_db || !target.m_db) {
        return describe(SQLITE_CANTOPEN, {});
    }
    sqlite3_backup* backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup) {
        // SQLite leaves the error of a failed init in the destination connection, so the code is
        // recorded in `target`, not here.
        return target.lastError(sqlite3_errcode(target.m_db));
    }
    // One step copies every page under one read lock: the copy is one consistent state.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // The failing side holds the better text; a full disk is the copy's.
        const int targetCode = sqlite3_errcode(target.m_db);
        return targetCode != SQLITE_OK ? target.lastError(targetCode) : lastError(rc);
    }
    return {};
}
