/*
 * Restores archives into temporary working folders and compares the outcome by database dump, raw
 * bytes and file lists. `RestoreDatabase` works in two steps on one object: `check` examines an
 * archive, and `replace` then puts its database in place. Success must keep the earlier databases
 * under other names; a refusal must leave the folder exactly as it was. Archives come either from
 * `BackupDatabase` or from `writeZip`, which lets a case choose the entry names, password and
 * encryption.
 */
#include "ArchiveTestSupport.h"

#include "common/IniFile.h"
#include "db/BackupDatabase.h"
#include "db/RestoreDatabase.h"
#include "db/SqliteFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ArchiveTest;

namespace {

// A fixed time used for backups and for restores whose resulting names don't matter; the test that
// looks at dated names passes its own times.
const QDateTime kStart(QDate(2025, 3, 5), QTime(9, 41, 7));

QString backUp(const QString& folder) {
    const BackupDatabase::Result r = BackupDatabase(folder, kStart).run();
    EXPECT_EQ(r.outcome, BackupDatabase::Outcome::Written) << r.message.toStdString();
    return r.archivePath;
}

// `replace` runs only if `check` accepted the archive. Callers get a single status and can't tell
// which of the two steps refused.
DbStatus restore(const QString& folder, const QString& archive, const QDateTime& now) {
    RestoreDatabase r(folder);
    DbStatus st = r.check(archive);
    return st ? r.replace(now) : st;
}

QStringList bazes(const QString& folder) {
    return filesUnder(QDir(folder).filePath("bazes"));
}

TEST(RestoreDatabase, ReplacesTheDatabaseAndKeepsEveryEarlierOne) {
    QTemporaryDir dir;
    const QString db = databasePath(dir.path());
    addRegisters(dir.path(), {"КР00000001"});
    const QStringList backedUp = dump(db);
    const QString archive = backUp(dir.path());

    // The database now holds registers 1 and 2 while the archive holds only 1, so the dumps tell
    // the restored database from the one set aside.
    addRegisters(dir.path(), {"КР00000002"});
    const QStringList first = dump(db);
    const QDateTime now1(QDate(2025, 3, 6), QTime(10, 0, 0));
    ASSERT_TRUE(restore(dir.path(), archive, now1).ok());
    EXPECT_EQ(dump(db), backedUp);
    EXPECT_EQ(dump(QDir(dir.path()).filePath("bazes/bazess_2.db")), first);

    // This restore needs the name `bazess_2.db` again. The copy already there (registers 1 and 2)
    // must move to a name made from `now2`, day-month-year and time, and the current database
    // (registers 1 and 3) takes over `bazess_2.db`.
    addRegisters(dir.path(), {"КР00000003"});
    const QStringList second = dump(db);
    const QDateTime now2(QDate(2025, 3, 7), QTime(11, 5, 9));
    // The object is kept, unlike in `restore`, because `doneText` is asked for after `replace`.
    RestoreDatabase again(dir.path());
    ASSERT_TRUE(again.check(archive).ok());
    ASSERT_TRUE(again.replace(now2).ok());
    EXPECT_TRUE(again.doneText().contains("bazess_2.db")) << again.doneText().toStdString();
    EXPECT_EQ(dump(db), backedUp);
    EXPECT_EQ(dump(QDir(dir.path()).filePath("bazes/bazess_2.db")), second);
    EXPECT_EQ(dump(QDir(dir.path()).filePath("bazes/bazess_2 07-03-25 11 05 09.db")), first);
    // The list is exact, so a leftover temporary file would fail here. The dated name comes before
    // `bazess_2.db` because a space sorts before a dot.
    EXPECT_EQ(bazes(dir.path()), QStringList({"bazess.db", "bazess_2 07-03-25 11 05 09.db", "bazess_2.db"}));
}

TEST(RestoreDatabase, ReadsTraditionalEncryptionAndCyrillicPasswords) {
    QTemporaryDir source;
    addRegisters(source.path(), {"КР00000001"});
    const QByteArray database = readFile(databasePath(source.path()));
    struct Case {
        const char* password;
        zip_uint16_t encryption;
    } cases[] = {{"9683", ZIP_EM_TRAD_PKWARE}, {"Пароль Ёж-7", ZIP_EM_AES_256}, {"Пароль Ёж-7", ZIP_EM_TRAD_PKWARE}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("XM.lic"));
        // The program takes the password from these settings as text, while `writeZip` gets the
        // raw UTF-8 bytes. The archive opens only if both end up as the same bytes.
        ini.writeString("Backup", "Password", QString::fromUtf8(c.password));
        ASSERT_TRUE(ini.save());
        const QString archive = dir.filePath("a.zip");
        writeZip(archive, {{"bazess.db", database}}, c.password, c.encryption);
        // This folder has no database yet, so restoring must also work when there is nothing to
        // set aside.
        const DbStatus st = restore(dir.path(), archive, kStart);
        EXPECT_TRUE(st.ok()) << c.password << " " << c.encryption << ": " << st.error().toStdString();
        EXPECT_EQ(dump(databasePath(dir.path())), dump(databasePath(source.path())));
    }
}

