// ravikpro-cli export month on journals read from the simulator: the workbook read back, its Z sheet against the
// stored Z reports and its totals against the journal audit's rule; an empty month; bad arguments.
#include "CliRun.h"
#include "support/SimProcess.h"

#include "articles/XlsxReader.h"
#include "common/Money.h"
#include "db/Database.h"
#include "db/DictionaryStore.h"
#include "db/JournalStore.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// kZn is exported alone and audited; kZn2 comes into play with --all, where its rows must follow
// those of kZn.
const QString kZn = QStringLiteral("КР00012345");
const QString kZn2 = QStringLiteral("КР00054321");

// Opens the workbook anew at each call. A failure is recorded without ending the test, and the
// empty table returned then makes the caller's own checks fail as well.
WorkbookTable sheet(const QString& file, const QString& name) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QString error;
    const auto table = XlsxReader::read(f.readAll(), &error, name);
    EXPECT_TRUE(table.has_value()) << name.toStdString() << ": " << error.toStdString();
    return table.value_or(WorkbookTable{});
}

// Rows and columns count from 0 here but from 1 in the message: row 3, column 14 is reported as
// R4C15. A cell that doesn't parse gives -1 kopeck and not zero, so it can't pass for an empty
// total.
Money money(const WorkbookTable& t, int row, int column) {
    const auto m = Money::parse(t.text(row, column));
    EXPECT_TRUE(m.has_value()) << t.sheetName.toStdString() << " R" << row + 1 << "C" << column + 1 << ": \""
                               << t.text(row, column).toStdString() << "\"";
    return m.value_or(Money::fromKopecks(-1));
}

// The row whose first cell is `text`; -1 when there is none.
int rowOf(const WorkbookTable& t, const QString& text) {
    // The whole cell must be equal, so a search for "Итого" doesn't stop at "Итого по строкам".
    for (int r = 0; r < t.rowCount; ++r) {
        if (t.text(r, 0) == text) {
            return r;
        }
    }
    return -1;
}

// The journal starts on 1 November 2026 and the clock stands at 1 December, which puts November,
// the month exported below, behind the register's present day.
SimProcess::Options shop(const QString& address, const QString& zn) {
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = address;
    o.state = QJsonObject{{"identity", zn}, {"clock", "01-12-26 08:00:00"}};
    o.extraArgs = QStringList{"--journal", "150", "--journal-start", "01-11-26"};
    return o;
}

