/*
 * Adds a row to tb_read for the outcome of a read and looks up the newest successful one; a failed
 * query comes back as a failure status with its error.
 */
#include "ReadHistoryStore.h"

#include "Database.h"
#include "Sql.h"

DbStatus ReadHistoryStore::record(const QString& zn, const QDateTime& when, bool readToEnd, const QString& result) {
    const auto q = Sql::run(m_db.connection(),
                            QStringLiteral("INSERT INTO tb_read (zn, data_read, ok, result) "
                                           "VALUES (:zn, :data_read, :ok, :result)"),
                            {{":zn", Sql::text(zn, "tb_read", "zn")},
                             {":data_read", Sql::dateTime(when)},
                             {":ok", Sql::integer(readToEnd ? 1 : 0)},
                             {":result", Sql::text(result, "tb_read", "result")}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}

DbResult<std::optional<QDateTime>> ReadHistoryStore::lastSuccess(const QString& zn) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("SELECT MAX(data_read) FROM tb_read WHERE zn = :zn AND ok = 1"),
                      {{":zn", Sql::text(zn, "tb_read", "zn")}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    // MAX returns one row even when no read matches, with NULL in it, so a register without a
    // successful read normally gets past this branch and ends at the isValid() check.
    if (!q->next()) {
        const DbStatus s = Sql::afterLastRow(*q);
        if (!s) {
            return s;
        }
        return std::optional<QDateTime>();
    }
    const QDateTime when = Sql::toDateTime(q->value(0));
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}
