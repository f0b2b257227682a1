// ravikpro-cli journal read --all and journal status against simulators on loopback: several registers read at
// once in one process without mixing them up, a failing register among good ones, the lock of a register read
// elsewhere, --parallel 1, the log of the run, and two processes on one PostgreSQL database.
#include "CliRun.h"
#include "JournalSim.h"
#include "support/TestSupport.h"

#include "db/Database.h"
#include "db/RegisterReadLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Padding to two digits gives КР00000004 for 4 and, up to 99, makes text order the order of i. The
// tests lean on both: sorted output can be indexed by register, and the last two characters tell
// whose goods a row holds.
QString zn(int i) {
    return QStringLiteral("КР000000%1").arg(i, 2, 10, QChar('0'));
}

// Registers zn(1)…zn(n) on 127.0.95.<base + i>, each with `documents` + i documents.
struct Shop {
    // Kept for the whole life of the shop, since commands run after the constructor still have to
    // reach the simulators. sims[i - 1] is register zn(i).
    std::vector<std::unique_ptr<SimProcess>> sims;
    QTemporaryDir dir;

    Shop(int n, int base, int documents) {
        for (int i = 1; i <= n; ++i) {
            const QString address = QStringLiteral("127.0.95.%1").arg(base + i);
            auto sim = std::make_unique<SimProcess>();
            EXPECT_TRUE(sim->start(journalRegister(address, documents + i, 0, zn(i)))) << sim->error().toStdString();
            sims.push_back(std::move(sim));
            EXPECT_EQ(run({"registers", "add", zn(i), "LAN", address}).rc, 0);
        }
    }
    CliRun run(const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); }
};

// Registers read at the same time finish in no fixed order, so the lines are sorted before they
// are compared by index. Blank lines are dropped, which lets the size stand for the number of
// results.
QStringList sortedLines(const QString& text) {
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

TEST(JournalReadAll, ReadsEveryRegisterAtOnceAndAFailingOneStopsNoOther) {
    Shop shop(3, 0, 4);
    // A fourth register nobody answers for.
    ASSERT_EQ(shop.run({"registers", "add", zn(4), "LAN", "127.0.95.4"}).rc, 0);

    const CliRun r = shop.run({"journal", "read", "--all"});
    // One failed register makes the whole run end with 1, although the other three are read and
    // reported as ok.
    EXPECT_EQ(r.rc, 1) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = sortedLines(r.out);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lines[i - 1], QStringLiteral("%1\tok\tZ-отчётов: 2, документов: %2").arg(zn(i)).arg(4 + i));
    }
    EXPECT_TRUE(lines[3].startsWith(zn(4) + "\tошибка\t")) << lines[3].toStdString();
    // Progress goes to stderr with the register's number in front, so lines of parallel reads can
    // be told apart. zn(2) holds 4 + 2 = 6 documents.
    EXPECT_TRUE(r.err.contains(zn(2) + ": документ 6 из 6")) << r.err.toStdString();

    // Each register's documents are its own (the goods carry the number's end), none twice.
    {
        Database db(DatabaseConfig::fromWorkingFolder(shop.dir.path()));
        ASSERT_TRUE(db.open().ok());
        QSqlQuery q(db.connection());
        // The filter leaves out "Пакет", the second item of each receipt, which carries the same
        // name at every register. What remains is one name per document, such as "Товар 3 02" for
        // the third document of zn(2).
        ASSERT_TRUE(q.exec("SELECT zn, name_pr, COUNT(*) FROM tb_pr WHERE name_pr LIKE 'Товар%' GROUP BY zn, name_pr"));
        int names = 0;
        while (q.next()) {
            ++names;
            // A name ending in 02 stored under КР00000001 would mean that two reads running side
            // by side had mixed their documents; a count of 2 below would mean one document stored
            // twice.
            EXPECT_TRUE(q.value(1).toString().endsWith(q.value(0).toString().right(2)))
                << q.value(0).toString().toStdString() << " " << q.value(1).toString().toStdString();
            EXPECT_EQ(q.value(2).toInt(), 1);
        }
        // The loop checks just the rows that are there, so lost documents show up only in this
        // total of 18.
        EXPECT_EQ(names, 5 + 6 + 7);
    }

    // The log of the day: the run and each register's result, nothing of the connection's secrets.
    const QStringList logs = QDir(shop.dir.filePath("logs")).entryList({"*.log"}, QDir::Files);
    // Four "registers add" commands used this folder before the read, and there must still be a
    // single log file.
    ASSERT_EQ(logs.size(), 1);
    QFile log(QDir(shop.dir.filePath("logs")).filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("journal read --all: РРО 4")) << text.toStdString();
    // The same result as on stdout, with spaces in place of the tabs.
    EXPECT_TRUE(text.contains(zn(1) + " ok Z-отчётов: 2, документов: 5")) << text.toStdString();
    EXPECT_TRUE(text.contains(zn(4) + " ошибка")) << text.toStdString();
    EXPECT_TRUE(text.contains("прочитано до конца 3 из 4")) << text.toStdString();

    // What needs attention: the silent register was never read to its end; the others were read just now, and
    // their newest Z report is older than yesterday.
    const CliRun status = shop.run({"journal", "status", "--all"});
    // Unlike a read, status ends with 0 even when registers need attention; the reasons are in the
    // last column.
    EXPECT_EQ(status.rc, 0) << status.err.toStdString();
    const QStringList st = sortedLines(status.out);
    ASSERT_EQ(st.size(), 4) << status.out.toStdString();
    const QString today = QDate::currentDate().toString("dd-MM-yy");
    // The date is this PC's, not the simulator's clock, which stands at 15-12-26. What follows the
    // date is not compared.
    EXPECT_TRUE(st[0].startsWith(zn(1) + "\t" + today + " ")) << st[0].toStdString();
    // 12-12-26 is the day of Z 2, the newer of the two reports the simulator holds.
    EXPECT_TRUE(st[0].endsWith("\t12-12-26\tнет Z-отчёта за вчера")) << st[0].toStdString();
    EXPECT_EQ(st[3], zn(4) + "\tникогда\tнет\tни разу не прочитан до конца; нет Z-отчёта за вчера");

    // A second run finds nothing new and stores nothing twice.
    const CliRun again = shop.run({"journal", "read", "--all", zn(1), zn(2)});
    // Numbers given after --all narrow the run to those registers, so the silent zn(4) is not
    // tried and the exit code is 0.
    EXPECT_EQ(again.rc, 0) << again.out.toStdString();
    EXPECT_EQ(sortedLines(again.out),
              (QStringList{zn(1) + "\tok\tZ-отчётов: 0, документов: 0", zn(2) + "\tok\tZ-отчётов: 0, документов: 0"}));
}

