#pragma once

#include "DbResult.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

// Statements of the stores: prepared, every value bound as a parameter, never spliced into the text.
namespace Sql {

using Binding = std::pair<const char*, QVariant>;

// Prepares `sql` on `db`, binds the named values and runs it.
DbResult<QSqlQuery> run(const QSqlDatabase& db, const QString& sql, std::initializer_list<Binding> values = {});

// The query's state once next() has returned false: a damaged page or a lost connection also ends the rows, and
// only the query's last error tells that apart from the end of the result.
DbStatus afterLastRow(const QSqlQuery& q);

// Runs an INSERT and returns the new row's key (RETURNING on PostgreSQL, the last rowid on SQLite).
DbResult<qint64> insert(const QSqlDatabase& db, const QString& sql, const char* keyColumn,
                        std::initializer_list<Binding> values);

// Parameter values with their SQL type kept when they are NULL.
QVariant text(const QString& value, const char* table, const char* column); // cut to the column's width
QVariant integer(std::optional<qint64> value);
QVariant number(std::optional<double> value);
QVariant dateTime(const QDateTime& value); // NULL when invalid; seconds kept, no zone

// Reading a row back.
std::optional<qint64> optInteger(const QVariant& v);
std::optional<double> optNumber(const QVariant& v);
QDateTime toDateTime(const QVariant& v);

} // namespace Sql
