/*
 * Maps tb_zn rows to RegisterRow values and back through parameterised statements run by Sql::run,
 * whose error text is passed on. Reads go through fromRecord and end with Sql::afterLastRow, so
 * that a broken fetch is not taken for the end of the rows. add and update first put the factory
 * number through factoryNumberProblem, then refuse a duplicate: add inside its INSERT, update with
 * a count beforehand. No transaction is opened here, and the Database must outlive the object.
 */
#include "RegisterStore.h"

#include "Database.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {
// Shared by the three reads. fromRecord looks columns up by these names, so one dropped here would
// come back as 0 or an empty string.
const QString kSelect = QStringLiteral("SELECT id_zn, zn, ip, pass, inf FROM tb_zn");
}

RegisterRow RegisterStore::fromRecord(const QSqlQuery& q) {
    RegisterRow r;
    r.id = q.value(QStringLiteral("id_zn")).toLongLong();
    r.zn = q.value(QStringLiteral("zn")).toString();
    r.ip = q.value(QStringLiteral("ip")).toString();
    r.pass = q.value(QStringLiteral("pass")).toString();
    r.inf = q.value(QStringLiteral("inf")).toString();
    return r;
}

// next() returns false both when there is no row and when fetching failed, so the error is looked
// at before answering none. An empty optional is a success: callers test the result first, then
// the optional.
DbResult<std::optional<RegisterRow>> RegisterStore::firstRow(QSqlQuery& q) {
    if (q.next()) {
        return std::optional<RegisterRow>(fromRecord(q));
    }
    if (const DbStatus st = Sql::afterLastRow(q); !st) {
        return st;
    }
    return std::optional<RegisterRow>();
}

