/*
 * Fills a working folder with one register and a receipt of two lines, then checks what the sales
 * command makes of them as tab-separated text, CSV, XLSX and totals. The same awkward names and
 * half quantities run through the formats, so the tests show where they differ: in separators,
 * quoting, encoding and the way numbers are written. Wrong arguments end with 2 and an unknown
 * register with 1, while a filter that matches nothing is a success with only the title line.
 */
#include "CliRun.h"

#include "articles/XlsxReader.h"
#include "common/Win1251.h"
#include "db/Database.h"
#include "db/JournalStore.h"
#include "db/RegisterStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SalesCommandTest : public testing::Test {
protected:
    void SetUp() override {
        Database db(DatabaseConfig::fromWorkingFolder(m_dir.path()));
        ASSERT_TRUE(RegisterStore(db).add({0, "КФ1", "192.168.1.220", "LAN", {}}).ok());
        JournalDocument d;
        d.receipt.zn = "КФ1";
        d.receipt.diChek = 1;
        // Half a unit is sold each time, so the price is twice the sum: 10.5 gives 21.00 and 3
        // gives 6.00.
        auto line = [](double code, const QString& name, double sum, const QDateTime& when) {
            LineRow l;
            l.diPr = code;
            l.dataPr = when;
            l.namePr = name;
            l.qtyPr = 0.5;
            l.pricePr = sum * 2;
            l.sumPr = sum;
            l.taxPr = "1";
            l.dep = "2";
            return l;
        };
        // The names carry what could break an output format: a semicolon and quotes for CSV, a tab
        // for the tab-separated text.
        d.lines = {line(5, "Хліб; \"Київський\"", 10.5, QDateTime(QDate(2024, 3, 1), QTime(9, 0, 5))),
                   line(2, "Сік\tяблучний", 3, QDateTime(QDate(2024, 3, 2), QTime(9, 0)))};
        ASSERT_TRUE(JournalStore(db).insertDocument(d).ok());
    }

    CliRun sales(const QStringList& args) { return runCli(QStringList{"--workdir", m_dir.path(), "sales"} + args); }

    QTemporaryDir m_dir;
};