TEST(ExportMonthCommand, WorkbookAgreesWithTheZReportsAndTheAuditRule) {
    SimProcess sim1, sim2;
    ASSERT_TRUE(sim1.start(shop("127.0.53.1", kZn))) << sim1.error().toStdString();
    ASSERT_TRUE(sim2.start(shop("127.0.53.2", kZn2))) << sim2.error().toStdString();
    QTemporaryDir dir;
    auto cli = [&](const QStringList& args) { return runCli(QStringList{"--workdir", dir.path()} + args); };
    ASSERT_EQ(cli({"registers", "add", kZn, "LAN", "127.0.53.1"}).rc, 0);
    ASSERT_EQ(cli({"registers", "add", kZn2, "LAN", "127.0.53.2"}).rc, 0);
    ASSERT_EQ(cli({"journal", "read", kZn, "--fast"}).rc, 0);
    ASSERT_EQ(cli({"journal", "read", kZn2, "--fast"}).rc, 0);
    // The audit has to pass first: the sheets are compared with sums from the Z reports, which is
    // only fair when receipts and Z reports agree.
    const CliRun audit = cli({"journal", "audit", kZn});
    ASSERT_EQ(audit.rc, 0) << audit.out.toStdString();

    QVector<ZReportRow> stored;
    {
        // The scope closes this connection before the export opens the same database. The
        // dictionary entry has to be in place by then, because its code 1905 is looked for on the
        // articles sheet.
        Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
        ASSERT_TRUE(db.open().ok());
        // The dictionary names bread only.
        ASSERT_TRUE(DictionaryStore(db).addEntry({0, QString(), QStringLiteral("Хліб"), 1905.0}).ok());
        const auto all = JournalStore(db).zReports(kZn);
        ASSERT_TRUE(all.ok());
        for (const ZReportRow& z : *all) {
            // Reports dated outside the exported month would shift the expected row count and the
            // totals, so they are left out.
            if (z.dataZ.date().month() == 11 && z.dataZ.date().year() == 2026) {
                stored << z;
            }
        }
    }
    // Guards the loops below, which would pass without checking anything if no report were stored.
    ASSERT_GT(stored.size(), 3);
    const QString file = dir.filePath("ноябрь.xlsx");
    const CliRun r = cli({"export", "month", "2026-11", kZn, "--xlsx", file});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();

    // Z sheet: one row per Z report of November, each group's turnover and returns as the register gave them.
    const WorkbookTable z = sheet(file, "Z-отчёты");
    ASSERT_EQ(z.text(0, 4), "Оборот А");
    ASSERT_EQ(z.text(0, 9), "Возвраты А");
    Money zTurnover, zReturns;
    // Row 0 is the header, so report i sits in row i + 1. This relies on the sheet keeping the
    // order in which zReports returned the reports.
    for (int i = 0; i < stored.size(); ++i) {
        const ZReportRow& row = stored[i];
        EXPECT_EQ(z.text(i + 1, 0), kZn);
        EXPECT_EQ(z.text(i + 1, 2), QString::number(row.z));
        Money turnover, returns;
        for (int g = 0; g < 5; ++g) {
            EXPECT_EQ(money(z, i + 1, 4 + g), *Money::parse(row.sTax[g])) << "Z " << row.z << " group " << g;
            EXPECT_EQ(money(z, i + 1, 9 + g), *Money::parse(row.sRet[g])) << "Z " << row.z << " group " << g;
            turnover += *Money::parse(row.sTax[g]);
            returns += *Money::parse(row.sRet[g]);
        }
        EXPECT_EQ(money(z, i + 1, 14), turnover);
        EXPECT_EQ(money(z, i + 1, 16), turnover - returns);
        zTurnover += turnover;
        zReturns += returns;
    }
    // The total follows the last report directly: with 4 reports in rows 1 to 4 it is row 5.
    const int zTotal = stored.size() + 1;
    ASSERT_EQ(z.text(zTotal, 0), "Итого");
    EXPECT_EQ(money(z, zTotal, 14), zTurnover);
    EXPECT_EQ(money(z, zTotal, 15), zReturns);

    // Every other sheet's total is the Z reports' net, as the audit's rule adds up the receipts.
    const Money net = zTurnover - zReturns;
    const WorkbookTable days = sheet(file, "По дням");
    const int dayTotal = rowOf(days, "Итого");
    // Above 1 means at least one day stands between the header and the total; it also catches the
    // -1 of a missing total.
    ASSERT_GT(dayTotal, 1);
    EXPECT_EQ(money(days, dayTotal, 2), zTurnover);
    EXPECT_EQ(money(days, dayTotal, 3), zReturns);
    EXPECT_EQ(money(days, dayTotal, 5), net);
    const WorkbookTable articles = sheet(file, "По товарам");
    EXPECT_EQ(articles.text(0, 2), "УКТ ЗЕД");
    int coded = 0;
    // Stops at the first of the two total rows. Were that row missing, rowOf would give -1 and the
    // loop would not run, which the check on coded then reports.
    for (int row = 1; row < rowOf(articles, "Итого по строкам"); ++row) {
        const bool bread = articles.text(row, 1).contains(QStringLiteral("Хліб"));
        EXPECT_EQ(articles.text(row, 2), bread ? "1905" : "") << articles.text(row, 1).toStdString();
        coded += bread;
    }
    EXPECT_GT(coded, 0);
    // The sheet's two totals are checked against different sums: "Итого" against the net of the Z
    // reports, "Итого по строкам" against the article rows added up here.
    EXPECT_EQ(money(articles, rowOf(articles, "Итого"), 5), net);
    Money lines;
    for (int row = 1; row < rowOf(articles, "Итого по строкам"); ++row) {
        lines += money(articles, row, 5);
    }
    EXPECT_EQ(money(articles, rowOf(articles, "Итого по строкам"), 5), lines);
    const WorkbookTable groups = sheet(file, "По группам налога");
    const int groupTotal = rowOf(groups, "Итого");
    // Room for the header and at least five rows, as many as there are tax groups, ahead of the
    // total.
    ASSERT_GE(groupTotal, 6);
    Money byGroups;
    for (int row = 1; row < groupTotal; ++row) {
        byGroups += money(groups, row, 2);
    }
    EXPECT_EQ(byGroups, zTurnover) << "the groups and the discounts over several groups add up to the total";
    EXPECT_EQ(money(groups, groupTotal, 1), zTurnover);
    EXPECT_EQ(money(groups, groupTotal, 2), zTurnover);
    EXPECT_EQ(money(groups, groupTotal, 4), zReturns);
    EXPECT_EQ(groups.text(groupTotal, 5), "сходится");

    // --all: both registers' Z reports in one workbook.
    const QString both = dir.filePath("все.xlsx");
    ASSERT_EQ(cli({"export", "month", "2026-11", "--all", "--xlsx", both}).rc, 0);
    const WorkbookTable zAll = sheet(both, "Z-отчёты");
    // Both registers run with the same journal options, so equally many reports are expected from
    // each. With 4 apiece, rows 1 to 4 belong to kZn, 5 to 8 to kZn2, and the total is row 9.
    EXPECT_EQ(rowOf(zAll, "Итого"), 2 * stored.size() + 1);
    EXPECT_EQ(zAll.text(stored.size() + 1, 0), kZn2);
    const WorkbookTable groupsAll = sheet(both, "По группам налога");
    EXPECT_EQ(groupsAll.text(rowOf(groupsAll, "Итого"), 5), "сходится");

    // A month without data: every sheet, its header and a note.
    const QString empty = dir.filePath("май.xlsx");
    ASSERT_EQ(cli({"export", "month", "2026-05", kZn, "--xlsx", empty}).rc, 0);
    for (const char* name : {"Z-отчёты", "По дням", "По товарам", "По группам налога"}) {
        const WorkbookTable t = sheet(empty, name);
        EXPECT_EQ(t.rowCount, 2) << name;
        EXPECT_EQ(t.text(1, 0), "Нет данных за 05-2026") << name;
    }
}

TEST(ExportMonthCommand, BadArgumentsExitTwoAndWriteNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("x.xlsx");
    // In order: month 13, no month at all, a one-digit month, neither a register nor --all, no
    // output file, a register together with --all, the month left out, and an extra --pdf.
    const std::vector<QStringList> cases{
        {"2026-13", kZn, "--xlsx", file},
        {"abc", kZn, "--xlsx", file},
        {"2026-1", kZn, "--xlsx", file},
        {"2026-11", "--xlsx", file},
        {"2026-11", kZn},
        {"2026-11", kZn, "--all", "--xlsx", file},
        {kZn, "--xlsx", file},
        {"2026-11", kZn, "--xlsx", file, "--pdf"},
    };
    for (const QStringList& args : cases) {
        const CliRun r = runCli(QStringList{"--workdir", dir.path(), "export", "month"} + args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
        // The cases share one file name, so the check after each run points at the first one that
        // wrote anything.
        EXPECT_FALSE(QFile::exists(file));
    }
}

} // namespace
