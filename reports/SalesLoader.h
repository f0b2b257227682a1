#pragma once

#include "SalesTable.h"

#include "db/DbResult.h"
#include "db/SalesStore.h"

#include <QHash>

#include <functional>

class Database;

// Reads the sales lines of a register into compact chunks, on the calling thread. The sales tab runs it on a
// worker thread (a million lines take seconds); the command line runs it directly.
class SalesLoader {
public:
    // Gets each chunk; returning false stops the read (a newer filter replaced it).
    using Sink = std::function<bool(SalesTable::Chunk&& chunk)>;

    struct Pace {
        int firstRows = 200;  // the first chunk: a screen of lines, handed over at once
        int rows = 100'000;   // later chunks at most this big ...
        int intervalMs = 150; // ... and handed over at least this often
    };

    // `purpose` names the thread's connection to read through (Database::connection). The database's error
    // text when the query cannot run or breaks off; chunks already handed over stay valid.
    static DbStatus run(Database& db, const QString& zn, const SalesFilter& filter, const Sink& sink,
                        const QString& purpose, const Pace& pace);
    static DbStatus run(Database& db, const QString& zn, const SalesFilter& filter, const Sink& sink,
                        const QString& purpose = QString()) {
        return run(db, zn, filter, sink, purpose, Pace());
    }
    // Every document of the register by its number, as the sales lines refer to them.
    static DbResult<QHash<qint64, SalesTable::Receipt>> receipts(Database& db, const QString& zn,
                                                                 const QString& purpose = QString());
};