DbResult<QVector<RegisterRow>> RegisterStore::all() {
    auto q = Sql::run(m_db.connection(), kSelect + QStringLiteral(" ORDER BY id_zn ASC"));
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QVector<RegisterRow> rows;
    while (q->next()) {
        rows << fromRecord(*q);
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return rows;
}

DbResult<std::optional<RegisterRow>> RegisterStore::findByZn(const QString& zn) {
    auto q = Sql::run(m_db.connection(), kSelect + QStringLiteral(" WHERE zn = :zn ORDER BY id_zn ASC"), {{":zn", zn}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    return firstRow(*q);
}

DbResult<std::optional<RegisterRow>> RegisterStore::findById(qint64 id) {
    auto q = Sql::run(m_db.connection(), kSelect + QStringLiteral(" WHERE id_zn = :id"), {{":id", id}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    return firstRow(*q);
}

// Tests each character: 0x20 and above pass, except 0x7F. For a number given as 12, TAB, 34 the
// TAB (0x09) is refused, and simplified() shows it as «12 34», so that the message stays on one
// line. An empty number gives no problem.
QString RegisterStore::factoryNumberProblem(const QString& zn) {
    for (QChar c : zn) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return QStringLiteral(
                       "Заводской номер «%1» содержит табуляцию, перевод строки или другой управляющий символ")
                .arg(zn.simplified());
        }
    }
    return {};
}

QString RegisterStore::duplicateText(const QString& zn) {
    return QStringLiteral("РРО с заводским номером «%1» уже есть в таблице РРО").arg(zn);
}

// Leaving out exceptId lets a row be saved under its own number: row 5 keeping its number counts
// 0, while row 5 taking the number of row 7 counts 1 and is refused.
DbStatus RegisterStore::checkUnique(const QSqlDatabase& db, const QString& zn, qint64 exceptId) {
    auto q = Sql::run(db, QStringLiteral("SELECT count(*) FROM tb_zn WHERE zn = :zn AND id_zn <> :id"),
                      {{":zn", zn}, {":id", exceptId}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    // count(*) yields a row even when nothing matches, so no row here means the fetch failed.
    if (!q->next()) {
        return DbStatus::failure(q->lastError().text());
    }
    return q->value(0).toLongLong() == 0 ? DbStatus() : DbStatus::failure(duplicateText(zn));
}

DbResult<qint64> RegisterStore::add(const RegisterRow& row) {
    if (const QString problem = factoryNumberProblem(row.zn); !problem.isEmpty()) {
        return DbStatus::failure(problem);
    }
    // The documents of a register are keyed by its factory number: a second row with the same number would mix
    // two registers' journals. The insert checks it in the same statement, so a process adding the same number
    // meanwhile cannot slip in between; no transaction of its own, so it may run inside the caller's.
    const QSqlDatabase db = m_db.connection();
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    // A SELECT without FROM gives one row, or none when the number exists, so a duplicate inserts
    // nothing and raises no SQL error; the branches below recognise it by the missing row.
    QString sql = QStringLiteral("INSERT INTO tb_zn (zn, ip, pass, inf) SELECT :zn, :ip, :pass, :inf "
                                 "WHERE NOT EXISTS (SELECT 1 FROM tb_zn WHERE zn = :zn2)");
    if (pg) {
        sql += QStringLiteral(" RETURNING id_zn");
    }
    // Cut once and bound to both :zn and :zn2, so the number is compared in the form in which it
    // is stored.
    const QVariant zn = Sql::text(row.zn, "tb_zn", "zn");
    auto q = Sql::run(db, sql,
                      {{":zn", zn},
                       {":ip", Sql::text(row.ip, "tb_zn", "ip")},
                       {":pass", Sql::text(row.pass, "tb_zn", "pass")},
                       {":inf", Sql::text(row.inf, "tb_zn", "inf")},
                       {":zn2", zn}});
    if (!q) {
        return DbStatus::failure(q.error());
    }
    if (pg) {
        if (!q->next()) {
            return q->lastError().isValid() ? DbStatus::failure(q->lastError().text())
                                            : DbStatus::failure(duplicateText(row.zn));
        }
        return q->value(0).toLongLong();
    }
    // Tested before the key is read: SQLite's last insert id belongs to the connection and could
    // still be that of an earlier insert.
    if (q->numRowsAffected() == 0) {
        return DbStatus::failure(duplicateText(row.zn));
    }
    const QVariant id = q->lastInsertId();
    if (!id.isValid() || id.isNull()) {
        return DbStatus::failure(QStringLiteral("INSERT returned no key"));
    }
    return id.toLongLong();
}

DbResult<qint64> RegisterStore::addFound(const QString& zn, const QString& connection, const QString& parameter) {
    if (connection.size() > Schema::textWidth(QStringLiteral("tb_zn"), QStringLiteral("pass"))) {
        return DbStatus::failure(
            QStringLiteral("РРО %1 не добавлен: имя порта %2 длиннее, чем помещается в таблицу РРО")
                .arg(zn, connection));
    }
    RegisterRow row;
    row.zn = zn;
    row.pass = connection;
    row.ip = parameter;
    return add(row);
}

DbStatus RegisterStore::update(const RegisterRow& row) {
    if (const QString problem = factoryNumberProblem(row.zn); !problem.isEmpty()) {
        return DbStatus::failure(problem);
    }
    const QSqlDatabase db = m_db.connection();
    if (const DbStatus unique = checkUnique(db, row.zn, row.id); !unique) {
        return unique;
    }
    auto q =
        Sql::run(db, QStringLiteral("UPDATE tb_zn SET zn = :zn, ip = :ip, pass = :pass, inf = :inf WHERE id_zn = :id"),
                 {{":zn", Sql::text(row.zn, "tb_zn", "zn")},
                  {":ip", Sql::text(row.ip, "tb_zn", "ip")},
                  {":pass", Sql::text(row.pass, "tb_zn", "pass")},
                  {":inf", Sql::text(row.inf, "tb_zn", "inf")},
                  {":id", row.id}});
    // An id that matches no row is still a success: only a failed statement is reported. setInf
    // and remove answer the same way.
    return q ? DbStatus() : DbStatus::failure(q.error());
}

DbStatus RegisterStore::setInf(qint64 id, const QString& inf) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("UPDATE tb_zn SET inf = :inf WHERE id_zn = :id"),
                      {{":inf", Sql::text(inf, "tb_zn", "inf")}, {":id", id}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}

DbStatus RegisterStore::remove(qint64 id) {
    auto q = Sql::run(m_db.connection(), QStringLiteral("DELETE FROM tb_zn WHERE id_zn = :id"), {{":id", id}});
    return q ? DbStatus() : DbStatus::failure(q.error());
}