TEST(JournalReadAll, ArgumentsAndUnknownRegisters) {
    // No register is added and no simulator started. Malformed arguments end with 2, while
    // well-formed ones that name an unknown register end with 1.
    QTemporaryDir dir;
    const auto run = [&](const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); };
    EXPECT_EQ(run({"journal", "read", "--all", "--parallel", "0"}).rc, 2);
    EXPECT_EQ(run({"journal", "read", "--all", "--parallel", "x"}).rc, 2);
    EXPECT_EQ(run({"journal", "read", "--all", "--bogus"}).rc, 2);
    EXPECT_EQ(run({"journal", "status", "--bogus"}).rc, 2);
    const CliRun unknown = run({"journal", "read", "--all", "КР404"});
    EXPECT_EQ(unknown.rc, 1);
    // An unknown register still gets a result line on stdout, in the same three columns as one
    // that was read.
    EXPECT_EQ(unknown.out, "КР404\tошибка\tРРО КР404 нет в базе данных\n");
    EXPECT_EQ(run({"journal", "status", "КР404"}).rc, 1);
}

TEST(JournalReadAll, ParallelOneReadsOneAfterTheOther) {
    Shop shop(2, 10, 3);
    const CliRun r = shop.run({"journal", "read", "--all", "--parallel", "1"});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString() << r.err.toStdString();
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    const auto at = [&](const QString& line) { return err.indexOf(line); };
    const int firstEnds = at(zn(1) + ": закончено: ok");
    const int secondStarts = at(zn(2) + ": чтение начато");
    // indexOf matches whole lines and gives -1 for a missing one. Without this check a missing end
    // line would pass the comparison below, as -1 is less than any position.
    ASSERT_GE(firstEnds, 0) << r.err.toStdString();
    ASSERT_GE(secondStarts, 0) << r.err.toStdString();
    EXPECT_LT(firstEnds, secondStarts) << r.err.toStdString();
}

TEST(JournalReadAll, ARegisterReadElsewhereIsSkippedAsBusy) {
    Shop shop(2, 20, 3);
    Database db(DatabaseConfig::fromWorkingFolder(shop.dir.path()));
    ASSERT_TRUE(db.open().ok());
    // Held until the end of the test, so over the whole run below. Being declared after db, the
    // lock is destroyed before the database it works on.
    RegisterReadLock elsewhere(db, zn(1));
    ASSERT_TRUE(elsewhere.acquire()) << elsewhere.error().toStdString();

    const CliRun r = shop.run({"journal", "read", "--all"});
    // A busy register counts against the run as a failed one does, though zn(2) is read to its end
    // with 3 + 2 = 5 documents.
    EXPECT_EQ(r.rc, 1);
    const QStringList lines = sortedLines(r.out);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(zn(1) + "\tзанят\tРРО " + zn(1) + " уже читается (")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], zn(2) + "\tok\tZ-отчётов: 2, документов: 5");
    // This holds only if the lock is tried before the first request goes out to the register.
    EXPECT_TRUE(shop.sims[0]->requests().isEmpty()) << "the busy register is never asked";
}

