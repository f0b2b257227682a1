// ravikpro-cli journal audit on journals read from the simulator: a clean one, one with the simulator's faults,
// and one after a return receipt was deleted from the database.
#include "CliRun.h"
#include "support/SimProcess.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kZn = QStringLiteral("КР00012345");

// A working folder that already knows the register. EXPECT is used because a constructor can't
// contain ASSERT; dir is set up before the constructor's body runs the command in it.
struct Workdir {
    QTemporaryDir dir;
    explicit Workdir(const QString& address) { EXPECT_EQ(run({"registers", "add", kZn, "LAN", address}).rc, 0); }
    CliRun run(const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); }
};

// A register with `documents` synthesised documents from 1 November on, with the fault options given.
SimProcess::Options shop(const QString& address, int variant, const QStringList& faults) {
    // The fault options go after the journal options, so an empty list gives the clean journal.
    SimProcess::Options o;
    o.variant = variant;
    o.lanAddress = address;
    o.state = QJsonObject{{"identity", kZn}, {"clock", "01-12-26 08:00:00"}};
    o.extraArgs = QStringList{"--journal", "150", "--journal-start", "01-11-26"} + faults;
    return o;
}

// Matches the whole first field, tab included, so warnings and other lines of the report are left
// out.
QStringList errors(const QString& out) {
    QStringList e;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("ошибка\t"))) {
            e << line;
        }
    }
    return e;
}

TEST(JournalAuditCommand, CleanJournalHasNoErrorsAndADeletedReturnShowsAsGapAndReturns) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(shop("127.0.52.1", 2, {}))) << sim.error().toStdString();
    Workdir wd("127.0.52.1");
    ASSERT_EQ(wd.run({"journal", "read", kZn, "--fast"}).rc, 0);

    CliRun r = wd.run({"journal", "audit", kZn});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString();
    EXPECT_TRUE(errors(r.out).isEmpty()) << r.out.toStdString();

    // The first return receipt of a closed day.
    QString number, z;
    // Fields of a list line from 0: 0 is the kind of line, 1 the document number, 2 its Z and 4
    // the document type. value() gives an empty string past the end, so short lines are passed
    // over, and a match on field 4 means that 1 and 2 exist.
    for (const QString& line : wd.run({"journal", "list", kZn}).out.split('\n')) {
        const QStringList f = line.split('\t');
        if (f.value(0) == "D" && f.value(4).startsWith(QStringLiteral("Возврат"))) {
            number = f[1];
            z = f[2];
            break;
        }
    }
    // Without a return receipt in the journal there would be nothing to delete and the rest would
    // prove nothing.
    ASSERT_FALSE(number.isEmpty());
    ASSERT_EQ(wd.run({"journal", "delete", kZn, "--receipt", number}).rc, 0);
    r = wd.run({"journal", "audit", kZn});
    EXPECT_EQ(r.rc, 1);
    const QStringList e = errors(r.out);
    // A finding reads: severity, register, Z, document number, text, parted by tabs. The prefix
    // ends after the Z field.
    const QString prefix = QStringLiteral("ошибка\t%1\t%2\t").arg(kZn, z);
    EXPECT_TRUE(
        e.contains(prefix + number + QStringLiteral("\tнет документов № %1 (1): пропуск в нумерации").arg(number)))
        << r.out.toStdString();
    // The same deletion also breaks the sum of returns. That finding belongs to the Z as a whole,
    // so its document field is empty and a second tab follows the prefix at once.
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [&](const QString& l) {
        return l.startsWith(prefix + QStringLiteral("\tвозвраты: Z "));
    })) << r.out.toStdString();

    // The period and the CSV file.
    const QString csv = wd.dir.filePath("акт.csv");
    // The period starts in 2027, after the whole journal, so the error left by the deletion falls
    // outside it and the exit code is 0 again. The file is written even so.
    r = wd.run({"journal", "audit", "--all", "--from", "01-01-27", "--csv", csv});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(csv));
}

TEST(JournalAuditCommand, SimulatorFaultsShowAsFindings) {
    struct Case {
        const char* option;
        const char* severity;
        const char* text;
    };
    const std::vector<Case> cases{
        {"--journal-z-off", "ошибка", "оборот: Z "},
        {"--journal-long-shift", "предупреждение", "смена длиннее 24 часов"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString address = QStringLiteral("127.0.52.%1").arg(10 + n++);
        SimProcess sim;
        ASSERT_TRUE(sim.start(shop(address, 0, {c.option}))) << sim.error().toStdString();
        Workdir wd(address);
        ASSERT_EQ(wd.run({"journal", "read", kZn, "--fast"}).rc, 0);
        const CliRun r = wd.run({"journal", "audit", kZn});
        // An error makes the audit exit with 1; a warning alone leaves it at 0.
        EXPECT_EQ(r.rc, QString(c.severity) == "ошибка" ? 1 : 0) << c.option << "\n" << r.out.toStdString();
        // Both faults are expected under Z 2, the third field of the finding.
        EXPECT_TRUE(r.out.contains(QString(c.severity) + "\t" + kZn + "\t2\t")) << c.option << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.text))) << c.option << r.out.toStdString();
    }
}

// A register that lost a document: the read stops there and says so (it never stores past a document it could
// not read), so the stored journal stays a whole prefix.
TEST(JournalAuditCommand, ALostDocumentEndsTheReadThere) {
    const QString address = QStringLiteral("127.0.52.20");
    SimProcess sim;
    ASSERT_TRUE(sim.start(shop(address, 0, {"--journal-gap"}))) << sim.error().toStdString();
    Workdir wd(address);
    const CliRun read = wd.run({"journal", "read", kZn, "--fast"});
    EXPECT_EQ(read.rc, 1);
    EXPECT_TRUE(read.out.contains("не прочитан") || read.err.contains("не прочитан"))
        << read.out.toStdString() << read.err.toStdString();
    // The audit works on what was stored, and that ends ahead of the lost document, so there is no
    // hole for it to see.
    const CliRun r = wd.run({"journal", "audit", kZn});
    EXPECT_FALSE(r.out.contains("пропуск в нумерации")) << r.out.toStdString();
}

TEST(JournalAuditCommand, BadArgumentsExitTwo) {
    QTemporaryDir dir;
    // No register and no --all, both at once, a date that doesn't parse, --csv without a file, and
    // a stray word. The folder holds no register, yet the answer is 2 for all five.
    for (const QStringList& args : {QStringList{}, QStringList{kZn, "--all"}, QStringList{kZn, "--from", "x"},
                                    QStringList{kZn, "--csv"}, QStringList{kZn, "extra"}}) {
        EXPECT_EQ(runCli(QStringList{"--workdir", dir.path(), "journal", "audit"} + args).rc, 2)
            << args.join(' ').toStdString();
    }
}

} // namespace
