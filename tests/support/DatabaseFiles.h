#pragma once

#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

// Database files that are not what they should be. (Tests that include this link the db library.)
namespace DatabaseFiles {

inline constexpr int kRegisters = 3000;

// An SQLite file as another program makes it: the statements run in order on a connection of its own.
inline void writeSqlite(const QString& path, const QStringList& statements) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements) {
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
}

// Another program's database with a few rows.
inline void writeForeign(const QString& path) {
    writeSqlite(path, {"CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)",
                       "CREATE TABLE orders (id INTEGER, total REAL)", "INSERT INTO users (name) VALUES ('Олена')"});
}

// A working folder's database whose register table has a damaged page in the middle: the rows before it read as
// usual, then SQLite reports the damage. kRegisters registers (each with a long receipt header, so the table
// spans many pages) are written, the database closed and one page half-way through the file overwritten.
inline void writeDamaged(const QString& workingFolder) {
    const DatabaseConfig config = DatabaseConfig::fromWorkingFolder(workingFolder);
    {
        Database db(config);
        ASSERT_TRUE(db.open().ok());
        const DbStatus st = db.transaction([&](QSqlDatabase&) -> DbStatus {
            for (int i = 0; i < kRegisters; ++i) {
                RegisterRow row;
                row.zn = QStringLiteral("КР%1").arg(i, 8, 10, QLatin1Char('0'));
                row.pass = QStringLiteral("LAN");
                row.ip = QStringLiteral("127.0.0.1");
                row.inf = QString(200, QLatin1Char('x'));
                if (const auto id = RegisterStore(db).add(row); !id) {
                    return DbStatus::failure(id.error());
                }
            }
            return {};
        });
        ASSERT_TRUE(st.ok()) << st.error().toStdString();
    }
    // The last connection is gone: its log was folded into the file and removed.
    ASSERT_FALSE(QFileInfo::exists(config.sqlitePath + QStringLiteral("-wal")));

    QFile f(config.sqlitePath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    const qint64 pages = f.size() / pageSize;
    ASSERT_GT(pages, 20);
    ASSERT_TRUE(f.seek((pages / 2 - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(pageSize, char(0xFF))), pageSize);
}

} // namespace DatabaseFiles
