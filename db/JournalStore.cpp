/*
 * Stores and reads a register's journal in three tables: tb_z for Z reports, tb_ch for documents
 * and tb_pr for their lines. Rows are tied together by values, not by row ids: zn with z links a
 * document to its Z report, and zn with di_chek links a line to its document. Inserts and deletes
 * run inside m_db.transaction; an insert first looks for the same key and answers with
 * DbStatus::duplicate if it is there. Reads go through query methods that return an open
 * QSqlQuery, which readAll turns into vectors with the matching ...FromRecord reader.
 */
#include "JournalStore.h"

#include "Database.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlDriver>
#include <QSqlError>

namespace {

// The column list comes from Schema, so the readers below find their columns by name. The table
// name is pasted into the SQL and must therefore be a fixed name from the code, as it is in all
// callers here.
QString select(const char* table) {
    return QStringLiteral("SELECT %1 FROM %2").arg(Schema::columnList(table), QLatin1String(table));
}

// Takes the query result as it comes, so a caller can pass a failed one straight in and get its
// error back. Rows gathered before a read error are dropped: the caller gets either the complete
// list or the error.
template <typename Row, typename Read> DbResult<QVector<Row>> readAll(DbResult<QSqlQuery> q, Read read) {
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QVector<Row> rows;
    while (q->next()) {
        rows << read(*q);
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return rows;
}

DbResult<qint64> maxOf(Database& db, const QString& sql, const QString& zn) {
    auto q = Sql::run(db.connection(), sql, {{":zn", zn}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    // An aggregate without GROUP BY gives exactly one row even when nothing matches, so a false
    // next() points to an error, which is looked up below.
    if (q->next()) {
        return q->value(0).toLongLong(); // MAX of no rows is NULL, read as 0
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return 0;
}

// How many rows a statement changed.
DbResult<qint64> affectedIn(QSqlDatabase& db, const QString& sql, std::initializer_list<Sql::Binding> values) {
    // Runs on the connection it is handed, so the deletes below stay inside their caller's
    // transaction. Qt reports -1 when the driver cannot tell the number of rows.
    auto q = Sql::run(db, sql, values);
    if (!q) {
        return DbStatus::failure(q.error());
    }
    return qint64(q->numRowsAffected());
}

} // namespace

// The query must already stand on a row. Values are fetched by column name, so the order of
// columns in the SELECT does not matter, but a renamed column must be changed here too.
ZReportRow JournalStore::zReportFromRecord(const QSqlQuery& q) {
    ZReportRow r;
    r.id = q.value(QStringLiteral("id_zn")).toLongLong();
    r.zn = q.value(QStringLiteral("zn")).toString();
    r.z = q.value(QStringLiteral("z")).toLongLong();
    r.dataZ = Sql::toDateTime(q.value(QStringLiteral("data_z")));
    r.nChk = Sql::optInteger(q.value(QStringLiteral("NChk")));
    r.nRet = Sql::optInteger(q.value(QStringLiteral("NRet")));
    // The names are built from the index: i = 3 reads STax3 and SRet3. The bound must match the
    // five column pairs in tb_z and the arrays in ZReportRow.
    for (int i = 0; i < 5; ++i) {
        r.sTax[i] = q.value(QStringLiteral("STax%1").arg(i)).toString();
        r.sRet[i] = q.value(QStringLiteral("SRet%1").arg(i)).toString();
    }
    return r;
}

// The five sums are taken over as the stored text, without conversion to a number, so no rounding
// happens here.
ReceiptRow JournalStore::receiptFromRecord(const QSqlQuery& q) {
    ReceiptRow r;
    r.id = q.value(QStringLiteral("id_ch")).toLongLong();
    r.diChek = q.value(QStringLiteral("di_chek")).toLongLong();
    r.typeCh = q.value(QStringLiteral("type_ch")).toString();
    r.dataCh = Sql::toDateTime(q.value(QStringLiteral("data_ch")));
    r.z = q.value(QStringLiteral("z")).toLongLong();
    r.sumCh = q.value(QStringLiteral("sum_ch")).toString();
    r.sumCh2 = q.value(QStringLiteral("sum_ch2")).toString();
    r.sumCh3 = q.value(QStringLiteral("sum_ch3")).toString();
    r.sumCh4 = q.value(QStringLiteral("sum_ch4")).toString();
    r.sumCh5 = q.value(QStringLiteral("sum_ch5")).toString();
    r.zn = q.value(QStringLiteral("zn")).toString();
    return r;
}

// Quantity, price and sum go through Sql::optNumber and stay optional, which keeps a missing value
// apart from a stored 0. zeroLines writes such zeros.
LineRow JournalStore::lineFromRecord(const QSqlQuery& q) {
    LineRow r;
    r.pr = q.value(QStringLiteral("pr")).toLongLong();
    r.diPr = Sql::optNumber(q.value(QStringLiteral("di_pr")));
    r.diChek = q.value(QStringLiteral("di_chek")).toLongLong();
    r.dataPr = Sql::toDateTime(q.value(QStringLiteral("data_pr")));
    r.codePr = q.value(QStringLiteral("code_pr")).toString();
    r.namePr = q.value(QStringLiteral("name_pr")).toString();
    r.qtyPr = Sql::optNumber(q.value(QStringLiteral("qty_pr")));
    r.pricePr = Sql::optNumber(q.value(QStringLiteral("price_pr")));
    r.sumPr = Sql::optNumber(q.value(QStringLiteral("sum_pr")));
    r.taxPr = q.value(QStringLiteral("tax_pr")).toString();
    r.zn = q.value(QStringLiteral("zn")).toString();
    r.dep = q.value(QStringLiteral("dep")).toString();
    return r;
}

// Gives 0 for a register without Z reports, so a caller cannot tell that case from a highest
// stored number of 0.
DbResult<qint64> JournalStore::lastZ(const QString& zn) {
    return maxOf(m_db, QStringLiteral("SELECT MAX(z) FROM tb_z WHERE zn = :zn"), zn);
}

DbResult<QDateTime> JournalStore::newestZDate(const QString& zn) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("SELECT MAX(data_z) FROM tb_z WHERE zn = :zn"), {{":zn", zn}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    // For a register without Z reports the row is still there and holds NULL, which is passed on
    // to Sql::toDateTime.
    if (q->next()) {
        return Sql::toDateTime(q->value(0));
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return QDateTime();
}

// Lock, look, insert: all three steps share one transaction, and the order matters. The lock has
// to come before the count, or two writers could both count 0 and both insert the same (zn, z).
DbStatus JournalStore::insertZReport(const ZReportRow& r) {
    return m_db.transaction([&](QSqlDatabase& db) -> DbStatus {
        const QVariant zn = Sql::text(r.zn, "tb_z", "zn");
        // The two-key lock takes 32-bit integers, so the register is hashed and z is reduced: 5
        // stays 5, and 2147483648 becomes 1. Two reports that happen to share both keys merely
        // wait for each other, since the count below compares the real values. The "tb_z " prefix
        // gives the hash another input than the bare zn used for documents. PostgreSQL releases
        // the lock when the transaction ends.
        if (db.driverName() == QLatin1String("QPSQL")) {
            // As for documents: two PCs never both find one Z report missing.
            auto locked =
                Sql::run(db,
                         QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:key), CAST(MOD(CAST(:z AS BIGINT), "
                                        "2147483647) AS INTEGER))"),
                         {{":key", QStringLiteral("tb_z ") + r.zn}, {":z", r.z}});
            if (!locked) {
                return DbStatus::failure(locked.error());
            }
            locked->finish();
        }
        auto seen = Sql::run(db, QStringLiteral("SELECT COUNT(*) FROM tb_z WHERE zn = :zn AND z = :z"),
                             {{":zn", zn}, {":z", r.z}});
        if (!seen) {
            return DbStatus::failure(seen.error());
        }
        const qint64 stored = seen->next() ? seen->value(0).toLongLong() : 0;
        // The count is read out before this, because finish() gives up the result set.
        seen->finish();
        // Nothing has been written at this point. The duplicate status lets the caller tell a
        // report already stored from a real database error.
        if (stored > 0) {
            return DbStatus::duplicate(QStringLiteral("Z-отчёт %1 РРО %2 уже записан в базу").arg(r.z).arg(r.zn));
        }
        const auto inserted = Sql::insert(
            db,
            QStringLiteral("INSERT INTO tb_z (zn, z, data_z, NChk, NRet, STax0, STax1, STax2, STax3, STax4, "
                           "SRet0, SRet1, SRet2, SRet3, SRet4) VALUES (:zn, :z, :data_z, :nchk, :nret, "
                           ":t0, :t1, :t2, :t3, :t4, :r0, :r1, :r2, :r3, :r4)"),
            "id_zn",
            {{":zn", zn},
             {":z", r.z},
             {":data_z", Sql::dateTime(r.dataZ)},
             {":nchk", Sql::integer(r.nChk)},
             {":nret", Sql::integer(r.nRet)},
             {":t0", Sql::text(r.sTax[0], "tb_z", "STax0")},
             {":t1", Sql::text(r.sTax[1], "tb_z", "STax1")},
             {":t2", Sql::text(r.sTax[2], "tb_z", "STax2")},
             {":t3", Sql::text(r.sTax[3], "tb_z", "STax3")},
             {":t4", Sql::text(r.sTax[4], "tb_z", "STax4")},
             {":r0", Sql::text(r.sRet[0], "tb_z", "SRet0")},
             {":r1", Sql::text(r.sRet[1], "tb_z", "SRet1")},
             {":r2", Sql::text(r.sRet[2], "tb_z", "SRet2")},
             {":r3", Sql::text(r.sRet[3], "tb_z", "SRet3")},
             {":r4", Sql::text(r.sRet[4], "tb_z", "SRet4")}});
        return inserted ? DbStatus() : DbStatus::failure(inserted.error());
    });
}

// id_zn settles the order of rows with the same z, so repeated reads list them alike. The caller
// gets the open query and has to check for a read error after its last row, as readAll does.
DbResult<QSqlQuery> JournalStore::zReportsQuery(const QString& zn) {
    return Sql::run(m_db.connection(), select("tb_z") + QStringLiteral(" WHERE zn = :zn ORDER BY z ASC, id_zn ASC"),
                    {{":zn", zn}});
}

DbResult<QVector<ZReportRow>> JournalStore::zReports(const QString& zn) {
    return readAll<ZReportRow>(zReportsQuery(zn), &JournalStore::zReportFromRecord);
}

// Document numbers are compared across the whole register, whatever Z report they belong to; a
// register without documents gives 0.
DbResult<qint64> JournalStore::highestDiChek(const QString& zn) {
    return maxOf(m_db, QStringLiteral("SELECT MAX(di_chek) FROM tb_ch WHERE zn = :zn"), zn);
}

// The statements that store a document, prepared once for the connection they were made on. They are
// prepared outside any transaction and outlive each one: on PostgreSQL a statement prepared inside an
// aborted transaction is refused.
struct JournalStore::DocumentStatements {
    // The name and the driver together identify the connection the statements belong to;
    // documentStatements() compares both before it reuses them.
    QString connection;
    // Used for comparison alone and not dereferenced, so it may outlast the driver it points to.
    const QSqlDriver* driver = nullptr;
    QSqlQuery lock; // PostgreSQL only
    QSqlQuery seen;
    QSqlQuery head;
    QSqlQuery line;
};

JournalStore::JournalStore(Database& db) : m_db(db) {}
// Defined here, where DocumentStatements is a complete type, because destroying the store also
// destroys the statements it holds.
JournalStore::~JournalStore() = default;

// Returns the cached statements, or prepares a new set when the connection has changed. The
// pointer belongs to m_statements and is good until a later call replaces the set, so callers use
// it at once and do not keep it.
DbResult<JournalStore::DocumentStatements*> JournalStore::documentStatements() {
    QString error;
    QSqlDatabase db = m_db.connection(&error);
    if (!db.isOpen()) {
        return DbStatus::failure(error);
    }
    // A connection reopened under its old name can have a new driver object, and statements
    // prepared on the former one must not be used with it. That is why the name alone is not
    // enough.
    if (m_statements && m_statements->connection == db.connectionName() && m_statements->driver == db.driver()) {
        return m_statements.get();
    }
    // Built in a local object and moved into m_statements only after all prepares have succeeded,
    // so a failure halfway leaves no half-prepared set in the cache.
    auto s = std::make_unique<DocumentStatements>();
    s->connection = db.connectionName();
    s->driver = db.driver();
    s->lock = QSqlQuery(db);
    s->seen = QSqlQuery(db);
    s->head = QSqlQuery(db);
    s->line = QSqlQuery(db);
    // Returns an empty text on success. The steps below go on only while `failed` is empty, so the
    // first error is the one reported.
    const auto prepare = [](QSqlQuery& q, const QString& sql) {
        return q.prepare(sql) ? QString() : q.lastError().text();
    };
    QString failed;
    if (db.driverName() == QLatin1String("QPSQL")) {
        // Two PCs reading the same register must not both find a document missing: the check and the insert of
        // one (zn, di_chek) run one at a time until the commit.
        failed = prepare(s->lock, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:zn), "
                                                 "CAST(MOD(CAST(:di_chek AS BIGINT), 2147483647) AS INTEGER))"));
    }
    if (failed.isEmpty()) {
        // Checked here rather than by a unique index: databases made before may already hold duplicates.
        failed = prepare(s->seen, QStringLiteral("SELECT COUNT(*) FROM tb_ch WHERE zn = :zn AND di_chek = :di_chek"));
    }
    if (failed.isEmpty()) {
        failed = prepare(s->head,
                         QStringLiteral("INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, sum_ch2, sum_ch3, "
                                        "sum_ch4, sum_ch5, zn) VALUES (:di_chek, :type_ch, :data_ch, :z, :s1, :s2, "
                                        ":s3, :s4, :s5, :zn)"));
    }
    if (failed.isEmpty()) {
        failed =
            prepare(s->line, QStringLiteral("INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, "
                                            "price_pr, sum_pr, tax_pr, zn, dep) VALUES (:di_pr, :di_chek, :data_pr, "
                                            ":code_pr, :name_pr, :qty_pr, :price_pr, :sum_pr, :tax_pr, :zn, :dep)"));
    }
    if (!failed.isEmpty()) {
        return DbStatus::failure(failed);
    }
    m_statements = std::move(s);
    return m_statements.get();
}

// Stores the document's header and lines in one transaction, after checking that (zn, di_chek) is
// not there yet. The statements are fetched before the transaction begins, because they must not
// be prepared inside it. A document already stored comes back as a duplicate status with nothing
// written.
DbStatus JournalStore::insertDocument(const JournalDocument& doc) {
    auto prepared = documentStatements();
    if (!prepared) {
        return DbStatus::failure(prepared.error());
    }
    DocumentStatements& s = **prepared;
    const ReceiptRow& r = doc.receipt;
    return m_db.transaction([&](QSqlDatabase& db) -> DbStatus {
        const QVariant zn = Sql::text(r.zn, "tb_ch", "zn");
        if (db.driverName() == QLatin1String("QPSQL")) {
            // The lock must be held before the count below is taken; PostgreSQL keeps it until the
            // transaction ends, so a second writer of the same document counts only after the
            // first has committed or rolled back.
            s.lock.bindValue(QStringLiteral(":zn"), zn);
            s.lock.bindValue(QStringLiteral(":di_chek"), r.diChek);
            const bool locked = s.lock.exec();
            s.lock.finish();
            if (!locked) {
                return DbStatus::failure(s.lock.lastError().text());
            }
        }
        s.seen.bindValue(QStringLiteral(":zn"), zn);
        s.seen.bindValue(QStringLiteral(":di_chek"), r.diChek);
        // Both steps must succeed for the count to mean anything; a failed check is an error and
        // is not taken as "not stored yet".
        const bool counted = s.seen.exec() && s.seen.next();
        const qint64 stored = counted ? s.seen.value(0).toLongLong() : 0;
        s.seen.finish(); // a statement left open keeps the commit from going through
        if (!counted) {
            return DbStatus::failure(s.seen.lastError().text());
        }
        if (stored > 0) {
            return DbStatus::duplicate(duplicateMessage(r.zn, r.diChek));
        }
        // Bound by position, in the order of the statements' placeholders.
        QSqlQuery& head = s.head;
        // Index 0 is :di_chek, 3 is :z and 9 is :zn in the INSERT prepared by
        // documentStatements(). A column added or moved there shifts the numbers here.
        head.bindValue(0, r.diChek);
        head.bindValue(1, Sql::text(r.typeCh, "tb_ch", "type_ch"));
        head.bindValue(2, Sql::dateTime(r.dataCh));
        head.bindValue(3, r.z);
        head.bindValue(4, Sql::text(r.sumCh, "tb_ch", "sum_ch"));
        head.bindValue(5, Sql::text(r.sumCh2, "tb_ch", "sum_ch2"));
        head.bindValue(6, Sql::text(r.sumCh3, "tb_ch", "sum_ch3"));
        head.bindValue(7, Sql::text(r.sumCh4, "tb_ch", "sum_ch4"));
        head.bindValue(8, Sql::text(r.sumCh5, "tb_ch", "sum_ch5"));
        head.bindValue(9, zn);
        if (!head.exec()) {
            return DbStatus::failure(head.lastError().text());
        }
        QSqlQuery& line = s.line;
        const QVariant lineZn = Sql::text(r.zn, "tb_pr", "zn"); // the same register for every line
        // The document number and register come from the receipt, not from the line's own diChek
        // and zn, so the stored lines match the header by which linesQuery finds them. A document
        // without lines is stored as a header alone.
        for (const LineRow& l : doc.lines) {
            line.bindValue(0, Sql::number(l.diPr));
            line.bindValue(1, r.diChek);
            line.bindValue(2, Sql::dateTime(l.dataPr));
            line.bindValue(3, Sql::text(l.codePr, "tb_pr", "code_pr"));
            line.bindValue(4, Sql::text(l.namePr, "tb_pr", "name_pr"));
            line.bindValue(5, Sql::number(l.qtyPr));
            line.bindValue(6, Sql::number(l.pricePr));
            line.bindValue(7, Sql::number(l.sumPr));
            line.bindValue(8, Sql::text(l.taxPr, "tb_pr", "tax_pr"));
            line.bindValue(9, lineZn);
            line.bindValue(10, Sql::text(l.dep, "tb_pr", "dep"));
            // Leaves the transaction body with the failure at the first bad line; the header and
            // the earlier lines were inserted in that same transaction.
            if (!line.exec()) {
                return DbStatus::failure(line.lastError().text());
            }
        }
        return {};
    });
}

// arg() fills the lowest-numbered marker first, so the document number goes to %1 and the register
// to %2: diChek 17 and zn "3000" give "Документ 17 РРО 3000 уже записан в базу".
QString JournalStore::duplicateMessage(const QString& zn, qint64 diChek) {
    return QStringLiteral("Документ %1 РРО %2 уже записан в базу").arg(diChek).arg(zn);
}

// Ordered by document number; id_ch settles the order where a database holds the same number
// twice.
DbResult<QSqlQuery> JournalStore::receiptsQuery(const QString& zn, qint64 z) {
    return Sql::run(m_db.connection(),
                    select("tb_ch") + QStringLiteral(" WHERE z = :z AND zn = :zn ORDER BY di_chek ASC, id_ch ASC"),
                    {{":z", z}, {":zn", zn}});
}

// Takes the documents of all the register's Z reports in one list, so those of different reports
// are told apart by the z in each row.
DbResult<QVector<ReceiptRow>> JournalStore::allReceipts(const QString& zn) {
    return readAll<ReceiptRow>(
        Sql::run(m_db.connection(), select("tb_ch") + QStringLiteral(" WHERE zn = :zn ORDER BY di_chek ASC, id_ch ASC"),
                 {{":zn", zn}}),
        &JournalStore::receiptFromRecord);
}

DbResult<QVector<ReceiptRow>> JournalStore::receipts(const QString& zn, qint64 z) {
    return readAll<ReceiptRow>(receiptsQuery(zn, z), &JournalStore::receiptFromRecord);
}

// Lines are ordered by pr, their row number in tb_pr, and not by di_pr, which may be missing. If a
// document number is stored twice for a register, the lines of both come back together.
DbResult<QSqlQuery> JournalStore::linesQuery(const QString& zn, qint64 diChek) {
    return Sql::run(m_db.connection(),
                    select("tb_pr") + QStringLiteral(" WHERE di_chek = :di_chek AND zn = :zn ORDER BY pr ASC"),
                    {{":di_chek", diChek}, {":zn", zn}});
}

// An empty list can mean a document without lines as well as a document that does not exist.
DbResult<QVector<LineRow>> JournalStore::lines(const QString& zn, qint64 diChek) {
    return readAll<LineRow>(linesQuery(zn, diChek), &JournalStore::lineFromRecord);
}

// Clears quantity and sum but leaves the rows, their prices and the sums in the tb_ch header as
// they are. It succeeds even if no line matches.
DbStatus JournalStore::zeroLines(const QString& zn, qint64 diChek) {
    auto q = Sql::run(m_db.connection(),
                      QStringLiteral("UPDATE tb_pr SET qty_pr = 0, sum_pr = 0 WHERE zn = :zn AND di_chek = :di_chek"),
                      {{":zn", zn}, {":di_chek", diChek}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}

// Removes a document and its lines in one transaction and reports how many rows went from each
// table. Rows are matched by number and register, so repeated copies of a document go together,
// and lines are deleted even when no header is found.
DbResult<JournalStore::Deleted> JournalStore::deleteReceipt(const QString& zn, qint64 diChek) {
    Deleted deleted;
    const DbStatus st = m_db.transaction([&](QSqlDatabase& db) -> DbStatus {
        const QVariant z = zn;
        const auto receipts = affectedIn(db, QStringLiteral("DELETE FROM tb_ch WHERE di_chek = :di_chek AND zn = :zn"),
                                         {{":di_chek", diChek}, {":zn", z}});
        if (!receipts) {
            return DbStatus::failure(receipts.error());
        }
        const auto lines = affectedIn(db, QStringLiteral("DELETE FROM tb_pr WHERE di_chek = :di_chek AND zn = :zn"),
                                      {{":di_chek", diChek}, {":zn", z}});
        if (!lines) {
            return DbStatus::failure(lines.error());
        }
        // Filled in after both deletes have succeeded; zeros mean that nothing matched, which
        // counts as success.
        deleted.receipts = *receipts;
        deleted.lines = *lines;
        return {};
    });
    if (!st) {
        return st;
    }
    return deleted;
}

// Removes everything stored for one register from the three tables in a single transaction. The
// counts are written through pointers into `deleted` as the loop goes from table to table.
DbResult<JournalStore::Deleted> JournalStore::deleteJournal(const QString& zn) {
    Deleted deleted;
    const DbStatus st = m_db.transaction([&](QSqlDatabase& db) -> DbStatus {
        const QVariant z = zn;
        // Lines, documents, Z reports: the same order as the journal was read in, backwards.
        for (auto [table, count] : {std::pair{"tb_pr", &deleted.lines}, std::pair{"tb_ch", &deleted.receipts},
                                    std::pair{"tb_z", &deleted.zReports}}) {
            // A table name cannot be a bound parameter, so it is put into the text from the fixed
            // list above, while the register is bound as usual.
            const auto n =
                affectedIn(db, QStringLiteral("DELETE FROM %1 WHERE zn = :zn").arg(QLatin1String(table)), {{":zn", z}});
            if (!n) {
                return DbStatus::failure(n.error());
            }
            *count = *n;
        }
        return {};
    });
    // If a later table fails, the counts already noted for the earlier ones are discarded and the
    // caller gets the error alone.
    if (!st) {
        return st;
    }
    return deleted;
}
