/*
 * Runs the backup and restore commands in-process on databases in temporary folders and checks
 * exit codes, output and database content. The archive path printed by backup is handed to
 * restore, and the result must match a dump taken before the backup. Refused commands must leave
 * the database file byte for byte as it was. Exit code 2 means wrong arguments, 1 a command that
 * could not be carried out.
 */
#include "CliRun.h"
#include "db/ArchiveTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ArchiveTest;

namespace {

TEST(BackupCommand, BackupPrintsTheArchiveAndRestorePutsItBack) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    CliRun r = runCli({"--workdir", wd, "backup"});
    EXPECT_EQ(r.rc, 1) << "no database yet";
    EXPECT_TRUE(r.err.contains("копировать нечего")) << r.err.toStdString();

    addRegisters(wd, {"КР00000001"});
    const QStringList backedUp = dump(databasePath(wd));
    r = runCli({"--workdir", wd, "backup"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QString archive = r.out.trimmed();
    EXPECT_TRUE(QFile::exists(archive)) << r.out.toStdString();
    EXPECT_TRUE(archive.startsWith(QDir(wd).filePath("Arch/"))) << r.out.toStdString();

    // Changes the database after the backup; without this the equal dumps below would hold even if
    // restore did nothing.
    addRegisters(wd, {"КР00000002"});
    r = runCli({"--workdir", wd, "restore", archive});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("bazess_2.db")) << r.out.toStdString();
    EXPECT_EQ(dump(databasePath(wd)), backedUp);
}

TEST(BackupCommand, RefusalsAndBadArguments) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    addRegisters(wd, {"КР00000001"});
    const QByteArray before = readFile(databasePath(wd));
    writeFile(dir.filePath("notes.zip"), "not an archive");
    struct Case {
        QStringList args;
        int rc;
        const char* err;
    } cases[] = {
        {{"restore"}, 2, "не указан архив"},
        {{"restore", "a.zip", "b.zip"}, 2, "лишний аргумент"},
        {{"backup", "now"}, 2, "лишний аргумент"},
        {{"restore", dir.filePath("missing.zip")}, 1, "файл не найден"},
        {{"restore", dir.filePath("notes.zip")}, 1, "не является архивом ZIP"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(QStringList{"--workdir", wd} + c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
        EXPECT_EQ(readFile(databasePath(wd)), before);
    }
    // Written after the loop, because from here on the folder is set to PostgreSQL and the cases
    // above need the file database. The restore of notes.zip now names PostgreSQL, so the engine
    // is checked before the archive.
    writeFile(dir.filePath("XM.lic"), "[Database]\nEngine=PostgreSQL\nHost=db.shop.lan\n");
    for (const QStringList& args : {QStringList{"backup"}, QStringList{"restore", dir.filePath("notes.zip")}}) {
        const CliRun r = runCli(QStringList{"--workdir", wd} + args);
        EXPECT_EQ(r.rc, 1) << args.first().toStdString();
        EXPECT_TRUE(r.err.contains("PostgreSQL")) << r.err.toStdString();
    }
}

} // namespace
