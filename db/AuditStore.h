#pragma once

#include "AuditData.h"
#include "DbResult.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <utility>

class Database;

// Reads the journal audit's data of a register through the calling thread's connection.
class AuditStore {
public:
    explicit AuditStore(Database& db) : m_db(db) {}
    // `zDays`: only the Z reports dated within [first, last], their documents and those documents' lines (a month
    // of a busy register without reading its year).
    DbResult<AuditData> load(const QString& zn, const std::optional<std::pair<QDate, QDate>>& zDays = std::nullopt);
    // Factory numbers of every register that has stored Z reports or documents.
    DbResult<QStringList> registersWithJournal();

private:
    Database& m_db;
};
