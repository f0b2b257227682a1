/*
 * Wraps Qt SQL for its callers: run prepares, binds and executes a statement, insert also reads
 * the new row's key on either engine, and small converters carry values between C++ and QVariant,
 * with an empty optional, a null string or an invalid date standing for SQL NULL. Database
 * failures come back as DbStatus text. Nothing is kept between calls.
 */
#include "Sql.h"

#include "Schema.h"

#include <QSqlError>

namespace Sql {

DbResult<QSqlQuery> run(const QSqlDatabase& db, const QString& sql, std::initializer_list<Binding> values) {
    if (!db.isOpen()) {
        return DbStatus::failure(QStringLiteral("База данных не открыта"));
    }
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        return DbStatus::failure(q.lastError().text());
    }
    for (const Binding& b : values) {
        q.bindValue(QLatin1String(b.first), b.second);
    }
    if (!q.exec()) {
        return DbStatus::failure(q.lastError().text());
    }
    // The query stands before its first row, so callers need next() before value().
    return q;
}

// Meaningful right after next() returned false, which it does for the end of the rows and for an
// error alike.
DbStatus afterLastRow(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    return e.isValid() ? DbStatus::failure(e.text()) : DbStatus();
}

DbResult<qint64> insert(const QSqlDatabase& db, const QString& sql, const char* keyColumn,
                        std::initializer_list<Binding> values) {
    const bool pg = db.driverName() == QLatin1String("QPSQL");
    // The clause is appended as text, so for PostgreSQL the statement must end without a
    // semicolon.
    auto q = run(db, pg ? sql + QStringLiteral(" RETURNING ") + QLatin1String(keyColumn) : sql, values);
    if (!q) {
        return DbStatus::failure(q.error());
    }
    if (pg) {
        if (!q->next()) {
            const DbStatus st = afterLastRow(*q);
            return DbStatus::failure(st ? QStringLiteral("INSERT returned no key") : st.error());
        }
        return q->value(0).toLongLong();
    }
    const QVariant id = q->lastInsertId();
    if (!id.isValid() || id.isNull()) {
        return DbStatus::failure(QStringLiteral("INSERT returned no key"));
    }
    return id.toLongLong();
}

QVariant text(const QString& value, const char* table, const char* column) {
    // A null string becomes a typed NULL, while an empty one stays empty text.
    if (value.isNull()) {
        return QVariant(QMetaType::fromType<QString>());
    }
    return Schema::cut(value, Schema::textWidth(QLatin1String(table), QLatin1String(column)));
}

QVariant integer(std::optional<qint64> value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qint64>());
}

QVariant number(std::optional<double> value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

QVariant dateTime(const QDateTime& value) {
    if (!value.isValid()) {
        return QVariant(QMetaType::fromType<QDateTime>());
    }
    // Stored as wall-clock time of the register: the same text on SQLite, no zone shift on PostgreSQL.
    // A value that already is wall-clock time is passed on: making a new one costs a time-zone lookup.
    if (value.timeSpec() == Qt::LocalTime) {
        return value;
    }
    // Date and clock reading are kept and the zone is dropped: 10:30 UTC becomes 10:30 local, not
    // a converted hour.
    return QDateTime(value.date(), value.time());
}

std::optional<qint64> optInteger(const QVariant& v) {
    if (v.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // Text that is not a number, such as abc, reads as no value rather than 0.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> optNumber(const QVariant& v) {
    if (v.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

QDateTime toDateTime(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    if (v.metaType() == QMetaType::fromType<QDateTime>()) {
        const QDateTime d = v.toDateTime();
        // Rebuilt from date and time so that a zone set by the driver does not travel on with the
        // value.
        return QDateTime(d.date(), d.time());
    }
    // SQLite keeps the bound QDateTime as ISO text.
    QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!d.isValid()) {
        d = QDateTime::fromString(v.toString(), Qt::ISODate);
    }
    return d.isValid() ? QDateTime(d.date(), d.time()) : QDateTime();
}

} // namespace Sql
