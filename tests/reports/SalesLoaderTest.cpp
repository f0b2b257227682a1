/*
 * Checks how SalesLoader reads sales lines from a real SQLite database in a temporary folder.
 * Tests write documents with store() and read them back with read(), which collects the loader's
 * chunks in a SalesView and returns the view's lines. They compare the result with SalesStore, try
 * the filter made from the pickers and boxes, and look at what happens when the query fails or the
 * sink stops the read.
 */
#include "reports/SalesLoader.h"
#include "reports/SalesFilterInput.h"
#include "reports/SalesView.h"

#include "db/Database.h"
#include "db/JournalStore.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SalesLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        m_db = std::make_unique<Database>(DatabaseConfig::sqlite(QDir(m_dir.path()).filePath("bazess.db")));
        ASSERT_TRUE(m_db->open().ok());
    }

    // One document of register `zn` per line, so that every line has a time of its own.
    void store(const QString& zn, const QVector<LineRow>& lines) {
        for (const LineRow& l : lines) {
            JournalDocument d;
            d.receipt.zn = zn;
            d.receipt.diChek = ++m_chek;
            d.receipt.dataCh = l.dataPr;
            d.lines << l;
            ASSERT_TRUE(JournalStore(*m_db).insertDocument(d).ok());
        }
    }

    // A complete line with fixed amounts, 1.5 at 2.25 rounded to 3.38. Tests change only the
    // fields they are about.
    static LineRow line(double code, const QDateTime& when, const QString& name = "Хліб", const QString& tax = "1") {
        LineRow l;
        l.diPr = code;
        l.dataPr = when;
        l.codePr = QString::number(code);
        l.namePr = name;
        l.qtyPr = 1.5;
        l.pricePr = 2.25;
        l.sumPr = 3.38;
        l.taxPr = tax;
        l.dep = "1";
        return l;
    }

    // The lines a read hands over, and how many chunks it took.
    QVector<LineRow> read(const QString& zn, const SalesFilter& f, int* chunks = nullptr, DbStatus* status = nullptr) {
        // The lines pass through the view's compact table and back, so a field lost in either the
        // loader or the view shows up in the comparison.
        SalesView view;
        int n = 0;
        const DbStatus st = SalesLoader::run(
            *m_db, zn, f,
            [&](SalesTable::Chunk&& c) {
                ++n;
                view.append(c);
                return true;
            },
            QString(), SalesLoader::Pace{2, 3, 1000});
        // A failed read fails the test unless the caller passed a status, which means it wants to
        // examine the failure itself.
        EXPECT_TRUE(status || st.ok()) << st.error().toStdString();
        if (status) {
            *status = st;
        }
        if (chunks) {
            *chunks = n;
        }
        return view.rowSet().lines();
    }

    // Declared before the database, so it is destroyed after it and the folder is removed only
    // once the database object is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    qint64 m_chek = 0;
};

TEST_F(SalesLoaderTest, LinesComeAsTheStoreReadsThem) {
    // The 250 ms are there to show that times keep their milliseconds on the way through.
    const QDateTime t(QDate(2025, 3, 1), QTime(10, 15, 30, 250));
    // Name and department are empty, quantity and sum are null. They have to come back that way
    // and not as zeros.
    LineRow empty = line(7, t.addSecs(60), QString(), "0");
    empty.qtyPr.reset();
    empty.sumPr.reset();
    empty.dep.clear();
    LineRow noSale = line(9, t.addSecs(90));
    // A line without an article code is not a sale. Six lines are stored for register A and five
    // are expected, and the line of register B must stay out as well.
    noSale.diPr.reset();
    store("A", {line(1, t), line(2, t.addSecs(30), "Молоко 2.5%"), empty, noSale, line(3, t.addDays(1), "Кава", "2"),
                line(4, t.addDays(2), "Сік")});
    store("B", {line(1, t)});

    int chunks = 0;
    const QVector<LineRow> got = read("A", {}, &chunks);
    // The store's own query is the reference: the loader has to return the same lines in the same
    // order.
    const QVector<LineRow> want = *SalesStore(*m_db).sales("A", {});
    ASSERT_EQ(got.size(), 5);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(chunks, 2) << "a small first chunk, then the rest";
    for (int i = 0; i < got.size(); ++i) {
        const LineRow& g = got[i];
        const LineRow& w = want[i];
        EXPECT_EQ(g.pr, w.pr);
        EXPECT_EQ(g.diPr, w.diPr);
        EXPECT_EQ(g.diChek, w.diChek);
        EXPECT_EQ(g.dataPr, w.dataPr) << i;
        EXPECT_EQ(g.codePr, w.codePr);
        EXPECT_EQ(g.namePr, w.namePr);
        EXPECT_EQ(g.qtyPr, w.qtyPr);
        EXPECT_EQ(g.pricePr, w.pricePr);
        EXPECT_EQ(g.sumPr, w.sumPr);
        EXPECT_EQ(g.taxPr, w.taxPr);
        EXPECT_EQ(g.zn, w.zn);
        EXPECT_EQ(g.dep, w.dep);
    }
    EXPECT_EQ(got[0].dataPr.time().msec(), 250);
}