// Nothing but one sound database of ours, under its expected name, is ever put in place.
TEST(RestoreDatabase, RefusedArchivesLeaveTheDatabaseUntouched) {
    QTemporaryDir source;
    addRegisters(source.path(), {"КР00000001"});
    const QByteArray database = readFile(databasePath(source.path()));
    QByteArray damagedDatabase = database;
    // The first 4096 bytes, header included, stay intact: the file still looks like SQLite, and
    // the damage has to be found further in.
    for (qsizetype i = 4096; i < damagedDatabase.size(); i += 7) {
        damagedDatabase[i] = char(0x5a);
    }
    QByteArray ourArchive = readFile(backUp(source.path()));
    QByteArray damagedArchive = ourArchive;
    // 64 bytes are overwritten a third of the way in without changing the length, so the ZIP
    // directory at the end keeps its place.
    damagedArchive.replace(damagedArchive.size() / 3, 64, QByteArray(64, '\0'));

    QTemporaryDir other;
    {
        Database db(DatabaseConfig::sqlite(other.filePath("other.db")));
        ASSERT_TRUE(db.open().ok());
    }
    QByteArray foreignDatabase = readFile(other.filePath("other.db"));
    {
        // The full schema less one table, which the refusal must name. The block closes the file
        // before it is read back; otherwise the change might still sit in a write-ahead file.
        SqliteFile f;
        ASSERT_TRUE(f.open(other.filePath("other.db"), 0).isEmpty());
        ASSERT_TRUE(f.exec("DROP TABLE tb_pr; VACUUM;").isEmpty());
    }
    foreignDatabase = readFile(other.filePath("other.db"));
    // Our tables and something the schema never makes: each would act inside the program's own statements.
    auto oursWith = [&](const char* name, const char* sql) {
        const QString path = other.filePath(QString::fromLatin1(name));
        // Each variant starts from the same good database and differs by one statement, so nothing
        // else can explain the refusal.
        QFile::copy(databasePath(source.path()), path);
        SqliteFile f;
        EXPECT_TRUE(f.open(path, 0).isEmpty());
        EXPECT_TRUE(f.exec(sql).isEmpty()) << name;
        // Closed before reading, so that the change is in the file itself.
        f.close();
        return readFile(path);
    };
    const QByteArray withTrigger =
        oursWith("trigger.db", "CREATE TRIGGER wipe AFTER INSERT ON tb_pr BEGIN DELETE FROM tb_pr; END;");
    const QByteArray withView = oursWith("view.db", "CREATE VIEW v AS SELECT * FROM tb_zn;");
    const QByteArray withTable = oursWith("table.db", "CREATE TABLE notes (t TEXT);");

    // Two of the bad names end in `bazess.db`, so comparing just the last part of the path would
    // let them through. Traditional encryption checks a password against a single byte: about one
    // wrong password in 256 gets past that and fails only later, at the CRC.
    struct Case {
        const char* what;
        QList<Entry> entries; // empty: `raw` is the archive file
        QByteArray raw;
        QByteArray password;
        zip_uint16_t encryption;
        // A fragment the message must contain, not the whole text.
        const char* reason;
    } cases[] = {
        {"wrong password", {{"bazess.db", database}}, {}, "1111", ZIP_EM_AES_256, "неверный пароль"},
        {"wrong password, traditional", {{"bazess.db", database}}, {}, "1111", ZIP_EM_TRAD_PKWARE, "пароль"},
        {"damaged archive", {}, damagedArchive, "9683", ZIP_EM_AES_256, "архив"},
        {"not an archive", {}, "PK? not really\n", "9683", ZIP_EM_AES_256, "не является архивом ZIP"},
        {"two entries",
         {{"bazess.db", database}, {"readme.txt", "hi"}},
         {},
         "9683",
         ZIP_EM_AES_256,
         "файлов в архиве: 2"},
        {"parent folder", {{"../x", database}}, {}, "9683", ZIP_EM_AES_256, "\"../x\""},
        {"parent folder, our name", {{"../bazess.db", database}}, {}, "9683", ZIP_EM_AES_256, "../bazess.db"},
        {"absolute name", {{"/tmp/bazess.db", database}}, {}, "9683", ZIP_EM_AES_256, "/tmp/bazess.db"},
        {"link", {{"bazess.db", "/etc/passwd", true}}, {}, "9683", ZIP_EM_AES_256, "ссылка"},
        {"not a database",
         {{"bazess.db", QByteArray("Z-отчёт\n").repeated(500)}},
         {},
         "9683",
         ZIP_EM_AES_256,
         "не база данных"},
        {"damaged database", {{"bazess.db", damagedDatabase}}, {}, "9683", ZIP_EM_AES_256, "поврежден"},
        {"another program's database", {{"bazess.db", foreignDatabase}}, {}, "9683", ZIP_EM_AES_256, "tb_pr"},
        {"a trigger", {{"bazess.db", withTrigger}}, {}, "9683", ZIP_EM_AES_256, "не база данных программы"},
        {"a view", {{"bazess.db", withView}}, {}, "9683", ZIP_EM_AES_256, "не база данных программы"},
        {"a foreign table", {{"bazess.db", withTable}}, {}, "9683", ZIP_EM_AES_256, "не база данных программы"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // A different register from the one in the archives, so a database replaced by mistake
        // could not have the same contents.
        addRegisters(dir.path(), {"КР00000002"});
        const QString db = databasePath(dir.path());
        const QByteArray before = readFile(db);
        const QString archive = dir.filePath("Arch/a.zip");
        if (c.entries.isEmpty()) {
            writeFile(archive, c.raw);
        } else {
            // The archive's folder has to exist before the archive is written into it.
            QDir().mkpath(dir.filePath("Arch"));
            writeZip(archive, c.entries, c.password, c.encryption);
        }
        // Listed after the archive is in place, so the later comparison shows only what the
        // restore itself left behind.
        const QStringList filesBefore = filesUnder(dir.path());

        const DbStatus st = restore(dir.path(), archive, kStart);
        EXPECT_FALSE(st.ok()) << c.what;
        EXPECT_TRUE(st.error().startsWith("База данных не восстановлена: ")) << st.error().toStdString();
        EXPECT_TRUE(st.error().contains(QString::fromUtf8(c.reason))) << c.what << ": " << st.error().toStdString();
        EXPECT_TRUE(st.error().endsWith("Текущая база данных не изменена.")) << c.what;
        // The message must not repeat a wrong password that was tried; cases with the usual
        // password are exempt.
        EXPECT_FALSE(st.error().contains(QString::fromUtf8(c.password)) && c.password != "9683") << c.what;
        EXPECT_EQ(readFile(db), before) << c.what;
        EXPECT_EQ(filesUnder(dir.path()), filesBefore) << c.what;
        // An unpacked copy must not stay behind in the system's temporary folder either.
        EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath("bazess.db"))) << c.what;
    }
}

