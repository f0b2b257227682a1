#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <span>

// The one description of the database: seven tables, their columns in binding order, and the indexes the
// journal and the sales view search by. Both engines get their DDL from here.
namespace Schema {

enum class Engine { SQLite, PostgreSQL };

enum class ColumnType {
    AutoNumber, // row key
    Integer,
    Double,
    DateTime,
    Text, // text(width)
};

struct Column {
    const char* name;
    ColumnType type;
    int width = 0; // characters, Text only
};

struct Table {
    const char* name;
    std::span<const Column> columns;
};

struct Index {
    const char* name;
    const char* table;
    const char* columns; // comma-separated
};

std::span<const Table> tables();
const Table* table(const QString& name);

// Width of a text column (0 when the column is not text or unknown).
int textWidth(const QString& table, const QString& column);

// "col1, col2, ..." of a table, in binding order.
QString columnList(const char* table);

// The text cut to `width` characters; a surrogate pair is never split.
QString cut(const QString& text, int width);

// The tables a database already holds (names and columns, any letter case), judged before anything is created in
// it. Empty when the database is ours or empty: each of our tables it has carries all our columns (more are
// fine), and - unless `othersAllowed` - a database with tables has at least one of ours. Otherwise the reason.
QString layoutProblem(const QMap<QString, QStringList>& existing, bool othersAllowed);

// CREATE TABLE / CREATE INDEX statements, each safe to run on a database that already has the object.
QStringList createStatements(Engine engine);

} // namespace Schema
