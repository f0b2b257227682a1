// ravikpro-cli journal read / list against the simulator over loopback LAN: what it prints, its exit codes, and
// a read killed at any moment leaving nothing that the next read does not complete exactly.
#include "CliRun.h"
#include "JournalSim.h"
#include "support/SimProcess.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A working folder with the register already in its table. Adding it doesn't contact the register:
// one test below uses an address where no simulator runs.
struct Workdir {
    QTemporaryDir dir;
    explicit Workdir(const QString& address) { EXPECT_EQ(run({"registers", "add", kZn, "LAN", address}).rc, 0); }
    CliRun run(const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); }
};

// Counts over everything the simulator has received since it started, whichever run sent it, so
// callers that care about one run take a count beforehand. With first left null the command number
// alone decides; otherwise the request's first field must be equal to it.
int countOf(const SimProcess& sim, int command, const QString& first = QString()) {
    int n = 0;
    for (const QJsonObject& r : sim.requests()) {
        n += r.value("command").toInt() == command &&
                     (first.isNull() || r.value("fields").toArray().first().toString() == first)
                 ? 1
                 : 0;
    }
    return n;
}

} // namespace

TEST(JournalCommand, ReadPrintsProgressAndListShowsWhatWasStored) {
    SimProcess sim;
    // The 3 and 2 asked for here come back as three documents and two Z reports in the closing
    // line and in the list.
    ASSERT_TRUE(sim.start(journalRegister("127.0.51.1", 3, 2))) << sim.error().toStdString();
    Workdir wd("127.0.51.1");

    CliRun r = wd.run({"journal", "read", kZn});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // Standard output carries just the result line and is compared whole; the progress goes to the
    // error stream, where only parts are checked.
    EXPECT_EQ(r.out, "Korvalt: Чтение завершено: Z-отчётов 2, документов 3\n");
    EXPECT_TRUE(r.err.contains("документ 3 из 3")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Записано Z-отчётов: ")) << r.err.toStdString();

    r = wd.run({"journal", "list", kZn});
    EXPECT_EQ(r.rc, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    int documents = 0;
    for (const QString& line : lines) {
        documents += line.startsWith("D\t") ? 1 : 0;
        EXPECT_TRUE(line.startsWith("D\t") || line.startsWith("Z\t")) << line.toStdString();
    }
    EXPECT_EQ(documents, 3);

    // Nothing new: exit 0, nothing stored twice.
    r = wd.run({"journal", "read", kZn});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // The lines are joined again with a final newline, so the second list has to repeat the first
    // exactly, order included.
    EXPECT_EQ(wd.run({"journal", "list", kZn}).out, lines.join('\n') + '\n');
}

TEST(JournalCommand, ExitCodes) {
    SimProcess silent;
    // The simulator is started but never answers, which tells a register that can't be reached
    // from arguments that are refused.
    SimProcess::Options o = journalRegister("127.0.51.2", 2);
    o.silent = true;
    ASSERT_TRUE(silent.start(o)) << silent.error().toStdString();
    Workdir wd("127.0.51.2");
    // Bad arguments give 2; a register missing from the table or silent gives 1.
    EXPECT_EQ(wd.run({"journal", "read", kZn, "--from-z", "x"}).rc, 2);
    EXPECT_EQ(wd.run({"journal", "read", kZn, "--from-z", "0"}).rc, 2);
    EXPECT_EQ(wd.run({"journal", "read"}).rc, 2);
    EXPECT_EQ(wd.run({"journal", "list"}).rc, 2);
    EXPECT_EQ(wd.run({"journal", "read", "КР404"}).rc, 1) << "a register the database does not know";
    const CliRun r = wd.run({"journal", "read", kZn});
    EXPECT_EQ(r.rc, 1) << "a register that does not answer";
    EXPECT_TRUE(r.err.contains("не отвечает")) << r.err.toStdString();
    const CliRun text = wd.run({"journal", "text", kZn, "1"});
    EXPECT_EQ(text.rc, 1);
    EXPECT_EQ(text.out, "Ravik: РРО не отвечает\n");
}

TEST(JournalCommand, TextPrintsTheReceiptAndDeleteRemovesWhatItNames) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(journalRegister("127.0.51.4", 3, 2))) << sim.error().toStdString();
    Workdir wd("127.0.51.4");

    CliRun r = wd.run({"journal", "text", kZn, "2"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // The register's lines as the viewer gets them, and the empty field of the error that ends the text.
    EXPECT_EQ(r.out, "  ФІСКАЛЬНИЙ ЧЕК\n  Товар 2\n    1.000 x 10.00 = 10.00\n  Пакет\n    1.000 x 1.50 = 1.50\n"
                     "  Готівка 11.50\n  ЧЕК № 2  12-12-26 10:02:00\n  ФН КР00012345\n  \n");
    EXPECT_EQ(r.err, "Текст чека № 2\n");
    // One request per printed line: eight lines of text and the empty one at the end make nine.
    EXPECT_EQ(countOf(sim, 125, "1"), 9);

    r = wd.run({"journal", "text", kZn, "99"});
    EXPECT_EQ(r.rc, 1) << "a document the register does not hold";
    EXPECT_TRUE(r.out.startsWith("Ravik: РРО не выдал текст документа № 99")) << r.out.toStdString();

    ASSERT_EQ(wd.run({"journal", "read", kZn}).rc, 0);
    r = wd.run({"journal", "delete", kZn, "--receipt", "2"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // Receipt 2 has two article lines, as its text above shows, so one document and two lines go
    // while both Z reports stay.
    EXPECT_EQ(r.out, "Удалено Z-отчётов: 0, документов: 1, строк: 2\n");
    // Naming a document that is no longer there is a failure, unlike deleting the whole journal
    // when it is already empty.
    r = wd.run({"journal", "delete", kZn, "--receipt", "2"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("Документа № 2 РРО КР00012345 нет в базе данных")) << r.err.toStdString();

    r = wd.run({"journal", "delete", kZn});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // What the first deletion left: three documents less one, with two lines each, and the two Z
    // reports.
    EXPECT_EQ(r.out, "Удалено Z-отчётов: 2, документов: 2, строк: 4\n");
    EXPECT_EQ(wd.run({"journal", "list", kZn}).out, "");
    EXPECT_TRUE(wd.run({"registers"}).out.contains(kZn)) << "the register itself stays";
    EXPECT_EQ(wd.run({"journal", "delete", kZn}).rc, 0) << "nothing left to delete is no failure";
}

TEST(JournalCommand, TextAndDeleteRefuseBadArguments) {
    Workdir wd("127.0.51.5");
    // A document number must be a positive whole number and nothing else: "0", "-3" and "5x" are
    // refused, and "5x" isn't read as 5.
    for (const QStringList& args :
         {QStringList{"journal", "text", kZn}, QStringList{"journal", "text", kZn, "x"},
          QStringList{"journal", "text", kZn, "0"}, QStringList{"journal", "text", kZn, "1", "2"},
          QStringList{"journal", "delete"}, QStringList{"journal", "delete", kZn, "--receipt"},
          QStringList{"journal", "delete", kZn, "--receipt", "-3"},
          QStringList{"journal", "delete", kZn, "--receipt", "5x"}, QStringList{"journal", "delete", kZn, "extra"}}) {
        const CliRun r = wd.run(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The program killed in the middle of a read, at several points: the next read completes, and the database then
// holds exactly what an uninterrupted read stores — no document or line lost or twice.
TEST(JournalCommand, KilledReadLeavesNothingTheNextReadDoesNotCompleteExactly) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(journalRegister("127.0.51.3", 6))) << sim.error().toStdString();

    // The reference folder reads the same simulator undisturbed, so its list is what the
    // interrupted folder must end up with.
    Workdir reference("127.0.51.3");
    ASSERT_EQ(reference.run({"journal", "read", kZn}).rc, 0);
    const QString expected = reference.run({"journal", "list", kZn}).out;
    ASSERT_FALSE(expected.isEmpty());

    // One folder serves all kill points, so each run starts on whatever the killed one before it
    // left behind.
    Workdir wd("127.0.51.3");
    // Kill points: in the Z reports, between documents, inside a document's records.
    struct Point {
        int command;
        QString first;
        int count; // kill once the register has seen this many such requests since the start of the run
    };
    for (const Point& p : {Point{114, "1", 1}, Point{125, "0", 3}, Point{125, "2", 2}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 x%3").arg(p.command).arg(p.first).arg(p.count).toStdString());
        // The simulator still counts the requests of the reference read and of earlier runs. If it
        // has seen 7 such requests and the point asks for 3, the kill waits for the tenth.
        const int before = countOf(sim, p.command, p.first);
        QProcess cli;
        // This read needs a process of its own: runCli works inside the test, and SIGKILL would
        // end the test itself.
        cli.start(TestSupport::cliPath(), {"--workdir", wd.dir.path(), "journal", "read", kZn});
        ASSERT_TRUE(cli.waitForStarted());
        // qWaitFor keeps the event loop going between polls and gives up after a minute.
        const bool reached =
            QTest::qWaitFor([&] { return countOf(sim, p.command, p.first) >= before + p.count; }, 60000);
        ASSERT_TRUE(reached) << "the read never came that far";
        // A read that had already finished would make the kill meaningless and the test pass for
        // nothing.
        ASSERT_EQ(cli.state(), QProcess::Running) << "the read ended before the kill";
        // Process id 0 would direct the signal at the test's own process group.
        ASSERT_GT(cli.processId(), 0);
        ::kill(pid_t(cli.processId()), SIGKILL);
        // The next run must not start in this folder while the killed process is still going away.
        cli.waitForFinished();
    }
    // The final read runs in-process and undisturbed; it has to pick up after three broken runs,
    // with no clearing of the folder in between.
    const CliRun last = wd.run({"journal", "read", kZn});
    EXPECT_EQ(last.rc, 0) << last.err.toStdString();
    EXPECT_EQ(wd.run({"journal", "list", kZn}).out, expected);
}

namespace {

// Two reads of `kZn` started together, each from its working folder: which one read, and what each printed.
struct TwoReads {
    // -1 is no exit code the checks accept, so an unfilled result can't pass.
    int readerExit = -1;
    int otherExit = -1;
    QString readerOut;
    QString otherOut;
};

// Which process wins is a matter of timing, so the roles are given out afterwards by exit code. If
// both failed, b counts as the reader and its exit code fails the check; if both succeeded, the
// other's does.
TwoReads readTwiceAtOnce(const QString& folderA, const QString& folderB) {
    QProcess a;
    QProcess b;
    a.start(TestSupport::cliPath(), {"--workdir", folderA, "journal", "read", kZn});
    b.start(TestSupport::cliPath(), {"--workdir", folderB, "journal", "read", kZn});
    // Waiting for a first doesn't hold b up, since both processes are already running.
    EXPECT_TRUE(a.waitForFinished(60000));
    EXPECT_TRUE(b.waitForFinished(60000));
    const bool aRead = a.exitCode() == 0;
    QProcess& reader = aRead ? a : b;
    QProcess& other = aRead ? b : a;
    return {reader.exitCode(), other.exitCode(), QString::fromUtf8(reader.readAllStandardOutput()),
            QString::fromUtf8(other.readAllStandardOutput())};
}

// One read, the other refused before it opened the link; the database then holds what one undisturbed read
// gives, each Z report and document once, and a further read finds nothing new.
void expectOneReadOneRefused(const TwoReads& r, const SimProcess& sim, const QString& folder) {
    const auto run = [&](const QStringList& args) { return runCli(QStringList{"--workdir", folder} + args); };
    EXPECT_EQ(r.readerExit, 0) << r.readerOut.toStdString() << r.otherOut.toStdString();
    EXPECT_TRUE(r.readerOut.startsWith("Korvalt: Чтение завершено: Z-отчётов ")) << r.readerOut.toStdString();
    EXPECT_EQ(r.otherExit, 1);
    EXPECT_TRUE(r.otherOut.startsWith(QStringLiteral("Ravik: РРО %1 уже читается (").arg(kZn)))
        << r.otherOut.toStdString();
    EXPECT_TRUE(r.otherOut.contains(QStringLiteral(", с "))) << r.otherOut.toStdString();
    // The count covers the simulator's whole life, so it has to be taken before the further read
    // below, which goes to the same simulator.
    EXPECT_EQ(countOf(sim, 255, "IDnumber"), 1) << "the refused read never talked to the register";

    const QStringList lines = run({"journal", "list", kZn}).out.split('\n', Qt::SkipEmptyParts);
    // Two Z reports and six documents are what this simulator's journal holds. The tab in the
    // pattern ties the match to the first field.
    EXPECT_EQ(lines.filter(QRegularExpression("^Z\t")).size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^D\t")).size(), 6) << lines.join('\n').toStdString();
    // The set drops equal lines, so a smaller size than the list's would mean something was stored
    // twice.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size()) << "nothing twice";
    const CliRun again = run({"journal", "read", kZn});
    EXPECT_EQ(again.rc, 0) << again.err.toStdString();
    // The further read succeeds, which also shows that the finished read left no lock behind.
    EXPECT_TRUE(again.err.contains("Записано Z-отчётов: 0, документов: 0")) << again.err.toStdString();
}

} // namespace

// Two reads of one register started together from one working folder (two windows, a window and a scheduled
// run): the lock file beside the database lets one through.
TEST(JournalCommand, SecondReadOfARegisterIsRefused) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(journalRegister("127.0.51.9", 6))) << sim.error().toStdString();
    Workdir wd("127.0.51.9");
    // The same folder is given twice, so both processes meet at one database and one lock file.
    const TwoReads r = readTwiceAtOnce(wd.dir.path(), wd.dir.path());
    expectOneReadOneRefused(r, sim, wd.dir.path());
}

// Two PCs, each with its own working folder, on one PostgreSQL database: the server's lock lets one through.
TEST(JournalCommand, SecondReadOnOneServerIsRefused) {
    // Four words parted by spaces: host, port, user, and an existing database to connect to while
    // the test's own one is created and dropped.
    const QStringList pg = qEnvironmentVariable("RAVIK_TEST_PG").split(u' ', Qt::SkipEmptyParts);
    if (pg.size() != 4) {
        GTEST_SKIP() << "RAVIK_TEST_PG not set: no PostgreSQL server for this test";
    }
    // The process id in the name keeps test runs that share a server apart.
    const QString name = QStringLiteral("ravik_lock_%1").arg(QCoreApplication::applicationPid());
    const auto admin = [&](const QString& sql) {
        {
            // The connection and the query live in an inner scope because both must be gone before
            // removeDatabase; Qt warns about a connection still in use otherwise.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("lock-test-admin"));
            db.setHostName(pg[0]);
            db.setPort(pg[1].toInt());
            db.setUserName(pg[2]);
            db.setDatabaseName(pg[3]);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lock-test-admin"));
    };
    admin(QStringLiteral("CREATE DATABASE %1").arg(name));
    const QString settings = QStringLiteral("[Database]\nEngine=PostgreSQL\nHost=%1\nPort=%2\nName=%3\nUser=%4\n")
                                 .arg(pg[0], pg[1], name, pg[2]);
    {
        // This scope ends the simulator and removes both folders before the database is dropped.
        SimProcess sim;
        ASSERT_TRUE(sim.start(journalRegister("127.0.51.10", 6))) << sim.error().toStdString();
        QTemporaryDir first;
        QTemporaryDir other;
        // Both folders get the same settings, so the only thing they share is the database on the
        // server, and a lock file in one folder could not stop the other.
        for (const QTemporaryDir* dir : {&first, &other}) {
            QFile f(QDir(dir->path()).filePath("XM.lic"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(settings.toUtf8());
        }
        // Added from the first folder only: the second knows the register through the shared
        // database.
        ASSERT_EQ(runCli({"--workdir", first.path(), "registers", "add", kZn, "LAN", "127.0.51.10"}).rc, 0);
        const TwoReads r = readTwiceAtOnce(first.path(), other.path());
        // Checked through the second folder, whichever process did the reading, since the stored
        // journal must look the same from there.
        expectOneReadOneRefused(r, sim, other.path());
    }
    // FORCE makes the server end sessions still connected to the database, which would otherwise
    // make the drop fail.
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
