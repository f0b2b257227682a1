#pragma once

#include "AuditData.h"
#include "DbResult.h"

#include <QStringList>

class Database;

// Reads the journal audit's data of a register through the calling thread's connection.
class AuditStore {
public:
    explicit AuditStore(Database& db) : m_db(db) {}
    DbResult<AuditData> load(const QString& zn);
    // Factory numbers of every register that has stored Z reports or documents.
    DbResult<QStringList> registersWithJournal();

private:
    Database& m_db;
};
