#pragma once

#include "DatabaseConfig.h"
#include "DbResult.h"

#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// One database (SQLite file or PostgreSQL server) used from any number of threads: each thread gets its own
// named connection on first use, and a QThread's connection goes away when the thread finishes.
// The first open creates whatever tables and indexes are missing. Errors are values, never message boxes.
class Database {
public:
    explicit Database(DatabaseConfig config);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseConfig& config() const { return m_config; }

    // Opens the calling thread's connection (creating the schema on first use).
    DbStatus open();
    // The calling thread's open connection; an invalid one with `error` set when it cannot be opened.
    // A `purpose` gives the thread a second connection of its own: a view that reads a large result a page at a
    // time keeps its statement open there, without holding an old snapshot on the thread's main connection.
    QSqlDatabase connection(QString* error = nullptr, const QString& purpose = QString());
    // Closes and forgets the connections of the calling thread and of threads that have finished (the restore
    // replaces the file after this). A connection of another running thread is left to it and logged: threads
    // that used the database call closeThreadConnections() first.
    void closeAll();
    // Closes and forgets the calling thread's connections.
    void closeThreadConnections();

    // Runs `work` inside one transaction of the calling thread's connection: committed when it returns ok,
    // rolled back otherwise.
    DbStatus transaction(const std::function<DbStatus(QSqlDatabase&)>& work);

private:
    QString connectionName(const QString& purpose) const;
    DbStatus openConnection(const QString& name, QSqlDatabase* out);
    // Whether the database's tables are ours (see Schema::layoutProblem); reads only.
    DbStatus checkLayout(const QSqlDatabase& db, bool othersAllowed) const;
    DbStatus createSchema(QSqlDatabase& db);
    QString notSqliteText() const;

    DatabaseConfig m_config;
    int m_instance;
    QMutex m_mutex;
    QSet<QString> m_names;
    bool m_schemaReady = false;
};
