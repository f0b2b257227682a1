#include "Database.h"

#include "DbMessages.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

QAtomicInt g_instances;

// SQLite's result code for a file that is not a database.
const QString kNotADatabase = QStringLiteral("26");

// The connections whose thread still runs, by name, across every Database of the process: a thread's
// connection is forgotten here when the thread finishes, which may be after its Database is gone.
QMutex g_liveMutex;
QHash<QString, QThread*> g_live;

void markLive(const QString& name, QThread* thread) {
    QMutexLocker lock(&g_liveMutex);
    g_live.insert(name, thread);
}

void forgetLive(const QString& name) {
    QMutexLocker lock(&g_liveMutex);
    g_live.remove(name);
}

// The thread that owns a connection, or null once that thread has finished.
QThread* liveOwner(const QString& name) {
    QMutexLocker lock(&g_liveMutex);
    return g_live.value(name, nullptr);
}

void closeAndRemove(const QString& name) {
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    forgetLive(name);
}

} // namespace

Database::Database(DatabaseConfig config)
    : m_config(std::move(config)), m_instance(g_instances.fetchAndAddOrdered(1)) {}

Database::~Database() {
    closeAll();
}

QString Database::connectionName(const QString& purpose) const {
    QString name =
        QStringLiteral("ravik-%1-%2").arg(m_instance).arg(reinterpret_cast<quintptr>(QThread::currentThread()), 0, 16);
    if (!purpose.isEmpty()) {
        name += u'-' + purpose;
    }
    return name;
}

DbStatus Database::open() {
    QString error;
    const QSqlDatabase db = connection(&error);
    return db.isOpen() ? DbStatus() : DbStatus::failure(error);
}

QSqlDatabase Database::connection(QString* error, const QString& purpose) {
    const QString name = connectionName(purpose);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid() && db.isOpen()) {
            return db;
        }
        if (!db.isValid()) {
            // A thread that ended without QThread::finished (an adopted thread) left its connection behind.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }
    QSqlDatabase db;
    const DbStatus st = openConnection(name, &db);
    if (!st) {
        if (error) {
            *error = st.error();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        QMutexLocker lock(&m_mutex);
        m_names.remove(name);
        return QSqlDatabase();
    }
    return db;
}

DbStatus Database::openConnection(const QString& name, QSqlDatabase* out) {
    if (!m_config.error.isEmpty()) {
        return DbStatus::failure(m_config.error);
    }
    const bool sqlite = m_config.engine == Schema::Engine::SQLite;
    if (sqlite) {
        // Only stat() here: the file is never opened beside SQLite. On POSIX, closing any descriptor of the file
        // drops every lock the process holds on it, and another process would then take our connections' WAL
        // for its own to delete. Whether it is a database at all SQLite tells below, before anything is written.
        const QFileInfo fi(m_config.sqlitePath);
        if (fi.exists() && !fi.isFile()) {
            return DbStatus::failure(notSqliteText());
        }
        if (!fi.exists() && !QDir().mkpath(fi.absolutePath())) {
            return DbStatus::failure(
                QStringLiteral("Папка базы данных не создана: %1").arg(QDir::toNativeSeparators(fi.absolutePath())));
        }
    }

    QSqlDatabase db =
        QSqlDatabase::contains(name)
            ? QSqlDatabase::database(name, false)
            : QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
    {
        QMutexLocker lock(&m_mutex);
        m_names.insert(name);
    }
    if (!db.isValid()) {
        return DbStatus::failure(QStringLiteral("Драйвер базы данных не загружен"));
    }
    if (sqlite) {
        db.setDatabaseName(m_config.sqlitePath);
        // The window's thread reads while the worker writes a document: wait for a lock instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setDatabaseName(m_config.name);
        db.setUserName(m_config.user);
        // No password here: libpq reads PGPASSWORD or the user's password file itself.
        db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=ravikpro"));
    }
    if (!db.open()) {
        return DbStatus::failure(db.lastError().text());
    }
    if (sqlite) {
        QSqlQuery q(db);
        // The file must really be a database, and ours or empty, before anything is written to it: the journal
        // mode below is stored in the file.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            db.close();
            return DbStatus::failure(e.nativeErrorCode() == kNotADatabase ? notSqliteText() : e.text());
        }
        q.finish();
        if (const DbStatus st = checkLayout(db, false); !st) {
            db.close();
            return st;
        }
        // Readers (the window's grids keep a statement open) must not block the worker's commits.
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With WAL a power cut can only lose the last commits, never corrupt the file; a journal read then
        // fetches the lost documents again, since it goes on after the highest one stored.
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // The sales indexes of a year's journal do not fit the default 2 MB page cache.
        q.exec(QStringLiteral("PRAGMA cache_size=-32768"));
    }

    bool needSchema = false;
    {
        QMutexLocker lock(&m_mutex);
        needSchema = !m_schemaReady;
    }
    if (needSchema && !sqlite) {
        // A shared server database may hold other programs' tables; ours must still have our columns.
        if (const DbStatus st = checkLayout(db, true); !st) {
            db.close();
            return st;
        }
    }
    if (needSchema) {
        const DbStatus st = createSchema(db);
        if (!st) {
            db.close();
            return st;
        }
        QMutexLocker lock(&m_mutex);
        m_schemaReady = true;
    }

    // A QThread's connection ends with the thread; the name is enough, the Database may be gone by then.
    QThread* thread = QThread::currentThread();
    if (thread != nullptr && !(thread->property("ravikDbCleanup").toStringList().contains(name))) {
        QStringList names = thread->property("ravikDbCleanup").toStringList();
        names << name;
        thread->setProperty("ravikDbCleanup", names);
        QObject::connect(
            thread, &QThread::finished, thread, [name] { closeAndRemove(name); }, Qt::DirectConnection);
    }
    markLive(name, thread);
    *out = db;
    return {};
}

