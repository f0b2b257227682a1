// Which receipts are sales, the totals that reconcile with the Z reports, and the receipts report's totals.
#include "ReportTestSupport.h"

#include "db/Database.h"
#include "db/JournalStore.h"
#include "reports/ReportDatasets.h"
#include "reports/ReportJob.h"
#include "reports/ReportTemplates.h"
#include "reports/SalesLoader.h"
#include "reports/SalesTotalsText.h"
#include "reports/SalesView.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ReportTest;

namespace {

// The one register that the receipts are stored under and read back from.
const QString kZn = QStringLiteral("КФ00001234");

// Stores four receipts of different kinds in a temporary database before each test. Tests load
// them through the real loader and view, so the choice of kinds, the totals and the report are
// checked on the same data.
class SalesReceiptsTest : public testing::Test {
protected:
    void SetUp() override {
        m_db = std::make_unique<Database>(DatabaseConfig::sqlite(QDir(m_dir.path()).filePath("bazess.db")));
        ASSERT_TRUE(m_db->open().ok());
        // A sale of two articles with a discount and a rounding, a return, a service receipt, a cancelled sale.
        store(1, "Фискальный чек ", "10.50 Готівка", "0.02", "-1.55", {{1, 1, 10.01}, {2, 2, 2.04}});
        // The return has a negative total and line sum but a positive quantity, so its report row
        // reads 1.000 and -3.00.
        store(2, "Возврат ", "-3.00 Готівка", "", "", {{1, 1, -3.00}});
        store(3, "Служебный чек ", " ", "", "", {{1, std::nullopt, std::nullopt}});
        // The type text is the same as that of receipt 1. Only the total and the zero amounts
        // differ, so the type alone cannot tell a cancelled sale.
        store(4, "Фискальный чек ", "АН", "", "", {{2, 0, 0}});
    }

    // One article line of a receipt. An empty optional is stored as null, which is not the same as
    // the zeros of the cancelled sale.
    struct Line {
        double code;
        std::optional<double> qty;
        std::optional<double> sum;
    };
    // Writes one receipt with its lines. Total, rounding and discount are passed as text, as the
    // receipt record holds them, so the total can carry the payment name after the amount.
    void store(qint64 number, const char* type, const char* total, const char* rounding, const char* discount,
               const std::vector<Line>& lines) {
        JournalDocument d;
        d.receipt.zn = kZn;
        d.receipt.diChek = number;
        d.receipt.z = 1;
        d.receipt.typeCh = QString::fromUtf8(type);
        // The number also gives the minute, so receipts have different times that follow their
        // numbers.
        d.receipt.dataCh = QDateTime(QDate(2025, 3, 1), QTime(10, int(number)));
        d.receipt.sumCh = QString::fromUtf8(total);
        d.receipt.sumCh2 = QString::fromUtf8(rounding);
        d.receipt.sumCh3 = QString::fromUtf8(discount);
        for (const Line& l : lines) {
            LineRow r;
            r.diPr = l.code;
            r.codePr = QString::number(l.code);
            r.namePr = l.code == 1 ? QStringLiteral("Хліб") : QStringLiteral("Молоко");
            r.dataPr = d.receipt.dataCh;
            r.qtyPr = l.qty;
            r.pricePr = 1.0;
            r.sumPr = l.sum;
            r.taxPr = QStringLiteral("1");
            d.lines << r;
        }
        ASSERT_TRUE(JournalStore(*m_db).insertDocument(d).ok());
    }

    // The kinds go into the loader's filter and limit what is read, while the name filter belongs
    // to the view and limits what is shown.
    SalesView load(ReceiptKinds::Mask kinds, const QString& name = QString()) {
        SalesFilter f;
        f.kinds = kinds;
        SalesView view;
        view.setNameFilter(name);
        EXPECT_TRUE(SalesLoader::run(*m_db, kZn, f, [&view](SalesTable::Chunk&& c) {
                        view.append(c);
                        return true;
                    }).ok());
        return view;
    }

