/*
 * Opens databases in temporary folders that start out in different states (absent, foreign, older,
 * damaged) and checks what `Database::open` reports and what it leaves on disk. The file tests put
 * something at `bazes/bazess.db`, open it, then either read it through `RegisterStore` or compare
 * its bytes with those from before. The rule behind accepting or refusing a file,
 * `Schema::layoutProblem`, is also tried directly on table lists, without a file. The last test
 * covers how the settings file picks the engine. Connections are counted process-wide in the
 * thread test, so a connection left open elsewhere would upset its numbers.
 */
#include "support/DatabaseFiles.h"

#include "common/IniFile.h"
#include "db/Database.h"
#include "db/RegisterStore.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A file that can't be opened gives the same empty array as an empty file, so the before and after
// comparisons mean something only for files that have content.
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
    // The garbage is 35 bytes taken 200 times, 7000 in all, well past the 100-byte SQLite header.
    // In the damaged header the explicit length 16 keeps the closing zero byte; the genuine magic
    // is the same 16 bytes with a 3 instead of the 2.
    struct Case {
        const char* what;
        bool directory;
        QByteArray bytes;
    } cases[] = {
        {"text file", false, garbage},
        {"file with a damaged header", false, QByteArray("SQLite format 2\0", 16) + garbage},
        {"a few bytes", false, "hi\n"},
        {"folder", true, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("bazes/bazess.db");
        // `QFile` doesn't create folders, so the parent has to exist before the file can be
        // written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (c.directory) {
            QDir().mkpath(path);
        } else {
            // The file object goes out of scope at the end of this branch, which flushes and
            // closes it before the database opens the same path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        Database db(DatabaseConfig::sqlite(path));
        const DbStatus st = db.open();
        EXPECT_FALSE(st.ok()) << c.what;
        EXPECT_TRUE(st.error().endsWith("не файл базы данных SQLite")) << c.what << ": " << st.error().toStdString();
        // After a refused open the store must fail too; an empty list would look like a database
        // without registers.
        EXPECT_FALSE(RegisterStore(db).all().ok()) << c.what;
        if (!c.directory) {
            EXPECT_EQ(readAll(path), c.bytes) << c.what << ": the file must stay as it was";
        }
    }
}

// QtSql forbids closing a connection from another thread; the thread that opened it closes it.
TEST(DatabaseFile, ClosingLeavesAnotherRunningThreadsConnectionToIt) {
    QTemporaryDir dir;
    Database db(DatabaseConfig::sqlite(QDir(dir.path()).filePath("bazes/bazess.db")));
    ASSERT_TRUE(db.open().ok());
    // Two signals fix the order: `opened` says the worker's connection exists, `closeNow` keeps
    // the worker alive until `closeAll` has run in the main thread.
    QSemaphore opened;
    QSemaphore closeNow;
    QStringList namesInThread;
    QThread* worker = QThread::create([&] {
        // An ASSERT here would return from the lambda before `opened.release()`, and the main
        // thread would wait forever.
        EXPECT_TRUE(db.open().ok());
        opened.release();
        closeNow.acquire();
        db.closeThreadConnections();
        // Taken after both threads have closed their connections, so it should be empty. The main
        // thread reads it only after `wait()`, which makes a lock unnecessary.
        namesInThread = QSqlDatabase::connectionNames();
    });
    worker->start();
    opened.acquire();
    ASSERT_EQ(QSqlDatabase::connectionNames().size(), 2);
    db.closeAll();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), 1) << "the worker's own stays with it";
    closeNow.release();
    // A `QThread` must have finished before it is deleted; destroying a running one aborts the
    // program.
    worker->wait();
    delete worker;
    EXPECT_TRUE(namesInThread.isEmpty());
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
}