TEST_F(SalesCommandTest, RowsTabSeparatedWithATitleLine) {
    const CliRun r = sales({"КФ1", "--sort", "di_pr:desc"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The tab inside "Сік\tяблучний" is printed as a space, or that row would have ten columns
    // instead of nine. Descending order puts code 5 first.
    EXPECT_EQ(r.out, "Дата\tКод\tНаименование\tотдел\tНалог\tцена\tкол-во\tсумма\tzn\n"
                     "01-03-24 09:00:05\t5\tХліб; \"Київський\"\t2\t1\t21.00\t0.500\t10.50\tКФ1\n"
                     "02-03-24 09:00:00\t2\tСік яблучний\t2\t1\t6.00\t0.500\t3.00\tКФ1\n");
}

TEST_F(SalesCommandTest, CsvLikeTheArticleFiles) {
    const QString file = m_dir.filePath("продажі.csv");
    // The filter is in capitals and the stored name is "Хліб", so the match has to ignore case for
    // Cyrillic letters too.
    const CliRun r = sales({"КФ1", "--name", "ХЛІБ", "--csv", file});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Строк: 1, файл " + file + "\n");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is Windows-1251 with CRLF line ends. A field holding a semicolon or a quote is put
    // in quotes and its own quotes are doubled.
    EXPECT_EQ(f.readAll(),
              Win1251::encode("Дата;Код;Наименование;отдел;Налог;цена;кол-во;сумма;zn\r\n"
                              "01-03-24 09:00:05;5;\"Хліб; \"\"Київський\"\"\";2;1;21.00;0.500;10.50;КФ1\r\n"));
}

TEST_F(SalesCommandTest, XlsxHoldsTheSameRowsWithNumbersAsNumbers) {
    const QString file = m_dir.filePath("продажі.xlsx");
    const CliRun r = sales({"КФ1", "--sort", "di_pr", "--xlsx", file});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Строк: 2, файл " + file + "\n");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    const auto table = XlsxReader::read(f.readAll(), &error);
    ASSERT_TRUE(table) << error.toStdString();
    // The title row and two sales.
    ASSERT_EQ(table->rowCount, 3);
    EXPECT_EQ(table->rows[0],
              (QStringList{"Дата", "Код", "Наименование", "отдел", "Налог", "цена", "кол-во", "сумма", "zn"}));
    // Numbers come back as 6 and 0.5, not as the 6.00 and 0.500 of the text output, because the
    // cells hold values and not formatted text. The tab in the name survives here, since a cell
    // needs no separator.
    EXPECT_EQ(table->rows[1],
              (QStringList{"02-03-24 09:00:00", "2", "Сік\tяблучний", "2", "1", "6", "0.5", "3", "КФ1"}));
    EXPECT_EQ(table->rows[2],
              (QStringList{"01-03-24 09:00:05", "5", "Хліб; \"Київський\"", "2", "1", "21", "0.5", "10.5", "КФ1"}));
    EXPECT_EQ(sales({"КФ1", "--csv", "a.csv", "--xlsx", "b.xlsx"}).rc, 2);
}

TEST_F(SalesCommandTest, WrongArgumentsExitWithTwo) {
    // --codes takes two values, both whole and not negative; --sort takes a known column with an
    // optional known direction.
    const QStringList cases[] = {
        {},
        {"--from", "01-01-24"},
        {"КФ1", "КФ2"},
        {"КФ1", "--from", "2024-01-01"},
        {"КФ1", "--to"},
        {"КФ1", "--codes", "1"},
        {"КФ1", "--codes", "1", "2a"},
        {"КФ1", "--codes", "-1", "5"},
        {"КФ1", "--sort", "price"},
        {"КФ1", "--sort", "name_pr:up"},
        {"КФ1", "--limit", "5"},
    };
    for (const QStringList& args : cases) {
        const CliRun r = sales(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Использование:")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(SalesCommandTest, BadValuesAreDataAndAnUnknownRegisterFails) {
    // Pasted into the SQL, the --tax value would make the condition true for every row and list
    // both sales. The thirty nines lie far above codes 2 and 5, so the range must come out empty
    // rather than fail.
    for (const QStringList& args : {QStringList{"КФ1", "--tax", "1' OR '1'='1"},
                                    QStringList{"КФ1", "--codes", QString(30, u'9'), QString(30, u'9')},
                                    QStringList{"КФ1", "--name", QString(10'000, u'%') + "_'\\"}}) {
        const CliRun r = sales(args);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.count(u'\n'), 1) << "the title line only";
    }
    // An unknown register is an error, unlike a known one whose filters match nothing.
    const CliRun r = sales({"КФ9"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "РРО КФ9 нет в базе данных\n");
}

TEST_F(SalesCommandTest, TotalsOneFigureALineAndTheReceiptTypeFilter) {
    {
        Database db(DatabaseConfig::fromWorkingFolder(m_dir.path()));
        JournalDocument sale;
        // Filled by position, so a change in the order of the receipt's fields changes what these
        // values mean.
        sale.receipt = {0,
                        2,
                        "Фискальный чек ",
                        QDateTime(QDate(2024, 3, 3), QTime(9, 0)),
                        1,
                        "952.70 Готівка",
                        "0.05",
                        "6.50",
                        {},
                        {},
                        "КФ1"};
        LineRow l;
        l.diPr = 7;
        l.dataPr = sale.receipt.dataCh;
        l.namePr = "Кава";
        l.qtyPr = 1;
        l.sumPr = 932.65;
        l.taxPr = "1";
        sale.lines << l;
        ASSERT_TRUE(JournalStore(db).insertDocument(sale).ok());
        JournalDocument service;
        service.receipt = {0, 3, "Служебный чек ", sale.receipt.dataCh, 1, " ", {}, {}, {}, {}, "КФ1"};
        // The service line reuses l without quantity and sum: it still has code 7 and counts as a
        // row, but adds nothing to the figures.
        l.qtyPr.reset();
        l.sumPr.reset();
        service.lines << l;
        ASSERT_TRUE(JournalStore(db).insertDocument(service).ok());
    }
    CliRun r = sales({"КФ1", "--totals"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The service receipt is left out by default, leaving three rows in two receipts. Their sums
    // give 10.50 + 3.00 + 932.65 = 946.15, and with 6.50 of surcharge 952.65; the rounding of 0.05
    // is shown but not included. The quantities 0.5, 0.5 and 1 are not added up, and "разные ед."
    // stands in their place.
    EXPECT_EQ(r.out, "Строк: 3\nЧеков: 2\nКоличество: разные ед.\nСумма строк: 946.15\nСкидки/наценки: 6.50\n"
                     "Округления: 0.05\nИтого по чекам: 952.65\n");
    r = sales({"КФ1", "--type", "service"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The title line and the single service row.
    EXPECT_EQ(r.out.count(u'\n'), 2) << r.out.toStdString();
    r = sales({"КФ1", "--type", "all", "--totals", "--codes", "7", "7"});
    // Code 7 occurs once in the sale and once in the service receipt, hence two rows in two
    // receipts, with a quantity of 1.000 from the sale alone.
    EXPECT_TRUE(r.out.contains("Строк: 2\nЧеков: 2\nКоличество: 1.000\n")) << r.out.toStdString();
    EXPECT_EQ(sales({"КФ1", "--type", "нет"}).rc, 2);
    EXPECT_EQ(sales({"КФ1", "--totals", "--csv", "x.csv"}).rc, 2);
}

} // namespace