// Codes 1 and 2 lie just before the first second of the range and 101 just after its last, while 3
// and 100 sit exactly on the bounds. The line of register B has code 3 too, so a read that ignored
// the register would list 3 twice.
TEST_F(SalesLoaderTest, ThePickersBoundsAndTheBoxes) {
    const QDate end(2025, 3, 10);
    store("A", {line(1, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59))),
                line(2, QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0))), // the from-day's midnight is out
                line(3, QDateTime(QDate(2020, 1, 1), QTime(0, 0, 1))),
                line(50, QDateTime(QDate(2024, 6, 1), QTime(12, 0)), "Хліб", "0"),
                line(100, QDateTime(end, QTime(23, 59, 59))), line(101, QDateTime(end.addDays(1), QTime(0, 0, 0)))});
    store("B", {line(3, QDateTime(QDate(2021, 1, 1), QTime(12, 0)))});
    // Builds the filter the way the input fields do, with the default start and the chosen end
    // day, and returns the codes found in the order read.
    auto codes = [&](const QString& tax, const QString& left, const QString& right) {
        const SalesFilter f =
            SalesFilterInput::make(QDateTime(SalesFilterInput::firstFromDate(), SalesFilterInput::fromTime()),
                                   QDateTime(end, SalesFilterInput::toTime()), tax, left, right);
        QList<double> out;
        for (const LineRow& l : read("A", f)) {
            out << *l.diPr;
        }
        return out;
    };
    // Code bounds work in either order, and a single filled box sets no bound. A tax text with
    // quotes matches nothing, as it is compared as a value, and a code of thirty digits gives an
    // empty result without an error, since read() would otherwise fail the test.
    struct Case {
        const char* what;
        QString tax, left, right;
        QList<double> want;
    } cases[] = {
        {"defaults: 01-01-2020 00:00:01 to the end day", "все", "", "", {3, 50, 100}},
        {"one code box: no code condition", "все", "", "50", {3, 50, 100}},
        {"100 and 1", "все", "100", "1", {3, 50, 100}},
        {"1 and 100", "все", "1", "100", {3, 50, 100}},
        {"50 and 50", "все", "50", "50", {50}},
        {"tax 0", "0", "", "", {50}},
        {"tax text is data", "1' OR '1'='1", "", "", {}},
        {"thirty digits", "все", QString(30, u'9'), QString(30, u'9'), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes(c.tax, c.left, c.right), c.want) << c.what;
    }
}

TEST_F(SalesLoaderTest, AReadThatFailsSaysWhy) {
    store("A", {line(1, QDateTime(QDate(2025, 3, 1), QTime(10, 0)))});
    // The connection stays open and only the table is gone, so the failure comes from the query.
    QSqlQuery(m_db->connection()).exec("DROP TABLE tb_pr");
    DbStatus status;
    // Starts at -1, so the 0 checked below must have been written by read() and means that the
    // sink was not called.
    int chunks = -1;
    read("A", {}, &chunks, &status);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error().contains("tb_pr")) << status.error().toStdString();
    EXPECT_EQ(chunks, 0);
}

TEST_F(SalesLoaderTest, ASinkThatRefusesStopsTheRead) {
    QVector<LineRow> many;
    for (int i = 0; i < 20; ++i) {
        many << line(i, QDateTime(QDate(2025, 3, 1), QTime(10, i)));
    }
    store("A", many);
    int chunks = 0;
    const DbStatus st = SalesLoader::run(
        *m_db, "A", {},
        [&](SalesTable::Chunk&&) {
            // Returning false ends the read at the first chunk. That is the caller's choice and
            // not an error, so the status stays ok.
            ++chunks;
            return false;
        },
        QString(), SalesLoader::Pace{2, 3, 1000});
    EXPECT_TRUE(st.ok());
    EXPECT_EQ(chunks, 1);
}

} // namespace