TEST(Schema, LayoutOfWhatIsAlreadyThere) {
    // Built from the schema itself and put in upper case, so this case follows later schema
    // changes and proves that letter case is ignored.
    QMap<QString, QStringList> ours;
    for (const Schema::Table& t : Schema::tables()) {
        QStringList columns;
        for (const Schema::Column& c : t.columns) {
            columns << QString::fromLatin1(c.name).toUpper();
        }
        ours.insert(QString::fromLatin1(t.name).toUpper(), columns);
    }
    const QStringList znColumns{"id_zn", "zn", "ip", "pass", "inf"};
    struct Case {
        const char* name;
        QMap<QString, QStringList> existing;
        bool othersAllowed;
        QString problem; // a part of it; empty: the database is fine
    };
    // The expected text names orders before users although the case lists users first: a `QMap`
    // iterates in key order. With `othersAllowed` set, unknown tables are accepted, but a `tb_zn`
    // with the wrong columns is still a problem.
    const Case cases[] = {
        {"empty", {}, false, ""},
        {"ours, in any letter case", ours, false, ""},
        {"ours with more columns and tables",
         {{"tb_zn", znColumns + QStringList{"note"}}, {"notes", {"a"}}},
         false,
         ""},
        {"only some of ours", {{"tb_zn", znColumns}}, false, ""},
        {"another program's tables", {{"users", {"id", "name"}}, {"orders", {"id"}}}, false, "orders, users"},
        {"another program's tables on a shared server", {{"users", {"id"}}}, true, ""},
        {"tb_zn of another layout", {{"tb_zn", {"id", "serial"}}}, false, "в таблице tb_zn нет столбцов id_zn, zn"},
        {"tb_zn of another layout on a server", {{"tb_zn", {"id"}}}, true, "в таблице tb_zn нет столбцов"},
        {"SQLite's own tables", {{"sqlite_sequence", {"name", "seq"}}}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = Schema::layoutProblem(c.existing, c.othersAllowed);
        // Every string contains the empty string, so a fine database needs its own exact
        // comparison.
        if (c.problem.isEmpty()) {
            EXPECT_EQ(problem, QString());
        } else {
            EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
        }
    }
}

// The probe's file got our tables and write-ahead mode before the program failed: now it is refused untouched.
TEST(DatabaseFile, AForeignSqliteFileIsLeftExactlyAsItWas) {
    // The second file has a table with our name but the columns id and serial, so recognising the
    // name alone would wrongly accept it.
    const std::function<void(const QString&)> cases[] = {
        DatabaseFiles::writeForeign,
        [](const QString& path) {
            DatabaseFiles::writeSqlite(path, {"CREATE TABLE tb_zn (id INTEGER PRIMARY KEY, serial TEXT)",
                                              "INSERT INTO tb_zn (serial) VALUES ('x')"});
        },
    };
    int n = 0;
    for (const auto& writeFile : cases) {
        SCOPED_TRACE(n++);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("bazes/bazess.db");
        writeFile(path);
        const QByteArray before = readAll(path);
        {
            Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
            const DbStatus st = db.open();
            EXPECT_FALSE(st.ok());
            EXPECT_TRUE(st.error().contains(QDir::toNativeSeparators(path))) << st.error().toStdString();
            EXPECT_TRUE(st.error().contains("не база данных этой программы")) << st.error().toStdString();
            EXPECT_FALSE(RegisterStore(db).all().ok());
        }
        // SQLite records write-ahead mode in the file header, so a mere switch of journal mode
        // would change these bytes.
        EXPECT_EQ(readAll(path), before) << "the file must stay as it was, journal mode included";
        // A journal, `-wal` or `-shm` file left beside the database would show up in this list.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"bazess.db"});
    }
}

// A file of ours from before some tables existed, with a table of the user's own: the missing ones are added.
TEST(DatabaseFile, AnOlderFileOfOursGetsTheMissingTables) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("bazes/bazess.db");
    // `tb_zn` has the five columns we need plus a `note` of the user's. The inserted row leaves
    // `inf` and `note` NULL, and it must still be readable after the upgrade.
    DatabaseFiles::writeSqlite(
        path,
        {"CREATE TABLE tb_zn (id_zn INTEGER PRIMARY KEY AUTOINCREMENT, zn TEXT, ip TEXT, pass TEXT, "
         "inf TEXT, note TEXT)",
         "INSERT INTO tb_zn (zn, ip, pass) VALUES ('КР1', '10.0.0.1', 'LAN')", "CREATE TABLE my_notes (text TEXT)"});
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    ASSERT_TRUE(db.open().ok());
    const auto rows = RegisterStore(db).all();
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().zn, "КР1");
    EXPECT_TRUE(db.connection().tables().contains("tb_kf"));
}

// The probe printed 1399 of 3000 registers and reported success: the rows before a damaged page are no answer.
TEST(DatabaseFile, ADamagedPageIsAnErrorNotAShorterList) {
    QTemporaryDir dir;
    DatabaseFiles::writeDamaged(dir.path());
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    // Opening succeeds because the damage shows only when rows are read; the error has to come
    // from the queries below.
    ASSERT_TRUE(db.open().ok());
    const auto all = RegisterStore(db).all();
    EXPECT_FALSE(all.ok());
    EXPECT_FALSE(all.error().isEmpty());
    // A search that has to pass the damaged page fails the same way.
    const auto last =
        RegisterStore(db).findByZn(QStringLiteral("КР%1").arg(DatabaseFiles::kRegisters - 1, 8, 10, QLatin1Char('0')));
    EXPECT_FALSE(last.ok());
    // To say that a name is absent the search must have seen the whole table, which the damaged
    // page prevents.
    const auto none = RegisterStore(db).findByZn(QStringLiteral("нет такого"));
    EXPECT_FALSE(none.ok()) << "not found is not the same as not readable";
}

TEST(DatabaseConfig, EngineFromTheSettingsFile) {
    // A Host without an Engine selects PostgreSQL, while an explicit Engine=SQLite wins over the
    // Host. Section and key names match in any letter case. Missing values are filled in: the
    // third case gives neither port nor name and gets 5432 and ravik, the fourth gives no host and
    // gets localhost.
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
        // Closing flushes the text to disk before the configuration is read from it.
        f.close();
        const DatabaseConfig cfg = DatabaseConfig::fromWorkingFolder(dir.path());
        EXPECT_EQ(cfg.engine, c.engine) << c.ini;
        EXPECT_TRUE(cfg.describe().endsWith(QDir::toNativeSeparators(c.describe))) << cfg.describe().toStdString();
        EXPECT_FALSE(cfg.describe().contains("secret"));
    }
}

} // namespace
