/*
 * Runs the registers command in temporary working folders and checks exit code, stdout and stderr,
 * then looks at the database itself to see what was really stored. Success gives 0, a refused or
 * failed operation 1, and wrong arguments or a file that is not a database 2. On failure stdout
 * stays empty, so a script reading the list never takes an error for data.
 */
#include "CliRun.h"
#include "cli/Cli.h"
#include "db/Database.h"
#include "db/RegisterStore.h"
#include "support/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RegistersCommand, AddThenList) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    CliRun r = runCli({"--workdir", wd, "registers"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());

    EXPECT_EQ(runCli({"--workdir", wd, "registers", "add", "КФ0000123", "LAN", "192.168.1.220"}).rc, 0);
    EXPECT_EQ(runCli({"--workdir", wd, "registers", "add", "КР0000777", "COM3", "115200"}).rc, 0);
    // The working folder defaults to the current one.
    EXPECT_EQ(runCli({"registers", "add", "O'Hara; --", "ttyUSB0", "9600"}, wd).rc, 0);

    r = runCli({"--workdir", wd, "registers"});
    EXPECT_EQ(r.rc, 0);
    // Rows come in the order they were added: sorted by number, КР would stand before КФ. The
    // quote, semicolon and dashes of the third number come back unchanged, so they were stored as
    // data and not run as SQL.
    EXPECT_EQ(r.out, QStringLiteral("КФ0000123\tLAN\t192.168.1.220\n"
                                    "КР0000777\tCOM3\t115200\n"
                                    "O'Hara; --\tttyUSB0\t9600\n"));
    EXPECT_TRUE(QFile::exists(QDir(wd).filePath("bazes/bazess.db")));

    // The window sees the same rows.
    Database db(DatabaseConfig::fromWorkingFolder(wd));
    EXPECT_EQ(RegisterStore(db).all()->size(), 3);

    // A factory number is in the table once.
    r = runCli({"--workdir", wd, "registers", "add", "КР0000777", "LAN", "127.0.0.1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("РРО с заводским номером «КР0000777» уже есть в таблице РРО\n"));
    // Counted again because the refused add must neither append a row nor replace the existing
    // one.
    EXPECT_EQ(RegisterStore(db).all()->size(), 3);
}

TEST(RegistersCommand, UsageErrorsExitWithTwo) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    // Each case is wrong in its own way, from a missing command to a port name with a space. The
    // list is printed as tab-separated lines, so a tab or line break inside a number would shift
    // its columns or split its row; such numbers are turned away on adding.
    const QStringList cases[] = {
        {},
        {"--workdir"},
        {"--bogus", "registers"},
        {"nosuchcommand"},
        {"--workdir", wd, "registers", "remove"},
        {"--workdir", wd, "registers", "add", "КФ1", "LAN"},
        {"--workdir", wd, "registers", "add", "КФ1", "LAN", "999.1.1.1"},
        {"--workdir", wd, "registers", "add", "КФ1", "COM3", "fast"},
        {"--workdir", wd, "registers", "add", "", "LAN", "10.0.0.1"},
        {"--workdir", wd, "registers", "add", QString(21, u'7'), "LAN", "10.0.0.1"},
        {"--workdir", wd, "registers", "add", "КФ1", "COM 3", "9600"},
        {"--workdir", wd, "registers", "add", "КФ\t1", "LAN", "10.0.0.1"},
        {"--workdir", wd, "registers", "add", "КФ1\n", "LAN", "10.0.0.1"},
        {"--workdir", wd, "registers", "add", "КФ\r1", "LAN", "10.0.0.1"},
        {"--workdir", wd, "registers", "add", QStringLiteral("КФ") + QChar(0x1B) + "1", "LAN", "10.0.0.1"},
    };
    for (const QStringList& args : cases) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(runCli({"--workdir", wd, "registers"}).out, QString()) << "nothing was added";
}

TEST(RegistersCommand, BrokenDatabaseExitsWithTwoAndKeepsTheFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("bazes");
    const QString path = QDir(dir.path()).filePath("bazes/bazess.db");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The closing brace below destroys the QFile, which flushes and closes it before the
        // command opens the same path.
        f.write("not a database at all, but somebody's notes");
    }
    const CliRun r = runCli({"--workdir", dir.path(), "registers", "add", "КФ1", "LAN", "10.0.0.1"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(r.err.contains("Ошибка Базы данных")) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: the failed command must not have turned somebody's file into a new,
    // empty database.
    EXPECT_EQ(f.readAll(), QByteArray("not a database at all, but somebody's notes"));
}

// The probe's damaged tb_zn: 1399 of 3000 registers were listed with exit 0. Nothing partial is printed now.
TEST(RegistersCommand, DamagedTableExitsWithOneAndPrintsNoPartialList) {
    QTemporaryDir dir;
    DatabaseFiles::writeDamaged(dir.path());
    const CliRun r = runCli({"--workdir", dir.path(), "registers"});
    // Exit code 1, where a file that is no database at all gives 2.
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.left(200).toStdString();
    EXPECT_TRUE(r.err.startsWith("Ошибка Базы данных: ")) << r.err.toStdString();
}

TEST(Cli, HelpListsCommandsAndExitCodes) {
    CliRun r = runCli({"--help"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("registers"));
    EXPECT_TRUE(r.out.contains("--workdir"));
    r = runCli({"registers", "--help"});
    EXPECT_EQ(r.rc, 0);
    // Tied to the literal wording of the usage line, so rewording the help means changing this
    // test.
    EXPECT_TRUE(r.out.contains("[add ZN TYPE PARAM | detect"));
    r = runCli({"help", "registers"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("add ZN TYPE PARAM"));
}

} // namespace
