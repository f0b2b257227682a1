#pragma once

#include "DbResult.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Database;

// tb_read: when each register's journal was read, and how the read ended.
class ReadHistoryStore {
public:
    explicit ReadHistoryStore(Database& db) : m_db(db) {}

    DbStatus record(const QString& zn, const QDateTime& when, bool readToEnd, const QString& result);
    // The last read that came to its end; nullopt when there was none.
    DbResult<std::optional<QDateTime>> lastSuccess(const QString& zn);

private:
    Database& m_db;
};