TEST(RestoreDatabase, ADatabaseInUseOrAFullDiskIsNotReplaced) {
    QTemporaryDir source;
    // Many registers make a database too large for the 256k disk used below.
    addManyRegisters(source.path());
    const QString archive = backUp(source.path());

    for (const bool fullDisk : {false, true}) {
        QTemporaryDir dir;
        // Declared after `dir` and so destroyed before it: the mount object goes first, then the
        // folder beneath it.
        std::unique_ptr<Mount> mount;
        if (fullDisk) {
            mount = std::make_unique<Mount>(dir.filePath("bazes"), "size=256k");
            if (!mount->ok()) {
                continue; // only root can put a small disk there
            }
        }
        // Added after mounting, so that the database lies on the small disk; mounting later would
        // hide it.
        addRegisters(dir.path(), {"КР00000002"});
        const QString db = databasePath(dir.path());
        const QByteArray before = readFile(db);
        std::unique_ptr<Database> other;
        if (!fullDisk) {
            // Another window (or ravikpro-cli) has the database open, idle.
            other = std::make_unique<Database>(DatabaseConfig::fromWorkingFolder(dir.path()));
            ASSERT_TRUE(other->open().ok());
        }
        const DbStatus st = restore(dir.path(), archive, kStart);
        EXPECT_FALSE(st.ok()) << fullDisk;
        EXPECT_TRUE(st.error().contains(fullDisk ? "недостаточно места на диске" : "открыта другой программой"))
            << st.error().toStdString();
        // The other connection ends before the folder is listed, so its side files can't be
        // mistaken for leftovers of the restore.
        other.reset();
        EXPECT_EQ(readFile(db), before) << fullDisk;
        // Neither a half-written copy nor a `bazess_2.db` may remain after a failure.
        EXPECT_EQ(bazes(dir.path()), QStringList{"bazess.db"}) << fullDisk;
    }
}

} // namespace
