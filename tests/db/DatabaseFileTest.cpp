#include "common/IniFile.h"
#include "db/Database.h"
#include "db/RegisterStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DatabaseFile, MissingFileIsCreatedWithTheSchema) {
    QTemporaryDir dir;
    const DatabaseConfig c = DatabaseConfig::fromWorkingFolder(dir.path());
    EXPECT_EQ(c.engine, Schema::Engine::SQLite);
    EXPECT_EQ(c.sqlitePath, QDir(dir.path()).filePath("bazes/bazess.db"));
    Database db(c);
    ASSERT_TRUE(db.open().ok());
    EXPECT_TRUE(QFile::exists(c.sqlitePath));
    EXPECT_TRUE(RegisterStore(db).all()->isEmpty());
}

TEST(DatabaseFile, SomethingElseInItsPlaceIsReportedAndKept) {
    const QByteArray garbage = QByteArray("This is my thesis, not a database.\n").repeated(200);
    struct Case {
        const char* what;
        bool directory;
        QByteArray bytes;
    } cases[] = {
        {"text file", false, garbage},
        {"file with a damaged header", false, QByteArray("SQLite format 2\0", 16) + garbage},
        {"folder", true, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("bazes/bazess.db");
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (c.directory) {
            QDir().mkpath(path);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        Database db(DatabaseConfig::sqlite(path));
        const DbStatus st = db.open();
        EXPECT_FALSE(st.ok()) << c.what;
        EXPECT_FALSE(st.error().isEmpty()) << c.what;
        EXPECT_FALSE(RegisterStore(db).all().ok()) << c.what;
        if (!c.directory) {
            EXPECT_EQ(readAll(path), c.bytes) << c.what << ": the file must stay as it was";
        }
    }
}

TEST(DatabaseConfig, EngineFromTheSettingsFile) {
    struct Case {
        const char* ini;
        Schema::Engine engine;
        const char* describe; // after the working folder for SQLite
    } cases[] = {
        {"", Schema::Engine::SQLite, "bazes/bazess.db"},
        {"[Seting]\nSetStyle=Windows\n", Schema::Engine::SQLite, "bazes/bazess.db"},
        {"[Database]\nHost=db.shop.lan\nUser=kassa\nPassword=secret\n", Schema::Engine::PostgreSQL,
         "PostgreSQL kassa@db.shop.lan:5432/ravik"},
        {"[database]\nengine=postgresql\nport=6543\nname=shop\n", Schema::Engine::PostgreSQL,
         "PostgreSQL localhost:6543/shop"},
        {"[Database]\nEngine=SQLite\nHost=db.shop.lan\n", Schema::Engine::SQLite, "bazes/bazess.db"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QFile f(QDir(dir.path()).filePath("XM.lic"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.ini);
        f.close();
        const DatabaseConfig cfg = DatabaseConfig::fromWorkingFolder(dir.path());
        EXPECT_EQ(cfg.engine, c.engine) << c.ini;
        EXPECT_TRUE(cfg.describe().endsWith(QDir::toNativeSeparators(c.describe))) << cfg.describe().toStdString();
        EXPECT_FALSE(cfg.describe().contains("secret"));
    }
}

} // namespace