QString Database::notSqliteText() const {
    return QStringLiteral("%1: не файл базы данных SQLite").arg(QDir::toNativeSeparators(m_config.sqlitePath));
}

DbStatus Database::checkLayout(const QSqlDatabase& db, bool othersAllowed) const {
    QMap<QString, QStringList> existing;
    for (const QString& table : db.tables(QSql::Tables)) {
        const QSqlRecord record = db.record(table);
        QStringList columns;
        for (int i = 0; i < record.count(); ++i) {
            columns << record.fieldName(i);
        }
        existing.insert(table, columns);
    }
    if (db.lastError().isValid()) {
        return DbStatus::failure(db.lastError().text());
    }
    const QString why = Schema::layoutProblem(existing, othersAllowed);
    if (why.isEmpty()) {
        return {};
    }
    return DbStatus::failure(m_config.engine == Schema::Engine::SQLite
                                 ? DbMessages::foreignFile(QDir::toNativeSeparators(m_config.sqlitePath), why)
                                 : DbMessages::foreignDatabase(m_config.describe(), why));
}

DbStatus Database::createSchema(QSqlDatabase& db) {
    if (!db.transaction()) {
        return DbStatus::failure(db.lastError().text());
    }
    QSqlQuery q(db);
    if (m_config.engine == Schema::Engine::PostgreSQL) {
        // "already exists, skipping" on every start is no news.
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    for (const QString& sql : Schema::createStatements(m_config.engine)) {
        if (!q.exec(sql)) {
            const QString e = q.lastError().text();
            db.rollback();
            return DbStatus::failure(e);
        }
    }
    if (!db.commit()) {
        const QString e = db.lastError().text();
        db.rollback();
        return DbStatus::failure(e);
    }
    return {};
}

void Database::closeAll() {
    QSet<QString> names;
    {
        QMutexLocker lock(&m_mutex);
        names.swap(m_names);
        m_schemaReady = false;
    }
    QThread* self = QThread::currentThread();
    for (const QString& name : names) {
        QThread* owner = liveOwner(name);
        if (owner != nullptr && owner != self) {
            // A connection is not closed from another thread (QtSql forbids it and the driver may be in use
            // there): its thread closes it itself, at the latest when it finishes.
            qWarning("Database: connection %s still belongs to a running thread; left to it", qPrintable(name));
            QMutexLocker lock(&m_mutex);
            m_names.insert(name);
            continue;
        }
        closeAndRemove(name);
    }
}

void Database::closeThreadConnections() {
    const QString prefix = connectionName(QString());
    QStringList mine;
    {
        QMutexLocker lock(&m_mutex);
        for (const QString& name : std::as_const(m_names)) {
            if (name == prefix || name.startsWith(prefix + u'-')) {
                mine << name;
            }
        }
        for (const QString& name : std::as_const(mine)) {
            m_names.remove(name);
        }
    }
    for (const QString& name : std::as_const(mine)) {
        closeAndRemove(name);
    }
}

DbStatus Database::transaction(const std::function<DbStatus(QSqlDatabase&)>& work) {
    QString error;
    QSqlDatabase db = connection(&error);
    if (!db.isOpen()) {
        return DbStatus::failure(error);
    }
    // On SQLite the write lock is taken at the start (waiting the busy time-out for it): a transaction that began
    // as a reader cannot become a writer once another connection has written, and fails at once.
    if (db.driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            return DbStatus::failure(begin.lastError().text());
        }
    } else if (!db.transaction()) {
        return DbStatus::failure(db.lastError().text());
    }
    DbStatus st = work(db);
    if (st && !db.commit()) {
        st = DbStatus::failure(db.lastError().text());
    }
    if (!st) {
        db.rollback();
    }
    return st;
}
