#include "RegisterReadLock.h"

#include "Database.h"
#include "Sql.h"

#include "common/Formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSysInfo>

namespace {

// The lock's own connection: its session holds the advisory lock whatever the read's transactions do.
const QString kPurpose = QStringLiteral("register read lock");
// The first key of the advisory lock pair: this lock's kind; the second is the factory number's hash.
const QString kKind = QStringLiteral("ravik journal read");
// application_name holds who reads and since when, for the message another PC shows; the server keeps 63 bytes.
const QChar kSeparator = u'|';

// Who holds a lock, as the refused read names it.
QString holderText(const QString& app, qint64 pid, const QString& host) {
    return QStringLiteral("%1, pid %2 на %3").arg(app).arg(pid).arg(host);
}

QString me() {
    const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("ravikpro")
                                                                      : QCoreApplication::applicationName();
    return holderText(app, QCoreApplication::applicationPid(), QSysInfo::machineHostName());
}

// A factory number as a file name: letters and digits stay, anything else becomes "_".
QString fileName(const QString& zn) {
    QString out;
    for (const QChar c : zn) {
        out += c.isLetterOrNumber() ? c : QLatin1Char('_');
    }
    return (out.isEmpty() ? QStringLiteral("_") : out) + QStringLiteral(".lock");
}

} // namespace

RegisterReadLock::RegisterReadLock(Database& db, QString zn) : m_db(db), m_zn(std::move(zn)) {}

RegisterReadLock::~RegisterReadLock() {
    release();
}

bool RegisterReadLock::acquire() {
    m_holder.clear();
    m_since.clear();
    m_error.clear();
    return m_db.config().engine == Schema::Engine::PostgreSQL ? acquirePostgres() : acquireFile();
}

bool RegisterReadLock::acquireFile() {
    const QFileInfo database(m_db.config().sqlitePath);
    const QString folder = database.absoluteDir().filePath(QStringLiteral("locks"));
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("не удалось создать папку %1").arg(folder);
        return false;
    }
    const QString path = QDir(folder).filePath(fileName(m_zn));
    auto file = std::make_unique<QLockFile>(path);
    // Only a holder that is gone makes the file stale, never its age: a read may take hours.
    file->setStaleLockTime(0);
    if (file->tryLock(0)) {
        m_file = std::move(file);
        return true;
    }
    if (file->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        if (file->getLockInfo(&pid, &host, &app)) {
            m_holder = holderText(app.isEmpty() ? QStringLiteral("?") : app, pid, host);
        } else {
            m_holder = QStringLiteral("?");
        }
        m_since = Formats::dateTimeText(QFileInfo(path).lastModified());
        return false;
    }
    m_error = QStringLiteral("не удалось взять файл блокировки %1").arg(path);
    return false;
}

bool RegisterReadLock::acquirePostgres() {
    QString error;
    const QSqlDatabase db = m_db.connection(&error, kPurpose);
    if (!db.isOpen()) {
        m_error = error;
        return false;
    }
    auto taken = Sql::run(db, QStringLiteral("SELECT pg_try_advisory_lock(hashtext(:kind), hashtext(:zn))"),
                          {{":kind", kKind}, {":zn", m_zn}});
    if (!taken || !taken->next()) {
        m_error = taken ? taken->lastError().text() : taken.error();
        return false;
    }
    if (taken->value(0).toBool()) {
        m_pgHeld = true;
        auto name = Sql::run(db, QStringLiteral("SELECT current_setting('application_name')"));
        m_previousName = name && name->next() ? name->value(0).toString() : QString();
        const QString mine = me() + kSeparator + Formats::dateTimeText(QDateTime::currentDateTime());
        Sql::run(db, QStringLiteral("SELECT set_config('application_name', :name, false)"), {{":name", mine}});
        return true;
    }
    // The holder's session tells who it is (its application_name, set when it took the lock).
    auto who = Sql::run(db,
                        QStringLiteral("SELECT a.application_name, a.client_addr, a.pid, a.backend_start "
                                       "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                       "WHERE l.locktype = 'advisory' AND l.granted "
                                       "AND l.classid = CAST(CAST(hashtext(:kind) AS BIGINT) & 4294967295 AS OID) "
                                       "AND l.objid = CAST(CAST(hashtext(:zn) AS BIGINT) & 4294967295 AS OID) "
                                       "AND l.objsubid = 2"),
                        {{":kind", kKind}, {":zn", m_zn}});
    if (who && who->next()) {
        const QString name = who->value(0).toString();
        const qsizetype cut = name.lastIndexOf(kSeparator);
        if (cut > 0) {
            m_holder = name.left(cut);
            m_since = name.mid(cut + 1);
        } else {
            m_holder = QStringLiteral("%1, сеанс %2").arg(who->value(1).toString()).arg(who->value(2).toString());
            m_since = Formats::dateTimeText(who->value(3).toDateTime().toLocalTime());
        }
    } else {
        m_holder = QStringLiteral("другой ПК");
        m_since = QStringLiteral("?");
    }
    return false;
}

void RegisterReadLock::release() {
    if (m_file) {
        m_file->unlock();
        m_file.reset();
    }
    if (m_pgHeld) {
        m_pgHeld = false;
        const QSqlDatabase db = m_db.connection(nullptr, kPurpose);
        if (db.isOpen()) {
            Sql::run(db, QStringLiteral("SELECT pg_advisory_unlock(hashtext(:kind), hashtext(:zn))"),
                     {{":kind", kKind}, {":zn", m_zn}});
            Sql::run(db, QStringLiteral("SELECT set_config('application_name', :name, false)"),
                     {{":name", m_previousName}});
        }
    }
}