    // Gives the receipt number of each shown line, so a receipt appears once per line: receipt 1
    // with its two articles comes out as 1, 1.
    static QList<qint64> receipts(const SalesView& v) {
        QList<qint64> out;
        for (const qint32 row : v.shown()) {
            out << v.table().row(row).diChek;
        }
        return out;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

TEST_F(SalesReceiptsTest, ServiceAndCancelledReceiptsAreLeftOutUnlessAskedFor) {
    struct Case {
        const char* word;
        QList<qint64> want;
    };
    const std::vector<Case> cases{
        {"sales", {1, 1, 2}}, {"all", {1, 1, 2, 3, 4}}, {"sale", {1, 1}},
        {"return", {2}},      {"service", {3}},         {"cancelled", {4}},
    };
    for (const Case& c : cases) {
        const auto mask = ReceiptKinds::maskOfWord(QString::fromLatin1(c.word));
        // An unknown word gives no mask, so this has to hold before the mask is dereferenced.
        ASSERT_TRUE(mask) << c.word;
        EXPECT_EQ(receipts(load(*mask)), c.want) << c.word;
    }
    EXPECT_EQ(ReceiptKinds::choices().first().mask, ReceiptKinds::kSales);
}

TEST_F(SalesReceiptsTest, TotalsNameTheLinesTheReceiptsDiscountsAndRoundings) {
    const SalesView all = load(ReceiptKinds::kSales);
    // The line sums are 10.01 + 2.04 - 3.00 = 9.05, and the discount of -1.55 brings them to 7.50.
    // This equals the stored totals, 10.50 - 3.00. The rounding of 0.02 is listed but not added.
    // Two articles are present, so no common quantity is given.
    const QStringList want{"Строк: 3",
                           "Чеков: 2",
                           "Количество: разные ед.",
                           "Сумма строк: 9.05",
                           "Скидки/наценки: -1.55",
                           "Округления: 0.02",
                           "Итого по чекам: 7.50"};
    QStringList got;
    for (const auto& [caption, value] : SalesTotalsText::items(all.totals())) {
        got << caption + ": " + value;
    }
    EXPECT_EQ(got, want);

    // One article: its quantity is of one unit. The sale's discount counts once, whatever lines of it show.
    const SalesView milk = load(ReceiptKinds::kSales, "Молоко");
    EXPECT_TRUE(milk.totals().oneArticle);
    EXPECT_EQ(Quantity::text(milk.totals().qty), "2.000");
    EXPECT_EQ(milk.totals().receipts, 1);
    // The milk line of 2.04 takes the whole discount of its receipt: 2.04 - 1.55 = 0.49.
    EXPECT_EQ(milk.totals().receiptsTotal().text(), "0.49");
}

TEST_F(SalesReceiptsTest, ReceiptsReportShowsDiscountAndRoundingRowsAndTheStoredTotal) {
    const SalesView view = load(ReceiptKinds::kSales);
    auto t = TemplateReader::read(ReportTemplates::builtIn("RepChek.fr3"), "RepChek.fr3");
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    auto job = ReportJob::make(*t, view.rowSet(), m_db.get(), kZn);
    ASSERT_TRUE(job.ok());
    auto r = job->prepare(fixedTime());
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const QStringList l = allLines(*r);
    // Joining the lines of all pages lets the checks look for a row wherever it was printed,
    // without depending on page breaks.
    const QString text = l.join('\n');
    EXPECT_TRUE(text.contains("Чек № 1|продажа")) << text.toStdString();
    EXPECT_TRUE(text.contains("|Скидка|||||-1.55")) << text.toStdString();
    EXPECT_TRUE(text.contains("|Округление|||||0.02")) << text.toStdString();
    // The quantity adds both articles, 1 + 2, and the amount is the receipt's total of 10.50, not
    // the 12.05 of its lines.
    EXPECT_TRUE(text.contains("Итого по чеку № 1 (2 стр.)|3.000|10.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("Чек № 2|возврат")) << text.toStdString();
    EXPECT_TRUE(text.contains("Итого по чеку № 2 (1 стр.)|1.000|-3.00")) << text.toStdString();
    // The average is 7.50 over two receipts, 3.75. The service and cancelled receipts are not
    // loaded and so do not lower it.
    EXPECT_TRUE(text.contains("ИТОГО: чеков 2, строк 3, средний чек 3.75|7.50")) << text.toStdString();
}

} // namespace
