// The accountant's month at its own layer: which receipts belong to a month (those of its Z reports, a shift past
// midnight in the day it closed), the audit's rule for their sums, and the articles with their dictionary codes.
#include "reports/AccountantMonth.h"
#include "db/Database.h"
#include "db/DictionaryStore.h"
#include "db/JournalStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kZn = QStringLiteral("КФ00001234");

// The result is dereferenced unchecked, so the text must be a valid amount.
Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

struct Line {
    int code;
    const char* name;
    double qty;
    double sum;
    const char* tax;
};

// The five positions of both arrays are the tax groups; position 0 belongs to lines with tax "1".
void zReport(JournalStore& store, qint64 z, const QDateTime& at, std::array<QString, 5> turnover,
             std::array<QString, 5> returns) {
    ZReportRow r;
    r.zn = kZn;
    r.z = z;
    r.dataZ = at;
    r.nChk = 1;
    r.sTax = std::move(turnover);
    r.sRet = std::move(returns);
    ASSERT_TRUE(store.insertZReport(r));
}

// An empty discount means none. Returned goods are passed with negative quantity and sum, whereas
// the Z report holds its returns as positive amounts.
void document(JournalStore& store, qint64 number, qint64 z, const QDateTime& at, const char* type, const char* discount,
              const std::vector<Line>& lines) {
    JournalDocument d;
    d.receipt.diChek = number;
    d.receipt.typeCh = QString::fromUtf8(type);
    d.receipt.dataCh = at;
    d.receipt.z = z;
    d.receipt.sumCh = QStringLiteral("1.00 Готівка");
    d.receipt.sumCh3 = QString::fromLatin1(discount);
    d.receipt.zn = kZn;
    for (const Line& l : lines) {
        LineRow row;
        row.diPr = l.code;
        row.namePr = QString::fromUtf8(l.name);
        row.qtyPr = l.qty;
        row.sumPr = l.sum;
        row.taxPr = QString::fromLatin1(l.tax);
        row.dataPr = at;
        d.lines << row;
    }
    ASSERT_TRUE(store.insertDocument(d).ok());
}