// Two PCs read overlapping sets of registers into one PostgreSQL database at the same time: every Z report and
// document once.
TEST(JournalReadAll, TwoProcessesOnOneServerStoreEveryDocumentOnce) {
    // Four fields separated by spaces: host, port, user and an existing database to connect to
    // while the test's own is created and dropped. Any other number of fields skips the test.
    const QStringList pg = qEnvironmentVariable("RAVIK_TEST_PG").split(u' ', Qt::SkipEmptyParts);
    if (pg.size() != 4) {
        GTEST_SKIP() << "RAVIK_TEST_PG not set: no PostgreSQL server for this test";
    }
    // The process id keeps test programs running on one server at the same time from sharing a
    // database.
    const QString name = QStringLiteral("ravik_all_%1").arg(QCoreApplication::applicationPid());
    // Runs one statement on a short-lived connection and hands the result to `rows`, if given. The
    // statement picks the database: a SELECT goes to the test's own, CREATE and DROP to pg[3],
    // because the first has nothing to connect to yet and PostgreSQL refuses to drop the database
    // a session is connected to.
    const auto admin = [&](const QString& sql, const std::function<void(QSqlQuery&)>& rows = {}) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("all-test-admin"));
            db.setHostName(pg[0]);
            db.setPort(pg[1].toInt());
            db.setUserName(pg[2]);
            db.setDatabaseName(sql.startsWith("SELECT") ? name : pg[3]);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            if (rows) {
                rows(q);
            }
        }
        // Has to follow the inner block: Qt wants the connection's QSqlDatabase and QSqlQuery
        // objects gone before its name is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("all-test-admin"));
    };
    admin(QStringLiteral("CREATE DATABASE %1").arg(name));
    // Both working folders get this same text as XM.lic, which is what puts the two commands on
    // one database.
    const QString settings = QStringLiteral("[Database]\nEngine=PostgreSQL\nHost=%1\nPort=%2\nName=%3\nUser=%4\n")
                                 .arg(pg[0], pg[1], name, pg[2]);
    {
        std::vector<std::unique_ptr<SimProcess>> sims;
        QTemporaryDir first;
        QTemporaryDir other;
        for (const QTemporaryDir* dir : {&first, &other}) {
            QFile f(QDir(dir->path()).filePath("XM.lic"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(settings.toUtf8());
        }
        for (int i = 1; i <= 4; ++i) {
            const QString address = QStringLiteral("127.0.95.%1").arg(30 + i);
            sims.push_back(std::make_unique<SimProcess>());
            ASSERT_TRUE(sims.back()->start(journalRegister(address, 8, 0, zn(i))));
            // Registers are added through `first` alone; the command working in `other` finds them
            // in the shared database.
            ASSERT_EQ(runCli({"--workdir", first.path(), "registers", "add", zn(i), "LAN", address}).rc, 0);
        }
        QProcess a;
        QProcess b;
        // Both are started before either is waited for, so that they can overlap. zn(2) and zn(3)
        // are wanted by both, zn(1) and zn(4) by one each.
        a.start(TestSupport::cliPath(), {"--workdir", first.path(), "journal", "read", "--all", zn(1), zn(2), zn(3)});
        b.start(TestSupport::cliPath(), {"--workdir", other.path(), "journal", "read", "--all", zn(2), zn(3), zn(4)});
        ASSERT_TRUE(a.waitForFinished(120000));
        ASSERT_TRUE(b.waitForFinished(120000));
        // A register both wanted is read by one and skipped as busy by the other, or read by both one after the
        // other (the second finding nothing new); either way nothing is stored twice.
        for (QProcess* p : {&a, &b}) {
            // The exit codes are left unchecked, because a run that skips a busy register rightly
            // ends with 1.
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            EXPECT_FALSE(out.contains("\tошибка\t")) << out.toStdString();
        }
        // Whatever one skipped, a further run completes.
        EXPECT_EQ(runCli({"--workdir", first.path(), "journal", "read", "--all"}).rc, 0);
    }
    // More rows than distinct di_chek values would mean duplicates, fewer than 8 a lost document.
    admin(QStringLiteral("SELECT zn, COUNT(*), COUNT(DISTINCT di_chek) FROM tb_ch GROUP BY zn ORDER BY zn"),
          [](QSqlQuery& q) {
              int registers = 0;
              while (q.next()) {
                  ++registers;
                  EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()) << q.value(0).toString().toStdString();
                  EXPECT_EQ(q.value(1).toInt(), 8) << q.value(0).toString().toStdString();
              }
              // An empty table would pass the loop, so the registers are counted too.
              EXPECT_EQ(registers, 4);
          });
    admin(QStringLiteral("SELECT zn, COUNT(*), COUNT(DISTINCT z) FROM tb_z GROUP BY zn"), [](QSqlQuery& q) {
        while (q.next()) {
            EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()) << q.value(0).toString().toStdString();
        }
    });
    // FORCE ends sessions still connected to the database, which would otherwise make the server
    // refuse the drop.
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
