/*
 * Runs one parameterised SELECT along one of two paths, chosen in exec(): a raw SQLite statement
 * when the driver exposes its handle, otherwise a QSqlQuery. From then on the presence of m_query
 * tells the other methods which path is in use. Callers run exec(), then next() until it returns
 * false, then finish() to tell the end of the rows from an error; the column readers are valid
 * only while next() has returned true.
 */
#include "FastRows.h"

#include "Sql.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace {

// Returns null for any driver whose handle is not a sqlite3*, which sends exec() down the
// QSqlQuery path. The variant stores the pointer itself, so constData() is the address of that
// pointer and needs one more dereference.
sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

FastRows::FastRows(QSqlDatabase db, QString sql, QString name, QString value)
    : m_db(std::move(db)), m_sql(std::move(sql)), m_name(std::move(name)), m_value(std::move(value)) {}

FastRows::~FastRows() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
    }
}

DbStatus FastRows::exec() {
    if (sqlite3* h = handleOf(m_db)) {
        // SQLite names its parameters as written: ":zn" stays ":zn".
        const QByteArray sql = m_sql.toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
            return DbStatus::failure(QString::fromUtf8(sqlite3_errmsg(h)));
        }
        const QByteArray value = m_value.toUtf8();
        // Index 0 means the statement has no parameter of that name; real indexes start at 1.
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `value` is gone
        // once exec() returns, before the first step.
        const int index = sqlite3_bind_parameter_index(m_stmt, m_name.toUtf8().constData());
        if (index == 0 ||
            sqlite3_bind_text(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            return DbStatus::failure(QString::fromUtf8(sqlite3_errmsg(h)));
        }
        for (const auto& [name, number] : m_integers) {
            const int i = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
            if (i == 0 || sqlite3_bind_int64(m_stmt, i, number) != SQLITE_OK) {
                return DbStatus::failure(QString::fromUtf8(sqlite3_errmsg(h)));
            }
        }
        // Nothing has been stepped yet, so an error while the statement runs shows up in next()
        // and finish(), not here.
        return {};
    }
    m_query.emplace(m_db);
    // Forward-only has to be set before the query is executed; it spares the driver from caching
    // rows already passed.
    m_query->setForwardOnly(true);
    if (!m_query->prepare(m_sql)) {
        return DbStatus::failure(m_query->lastError().text());
    }
    m_query->bindValue(m_name, m_value);
    for (const auto& [name, number] : m_integers) {
        m_query->bindValue(name, number);
    }
    if (!m_query->exec()) {
        return DbStatus::failure(m_query->lastError().text());
    }
    return {};
}

bool FastRows::next() {
    if (m_query) {
        return m_query->next();
    }
    // The step's code is kept for finish(). Without a prepared statement it becomes SQLITE_MISUSE,
    // so finish() reports a failure instead of an empty result.
    m_rc = m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
    return m_rc == SQLITE_ROW;
}

DbStatus FastRows::finish() {
    if (m_query) {
        return Sql::afterLastRow(*m_query);
    }
    if (m_rc == SQLITE_DONE) {
        return {};
    }
    return DbStatus::failure(QString::fromUtf8(sqlite3_errstr(m_rc)));
}

bool FastRows::isNull(int column) const {
    return m_query ? m_query->value(column).isNull() : sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 FastRows::int64(int column) const {
    return m_query ? m_query->value(column).toLongLong() : sqlite3_column_int64(m_stmt, column);
}

double FastRows::real(int column) const {
    return m_query ? m_query->value(column).toDouble() : sqlite3_column_double(m_stmt, column);
}

QString FastRows::text(int column) const {
    if (m_query) {
        return m_query->value(column).toString();
    }
    // The text is fetched before its length, since sqlite3_column_bytes must count the UTF-8 form
    // that this call may create by conversion. A NULL cell gives a null QString.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_stmt, column)) : QString();
}