QDateTime at(int month, int day, int hour, int minute) {
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

TEST(AccountantMonth, ReceiptsCountInTheDayOfTheirZReport) {
    // A fresh folder gives the test an empty database, so the totals come from the rows stored
    // below alone.
    QTemporaryDir dir;
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    ASSERT_TRUE(db.open().ok());
    JournalStore store(db);
    const char* sale = "Фискальный чек ";
    const std::array<QString, 5> none{"0.00", "0.00", "0.00", "0.00", "0.00"};
    // February's last Z; a shift from 28 February closed after midnight; March's last day with a discount over two
    // groups and a return; a shift from 31 March closed in April; an open shift.
    zReport(store, 1, at(2, 28, 21, 0), {"3.00", "0.00", "0.00", "0.00", "0.00"}, none);
    document(store, 1, 1, at(2, 28, 9, 0), sale, "", {{1, "Хліб білий", 1, 3.0, "1"}});
    zReport(store, 2, at(3, 1, 0, 30), {"10.00", "0.00", "0.00", "0.00", "0.00"}, none);
    document(store, 2, 2, at(2, 28, 23, 50), sale, "", {{1, "Хліб білий", 1, 10.0, "1"}});
    // The sale is 6.00 and 4.00 less a discount of 1.00. Shared out in proportion, 0.60 and 0.40,
    // it leaves the 5.40 and 3.60 of this Z report.
    zReport(store, 3, at(3, 31, 21, 0), {"5.40", "3.60", "0.00", "0.00", "0.00"},
            {"2.00", "0.00", "0.00", "0.00", "0.00"});
    document(store, 3, 3, at(3, 31, 10, 0), sale, "-1.00",
             {{1, "Хліб білий", 1, 6.0, "1"}, {2, "Пиво світле", 2, 4.0, "2"}});
    document(store, 4, 3, at(3, 31, 11, 0), "Возврат ", "", {{1, "Хліб білий", -1, -2.0, "1"}});
    // A service receipt without lines: it must change neither the sums nor the receipt count of
    // the day.
    document(store, 5, 3, at(3, 31, 12, 0), "Служебный чек ", "", {});
    zReport(store, 4, at(4, 1, 0, 10), {"7.00", "0.00", "0.00", "0.00", "0.00"}, none);
    document(store, 6, 4, at(3, 31, 23, 55), sale, "", {{1, "Хліб білий", 1, 7.0, "1"}});
    // No report is stored for Z 5, which is what makes this shift open.
    document(store, 7, 5, at(4, 1, 9, 0), sale, "", {{1, "Хліб білий", 1, 8.0, "1"}});
    // The entry names just the first word of the article, so the code is found without the full
    // names being equal.
    ASSERT_TRUE(DictionaryStore(db).addEntry({0, QString(), QStringLiteral("Хліб"), 1905.0}).ok());

    const auto r = AccountantMonth::gather(db, {kZn}, QDate(2025, 3, 1));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_EQ(r->zReports.size(), 2);
    EXPECT_EQ(r->zReports[0].z, 2);
    EXPECT_EQ(r->zReports[1].z, 3);
    // Z 2 gives 10.00 and Z 3 gives 5.40 + 3.60, together 19.00. Z 1 and Z 4 closed in other
    // months, although the receipt of Z 4 is dated 31 March.
    EXPECT_EQ(r->zTurnover, m("19.00"));
    EXPECT_EQ(r->zReturns, m("2.00"));
    EXPECT_EQ(r->turnover, r->zTurnover);
    EXPECT_EQ(r->returns, r->zReturns);

    ASSERT_EQ(r->days.size(), 2);
    EXPECT_EQ(r->days[0].day, QDate(2025, 3, 1)) << "the shift closed after midnight";
    EXPECT_EQ(r->days[0].sales, m("10.00"));
    EXPECT_EQ(r->days[1].day, QDate(2025, 3, 31));
    // The return and the service receipt of this day are not counted.
    EXPECT_EQ(r->days[1].receipts, 1);
    // 6.00 + 4.00 less the discount of 1.00; the return is kept apart and not subtracted.
    EXPECT_EQ(r->days[1].sales, m("9.00"));
    EXPECT_EQ(r->days[1].returns, m("2.00"));
    EXPECT_EQ(r->days[1].discounts, m("-1.00"));

    // The discount over А and Б leaves both groups open; the others agree.
    EXPECT_TRUE(r->groups[0].undecided);
    EXPECT_TRUE(r->groups[1].undecided);
    EXPECT_FALSE(r->groups[2].undecided);
    // Group sums come from the lines before the discount: 10.00 + 6.00 is 16.00, where the Z
    // reports say 15.40. The receipts do not tell how the 1.00 was shared, hence undecided.
    EXPECT_EQ(r->groups[0].turnover, m("16.00"));
    EXPECT_EQ(r->groups[0].returns, m("2.00"));
    EXPECT_EQ(r->groups[1].turnover, m("4.00"));

    ASSERT_EQ(r->articles.size(), 2);
    EXPECT_EQ(r->articles[0].code, 1);
    EXPECT_EQ(r->articles[0].classCode, "1905");
    EXPECT_EQ(r->articles[0].group, 0);
    // Quantities are held in thousandths, so 1 + 1 - 1 becomes 1000.
    EXPECT_EQ(r->articles[0].quantity, 1000) << "two sold, one returned";
    // 10.00 + 6.00 - 2.00: for articles, unlike groups, the return is subtracted.
    EXPECT_EQ(r->articles[0].sum, m("14.00"));
    // No dictionary entry fits this article; it stays in the list with an empty code.
    EXPECT_EQ(r->articles[1].classCode, "");
    EXPECT_EQ(r->articles[1].quantity, 2000);
    // 14.00 + 4.00, again before the discount.
    EXPECT_EQ(r->articleLines, m("18.00"));

    // April holds Z 4 with the receipt of 31 March, never the open shift; May holds nothing.
    const auto april = AccountantMonth::gather(db, {kZn}, QDate(2025, 4, 1));
    ASSERT_TRUE(april.ok());
    EXPECT_EQ(april->turnover, m("7.00"));
    // value(0) gives a default day when the list is empty, so a missing day fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(april->days.value(0).day, QDate(2025, 4, 1));
    const auto may = AccountantMonth::gather(db, {kZn}, QDate(2025, 5, 1));
    ASSERT_TRUE(may.ok());
    EXPECT_TRUE(may->isEmpty());
    EXPECT_TRUE(may->articles.isEmpty());
}

TEST(AccountantMonth, MonthTexts) {
    // A month is accepted as four digits, a hyphen and two digits from 01 to 12, and becomes its
    // first day. A one-digit month or a leading space is refused.
    const struct {
        const char* text;
        QDate month;
    } cases[] = {
        {"2026-11", QDate(2026, 11, 1)},
        {"2026-01", QDate(2026, 1, 1)},
        {"2026-13", QDate()},
        {"2026-00", QDate()},
        {"2026-1", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {" 2026-11", QDate()},
    };
    for (const auto& c : cases) {
        // A refused text becomes an invalid date, which equals the QDate() of the table.
        EXPECT_EQ(AccountantMonth::parseMonth(c.text).value_or(QDate()), c.month) << c.text;
    }
}

} // namespace
