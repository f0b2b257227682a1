/*
 * Stores one register with three sales in a fresh working folder and prints them through the
 * report command. The PDF is made by the real program in a process of its own and read back with
 * pdftotext, which must be on the PATH; the failing cases go through runCli and are judged by exit
 * code, 1 for a template that cannot be used and 2 for wrong arguments.
 */
#include "CliRun.h"
#include "support/TestSupport.h"

#include <QDir>

#include "db/Database.h"
#include "db/JournalStore.h"
#include "db/RegisterStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReportCommandTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no report runs on
    // half-filled data. The rows are Товар 1 with code 3 on 1 March, Товар 2 with code 2 on 2
    // March and Товар 3 with code 1 on 3 March.
    void SetUp() override {
        Database db(DatabaseConfig::fromWorkingFolder(m_dir.path()));
        ASSERT_TRUE(RegisterStore(db).add({0, "КФ1", "192.168.1.220", "LAN", {}}).ok());
        JournalDocument d;
        d.receipt.zn = "КФ1";
        d.receipt.diChek = 1;
        // Amounts whose floating-point sum is not 10.45 on the nose.
        const double sums[] = {0.10, 0.20, 10.15};
        for (int i = 0; i < 3; ++i) {
            LineRow l;
            l.diPr = 3 - i; // sold in the opposite order of the codes
            l.dataPr = QDateTime(QDate(2024, 3, 1 + i), QTime(9, 0));
            l.namePr = QStringLiteral("Товар %1").arg(i + 1);
            l.qtyPr = 1;
            l.pricePr = sums[i];
            l.sumPr = sums[i];
            l.taxPr = "1";
            l.dep = "1";
            d.lines << l;
        }
        ASSERT_TRUE(JournalStore(db).insertDocument(d).ok());
    }

    CliRun report(const QStringList& args) { return runCli(QStringList{"--workdir", m_dir.path(), "report"} + args); }

    QTemporaryDir m_dir;
};

TEST_F(ReportCommandTest, PdfHoldsTheRowsAndTheTotal) {
    const QString pdf = m_dir.filePath("продажі.pdf");
    // As a scheduler runs it: its own process, no display.
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are removed so that a desktop session or a platform set for the tests cannot
    // help the program along.
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    cli.setProcessEnvironment(env);
    cli.start(TestSupport::cliPath(),
              {"--workdir", m_dir.path(), "report", "Rep1", "КФ1", "--from", "01-03-24", "--pdf", pdf});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardOutput()).startsWith("Страниц: 1, файл "));

    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // 10.45 is the total, 0.10 + 0.20 + 10.15. It needs all three rows, so --from 01-03-24 has to
    // include 1 March itself.
    for (const char* want : {"Товар 1", "Товар 3", "10.15", "10.45"}) {
        EXPECT_TRUE(out.contains(QString::fromUtf8(want))) << want << "\n" << out.toStdString();
    }
    EXPECT_LT(out.indexOf("Товар 3"), out.indexOf("Товар 1")) << "sorted by code, as the window prints it at start";
}

TEST_F(ReportCommandTest, TemplateThatDoesNotReadEndsWithOne) {
    QFile bad(m_dir.filePath("Report/Rep1.fr3"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("Report"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // This is well-formed XML, so the template is refused for its content and not its syntax. The
    // other name, "Нет", has no template file at all.
    bad.write("<report version=\"1\"><page size=\"B9\"/></report>");
    bad.close();
    for (const char* name : {"Rep1", "Нет"}) {
        const CliRun r = report({name, "КФ1", "--pdf", m_dir.filePath("x.pdf")});
        EXPECT_EQ(r.rc, 1) << name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(name) + ".fr3")) << r.err.toStdString();
    }
    // A failed report must not leave an output file behind.
    EXPECT_FALSE(QFile::exists(m_dir.filePath("x.pdf")));
}

TEST_F(ReportCommandTest, BadArgumentsEndWithTwo) {
    // Among them no output file at all, two at once, a template name that climbs out of its
    // folder, and a date not written as dd-MM-yy.
    const QStringList cases[] = {
        {"Rep1", "КФ1"},
        {"Rep1", "КФ1", "--pdf", "a.pdf", "--rtf", "a.rtf"},
        {"Rep1", "КФ1", "--pdf"},
        {"../Rep1", "КФ1", "--pdf", "a.pdf"},
        {"Rep1", "--pdf", "a.pdf"},
        {"Rep1", "КФ1", "--csv", "a.csv", "--pdf", "a.pdf"},
        {"Rep1", "КФ1", "--from", "2024-03-01", "--xlsx", "a.xlsx"},
    };
    for (const QStringList& args : cases) {
        EXPECT_EQ(report(args).rc, 2) << args.join(' ').toStdString();
    }
}

} // namespace
