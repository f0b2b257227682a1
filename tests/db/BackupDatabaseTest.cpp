/*
 * Checks the backup of the SQLite database into an encrypted ZIP under Arch, from the path of the
 * archive to what is left after a failure. prepare() fixes the content to be saved and write()
 * produces the archive later; run() does the whole job in one call. The outcome tells a written
 * archive from nothing to do and from a failure. Archives are unpacked with outside tools and
 * compared with the database row by row.
 */
#include "ArchiveTestSupport.h"

#include "common/IniFile.h"
#include "db/BackupDatabase.h"
#include "db/SqliteFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ArchiveTest;

namespace {

// A moment in March 2025; the tests vary only the day and the time.
QDateTime at(int day, int h, int m, int s) {
    return QDateTime(QDate(2025, 3, day), QTime(h, m, s));
}

TEST(BackupDatabase, EachStartWritesItsArchiveIntoTheFolderOfItsDay) {
    QTemporaryDir dir;
    addRegisters(dir.path(), {QStringLiteral("КР00000001")});
    const QDateTime starts[] = {at(5, 9, 41, 7), at(5, 12, 0, 59), at(5, 17, 30, 2), at(6, 8, 0, 0)};
    for (const QDateTime& start : starts) {
        // The start time given to the constructor decides the path: 5 March at 9:41:07 becomes
        // "05-03-25/09 41 07.zip". Three starts on one day therefore share a folder without
        // overwriting each other.
        const BackupDatabase::Result r = BackupDatabase(dir.path(), start).run();
        ASSERT_EQ(r.outcome, BackupDatabase::Outcome::Written) << r.message.toStdString();
        EXPECT_TRUE(QFile::exists(r.archivePath));
    }
    EXPECT_EQ(filesUnder(QDir(dir.path()).filePath("Arch")),
              QStringList({"05-03-25/09 41 07.zip", "05-03-25/12 00 59.zip", "05-03-25/17 30 02.zip",
                           "06-03-25/08 00 00.zip"}));
}

// The archive holds the database as it was when the backup was prepared, before the program opened it, and
// the usual tools open it with the password (7-Zip and bsdtar read AES; Info-ZIP unzip does not).
class BackupInZipTools : public testing::TestWithParam<const char*> {};

TEST_P(BackupInZipTools, ExtractOneFileEqualToTheDatabaseAtTheStart) {
    QTemporaryDir dir;
    const QString password = QString::fromUtf8(GetParam());
    // The first parameter is the password expected when the settings hold none, so that run writes
    // no settings file and tests the default.
    if (password != QLatin1String("9683")) {
        IniFile ini(dir.filePath("XM.lic")); // Windows-1251, as the settings file is
        ini.writeString("Backup", "Password", password);
        ASSERT_TRUE(ini.save());
    }
    addRegisters(dir.path(), {QStringLiteral("КР00000001"), QStringLiteral("КР00000002")});
    // The reference is taken before prepare(), so the third register, added between prepare() and
    // write(), must not show up in the archive.
    const QStringList atStart = dump(databasePath(dir.path()));

    BackupDatabase backup(dir.path(), at(5, 9, 41, 7));
    ASSERT_EQ(backup.prepare().outcome, BackupDatabase::Outcome::Pending);
    // The window is already up and a journal read stores more while the archive is written.
    addRegisters(dir.path(), {QStringLiteral("КР00000003")});
    const BackupDatabase::Result r = backup.write();
    ASSERT_EQ(r.outcome, BackupDatabase::Outcome::Written) << r.message.toStdString();

    QString out;
    // The detailed listing names the method of each entry, which proves the encryption is AES-256
    // and not the older ZIP cipher.
    ASSERT_EQ(runTool("7zz", {"l", "-slt", "-p" + password, r.archivePath}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Method = AES-256 Deflate")) << out.toStdString();
    struct Tool {
        const char* name;
        QStringList args;
    };
    const QString x7 = dir.filePath("7zz"), xbsd = dir.filePath("bsdtar");
    // bsdtar changes into the folder given with -C, so it has to exist already; 7zz creates its
    // output folder itself.
    QDir().mkpath(xbsd);
    const Tool tools[] = {{"7zz", {"x", "-p" + password, "-o" + x7, r.archivePath}},
                          {"bsdtar", {"-x", "-C", xbsd, "--passphrase", password, "-f", r.archivePath}}};
    for (const Tool& t : tools) {
        ASSERT_EQ(runTool(t.name, t.args, &out), 0) << t.name << ": " << out.toStdString();
        const QString folder = dir.filePath(t.name);
        // Each tool unpacks into a folder bearing its own name. The archive must hold the database
        // alone, with no journal or scratch file beside it.
        EXPECT_EQ(filesUnder(folder), QStringList{"bazess.db"}) << t.name;
        EXPECT_EQ(dump(QDir(folder).filePath("bazess.db")), atStart) << t.name;
    }
}

// The second password is not ASCII, so it must come through Windows-1251 in the settings file and
// still match the UTF-8 form given to the tools.
INSTANTIATE_TEST_SUITE_P(Passwords, BackupInZipTools, testing::Values("9683", "Пароль Ёж-7"));

// Nothing to archive is no failure; a file that is no database is reported by the database's open.
TEST(BackupDatabase, NothingToArchiveIsNoFailure) {
    // An empty xmLic or database means that the file is not created at all, which is how the first
    // start is set up.
    struct Case {
        const char* what;
        QByteArray xmLic;
        QByteArray database;
        BackupDatabase::Outcome outcome;
    } cases[] = {
        {"first start", {}, {}, BackupDatabase::Outcome::NothingToBackUp},
        {"PostgreSQL",
         "[Database]\nEngine=PostgreSQL\nHost=db.shop.lan\n",
         {},
         BackupDatabase::Outcome::ServerDatabase},
        {"not a database", {}, "my notes\n", BackupDatabase::Outcome::NotADatabase},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        if (!c.xmLic.isEmpty()) {
            writeFile(dir.filePath("XM.lic"), c.xmLic);
        }
        if (!c.database.isEmpty()) {
            writeFile(databasePath(dir.path()), c.database);
        }
        const BackupDatabase::Result r = BackupDatabase(dir.path(), at(5, 9, 41, 7)).run();
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
        // With nothing to archive, not even an empty Arch folder may appear.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Arch"))) << c.what;
    }
}

// Whatever goes wrong: a message, no archive, no scratch file, the database as it was.
TEST(BackupDatabase, FailuresLeaveNoArchiveAndTheDatabaseUntouched) {
    struct Case {
        const char* what;
        const char* reason;
    } cases[] = {
        {"read-only Arch", "Arch"},
        {"full disk", "на диске нет места"},
        {"database locked by another program", "занята другой программой"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // The database has to be bigger than the 64 KB disk mounted below, or the full disk case
        // would not run out of space.
        addManyRegisters(dir.path());
        const QString db = databasePath(dir.path());
        const QByteArray before = readFile(db);
        const QString arch = dir.filePath("Arch");

        // Declared after dir and so destroyed before it: the file system is unmounted before the
        // temporary folder is deleted.
        std::unique_ptr<Mount> mount;
        SqliteFile holder;
        const std::string what = c.what;
        if (what == "read-only Arch") {
            // Root is not held back by file permissions, so a read-only mount is tried first.
            // Without root the mount fails, and taking away the write permission does the same
            // job.
            mount = std::make_unique<Mount>(arch, "size=1m", MS_RDONLY);
            if (!mount->ok()) {
                QDir().mkpath(arch);
                QFile::setPermissions(arch, QFile::ReadOwner | QFile::ExeOwner);
            }
        } else if (what == "full disk") {
            mount = std::make_unique<Mount>(arch, "size=64k");
            if (!mount->ok()) {
                continue; // only root can put a small disk there
            }
        } else {
            ASSERT_TRUE(holder.open(db, 0).isEmpty());
            // The exclusive transaction stays open during the whole backup, so the database cannot
            // be read by the other connection.
            ASSERT_TRUE(holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;").isEmpty());
        }
        const BackupDatabase::Result r = BackupDatabase(dir.path(), at(5, 9, 41, 7)).run();
        EXPECT_EQ(r.outcome, BackupDatabase::Outcome::Failed) << c.what;
        EXPECT_TRUE(r.message.startsWith("Резервная копия базы данных не создана: ")) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.reason))) << c.what << ": " << r.message.toStdString();
        // A half-written archive or a temporary file left in Arch would show up here.
        EXPECT_EQ(filesUnder(arch), QStringList()) << c.what;
        // The lock is given up before the file is compared byte by byte with its state before the
        // backup.
        holder.close();
        EXPECT_EQ(readFile(db), before) << c.what;
        if (!mount || !mount->ok()) {
            // Write permission is given back so that QTemporaryDir can delete the folder; a
            // mounted Arch needs no such step.
            QFile::setPermissions(arch, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
}

} // namespace
