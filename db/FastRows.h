#pragma once

#include "DbResult.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>
#include <utility>

struct sqlite3_stmt;

// A forward-only read of many rows with one text parameter. On SQLite it steps the statement through the
// connection's own handle, without a QVariant per cell (a million lines read several times faster); on other
// engines it is a plain QSqlQuery. The connection stays the caller's: no descriptor of its own is opened.
class FastRows {
public:
    FastRows(QSqlDatabase db, QString sql, QString name, QString value);
    ~FastRows();
    FastRows(const FastRows&) = delete;
    FastRows& operator=(const FastRows&) = delete;

    // A further whole-number parameter, bound by exec().
    void bindInteger(const QString& name, qint64 value) { m_integers.append({name, value}); }
    DbStatus exec();
    bool next();
    // After next() returned false: the error that ended the rows, if any.
    DbStatus finish();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    QSqlDatabase m_db;
    QString m_sql;
    QString m_name;
    QString m_value;
    QList<std::pair<QString, qint64>> m_integers;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = 0;
    std::optional<QSqlQuery> m_query;
};
