/*
 * Checks how the report engine turns rows into pages, using small templates written in the tests
 * and tables built in memory. The usual path is layout() for the template, ReportEngine::prepare()
 * with a dataset, then lines() for one page or allLines() for the whole report, where the texts of
 * one band are joined with "|". The cases move from grouping and sums through page breaks to
 * empty, oversized and very large input, and end with cancellation and errors. Band heights are
 * chosen so that the number of rows on a page can be worked out by hand.
 */
#include "ReportTestSupport.h"

#include "reports/ReportPainter.h"

#include <QDateTime>

#include <atomic>
#include <thread>

using namespace ReportTest;

namespace {

// Days and hours of March 2025; the tests group by the day, so the hour serves to order the rows
// within it.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

// Two days, codes out of order within each day, amounts in kopecks that a double sum would blur.
ReportDataset twoDays() {
    return table({"data_pr", "code_pr", "name_pr", "qty_pr", "sum_pr"}, {{at(3, 9), "20", "Молоко", 1.0, 42.9},
                                                                         {at(3, 10), "10", "Хлеб", 2.0, 49.0},
                                                                         {at(3, 11), "20", "Молоко", 0.5, 21.45},
                                                                         {at(4, 9), "10", "Хлеб", 1.0, 24.5},
                                                                         {at(4, 12), "10", "Хлеб", 3.0, 73.5},
                                                                         {at(4, 13), "30", "Сыр", 0.253, 98.64}});
}

TEST(ReportLayoutTest, GroupsByDayThenCodeWithSumsPerGroupAndReport) {
    // Days have no sort and keep the order of the rows, while codes are sorted inside each day.
    // That brings the two rows of code 20 on 3 March together although code 10 stands between
    // them: 42.90 + 21.45 = 64.35, from 2 rows.
    const ReportTemplate t = layout(R"xml(
        <report><page width="210" height="297" margins="10"/>
          <body>
            <group by="DateOf([data_pr])">
              <header height="5"><text x="0" y="0" width="60" height="5" format="dd.mm.yyyy">D [data_pr]</text></header>
              <group by="[code_pr]" sort="asc">
                <footer height="5">
                  <text x="0" y="0" width="20" height="5">[GroupLine#]</text>
                  <text x="20" y="0" width="20" height="5">[code_pr]</text>
                  <text x="40" y="0" width="30" height="5" format="0.000">[SUM([qty_pr])]</text>
                  <text x="70" y="0" width="30" height="5" format="0.00">[SUM([sum_pr])]</text>
                  <text x="100" y="0" width="30" height="5">[COUNT()]</text>
                </footer>
              </group>
              <footer height="5"><text x="0" y="0" width="90" height="5" format="0.00">day [SUM([sum_pr])]</text></footer>
            </group>
          </body>
          <summary height="5"><text x="0" y="0" width="90" height="5">all [FORMAT(SUM([sum_pr]), '0.00')] [COUNT()]</text></summary>
        </report>)xml");
    auto r = ReportEngine::prepare(t, {twoDays()});
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    // The group number starts again at 1 on the second day. The totals agree at each level: 49.00
    // + 64.35 = 113.35 for the first day, and with 196.64 for the second the report comes to
    // 309.99.
    EXPECT_EQ(allLines(*r),
              QStringList({"D 03.03.2025", "1|10|2.000|49.00|1", "2|20|1.500|64.35|2", "day 113.35", "D 04.03.2025",
                           "1|10|4.000|98.00|2", "2|30|0.253|98.64|1", "day 196.64", "all 309.99 6"}));
}

TEST(ReportLayoutTest, BreaksGroupsOnChangeWhenNotSorted) {
    // The day of the month groups consecutive rows only, as the default layout does.
    const ReportTemplate t = layout(R"xml(
        <report><page width="210" height="297" margins="10"/>
          <body><group by="DayOf([data_pr])"><group by="[code_pr]">
            <footer height="5"><text x="0" y="0" width="90" height="5">[DayOf([data_pr])] [code_pr] [FORMAT(SUM([sum_pr]), '0.00')]</text></footer>
          </group></group></body>
        </report>)xml");
    auto r = ReportEngine::prepare(t, {twoDays()});
    ASSERT_TRUE(r.ok());
    // Code 20 appears twice on day 3, as 42.90 and 21.45, because code 10 comes between; sorting
    // would give one line of 64.35. The two rows of code 10 on day 4 are neighbours and still add
    // up to 98.00.
    EXPECT_EQ(allLines(*r), QStringList({"3 20 42.90", "3 10 49.00", "3 20 21.45", "4 10 98.00", "4 30 98.64"}));
}

// A small page: 100 x 60 mm with 5 mm margins leaves 50 mm; the page footer takes 5 of it.
const char* kSmallPage = R"xml(
    <report><page width="100" height="60" margins="5"/>
      <title height="10"><text x="0" y="0" width="90" height="10">TITLE</text></title>
      <pageHeader height="5"><text x="0" y="0" width="90" height="5">PH [Page#]/[TotalPages#]</text></pageHeader>
      <columnHeader height="5"><text x="0" y="0" width="90" height="5">CH</text></columnHeader>
      <body><detail height="10"><text x="0" y="0" width="90" height="10">row [Line#] [code_pr]</text></detail></body>
      <summary height="5"><text x="0" y="0" width="90" height="5">SUM [COUNT()]</text></summary>
      <pageFooter height="5"><text x="0" y="0" width="90" height="5">Лист [Page#] из [TotalPages#]</text></pageFooter>
    </report>)xml";

TEST(ReportLayoutTest, BreaksPagesRepeatingPageAndColumnHeaders) {
    // Seven rows fill the pages as 2 + 3 + 2: 45 mm are left above the footer, of which the first
    // page spends 20 on headers and title and the later ones 10. The third page then has 15 mm
    // free, enough for the 5 mm summary.
    QList<QVariantList> rows;
    for (int i = 1; i <= 7; ++i) {
        rows << QVariantList{QString::number(i)};
    }
    auto r = ReportEngine::prepare(layout(kSmallPage), {table({"code_pr"}, rows)});
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_EQ(r->pageCount(), 3);
    // Page 1: header, title, column header (20 mm), two rows; later pages take three rows.
    EXPECT_EQ(lines(*r, 0), QStringList({"PH 1/3", "TITLE", "CH", "row 1 1", "row 2 2", "Лист 1 из 3"}));
    EXPECT_EQ(lines(*r, 1), QStringList({"PH 2/3", "CH", "row 3 3", "row 4 4", "row 5 5", "Лист 2 из 3"}));
    EXPECT_EQ(lines(*r, 2), QStringList({"PH 3/3", "CH", "row 6 6", "row 7 7", "SUM 7", "Лист 3 из 3"}));
    // The page footer sits at the foot of the page whatever fills the page.
    for (int p = 0; p < 3; ++p) {
        // The footer is the last item of its page, and its top is measured from the edge of the
        // paper: 60 - 5 of margin - 5 of its own height = 50.
        EXPECT_DOUBLE_EQ(r->pageItems(p).last().rect.top(), 50.0) << p;
    }
}

TEST(ReportLayoutTest, GroupHeaderGoesToTheNextPageWithItsFirstLine) {
    // 50 mm of room: two days of 10 + 15 + 10 mm; the second header would fit alone at 35 mm, not with its line.
    const ReportTemplate t = layout(R"xml(
        <report><page width="100" height="60" margins="5"/>
          <body><group by="DateOf([data_pr])">
            <header height="10"><text x="0" y="0" width="90" height="10" format="dd.mm">day [data_pr]</text></header>
            <group by="[code_pr]"><footer height="15"><text x="0" y="0" width="90" height="15">[code_pr]</text></footer></group>
            <footer height="10"><text x="0" y="0" width="90" height="10">end</text></footer>
          </group></body>
        </report>)xml");
    // The first day takes 35 mm and leaves 15. The second header needs 10, but together with its
    // 15 mm line it needs 25, so both move on and the header is not stranded at the foot of the
    // page.
    auto r = ReportEngine::prepare(t, {table({"data_pr", "code_pr"}, {{at(3, 9), "10"}, {at(4, 9), "20"}})});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->pageCount(), 2);
    EXPECT_EQ(lines(*r, 0), QStringList({"day 03.03", "10", "end"}));
    EXPECT_EQ(lines(*r, 1), QStringList({"day 04.03", "20", "end"}));
}

TEST(ReportLayoutTest, RepeatedGroupHeaderOpensEachPageTheGroupGoesOn) {
    const ReportTemplate t = layout(R"xml(
        <report><page width="100" height="60" margins="5"/>
          <columnHeader height="5"><text x="0" y="0" width="90" height="5">CH</text></columnHeader>
          <body><group by="[code_pr]">
            <header height="5" repeat="true"><text x="0" y="0" width="90" height="5">code [code_pr]</text></header>
            <footer height="5"><text x="0" y="0" width="90" height="5">total [COUNT()]</text></footer>
          </group>
          <detail height="10"><text x="0" y="0" width="90" height="10">[Line#]</text></detail></body>
        </report>)xml");
    // One code in all rows makes a single group that has to run over a page end.
    QList<QVariantList> rows;
    for (int i = 0; i < 6; ++i) {
        rows << QVariantList{"A"};
    }
    auto r = ReportEngine::prepare(t, {table({"code_pr"}, rows)});
    ASSERT_TRUE(r.ok());
    // The first page is exactly full: 5 for the column header, 5 for the group header and four
    // rows of 10 make 50 mm. The group goes on to the second page, so its header is printed again,
    // but the count in the footer still covers all 6 rows.
    EXPECT_EQ(allLines(*r), QStringList({"CH", "code A", "1", "2", "3", "4", "CH", "code A", "5", "6", "total 6"}));
}

TEST(ReportLayoutTest, EmptyDataStillPrintsTheFrameOfTheReport) {
    const ReportTemplate t = layout(R"xml(
        <report>
          <title height="10"><text x="0" y="0" width="90" height="10">[IF(COUNT() = 0, 'продаж нет', 'есть')]</text></title>
          <columnHeader height="5"><text x="0" y="0" width="90" height="5">CH</text></columnHeader>
          <body><group by="[code_pr]"><footer height="5"><text x="0" y="0" width="90" height="5">G</text></footer></group>
                <detail height="5"><text x="0" y="0" width="90" height="5">D</text></detail></body>
          <summary height="5"><text x="0" y="0" width="90" height="5" format="0.00">итог [SUM([sum_pr])] [MAX([sum_pr])]|</text></summary>
          <pageFooter height="5"><text x="0" y="0" width="90" height="5">Лист [Page#] из [TotalPages#] [code_pr]|</text></pageFooter>
        </report>)xml");
    // The table has its columns but no rows, so the fields in the template can still be found.
    auto r = ReportEngine::prepare(t, {table({"code_pr", "sum_pr"}, {})});
    ASSERT_TRUE(r.ok());
    // Group and detail print nothing. SUM over no rows is 0, while MAX and a plain field are
    // empty; the bar at the end of those two texts makes the empty place visible in the
    // comparison.
    EXPECT_EQ(allLines(*r), QStringList({"продаж нет", "CH", "итог 0.00 |", "Лист 1 из 1 |"}));
}

TEST(ReportLayoutTest, RowsTallerThanAPageAreCutAndTheReportGoesOn) {
    // A stretching row whose text needs far more than a page, and a fixed band taller than the page.
    const ReportTemplate t = layout(R"xml(
        <report><page width="100" height="60" margins="5"/>
          <body><detail height="5" stretch="true">
            <text x="0" y="0" width="20" height="5" wrap="true">[name_pr]</text>
            <text x="20" y="0" width="20" height="5">[code_pr]</text>
          </detail></body>
          <summary height="500"><text x="0" y="0" width="90" height="5">END</text></summary>
        </report>)xml");
    // 27 characters 200 times are 5400, far more than a column 20 mm wide can show within one
    // page.
    const QString longName = QString("очень длинное наименование ").repeated(200);
    auto r = ReportEngine::prepare(t, {table({"code_pr", "name_pr"}, {{"1", "коротко"}, {"2", longName}, {"3", "x"}})});
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    // The short row, the long row, the row after it and the summary each end up on their own page,
    // so cutting a band must not swallow or repeat what follows.
    ASSERT_EQ(r->pageCount(), 4);
    EXPECT_EQ(lines(*r, 0), QStringList({"коротко|1"}));
    // The long row gets a page of its own, cut at its end; both of its texts grew down to that end.
    ASSERT_EQ(r->bandPrints(1).size(), 1u);
    EXPECT_FLOAT_EQ(r->bandPrints(1)[0].height, 50.0f);
    const QVector<ReportItem> items = r->pageItems(1);
    EXPECT_DOUBLE_EQ(items[0].rect.height(), 50.0);
    EXPECT_DOUBLE_EQ(items[1].rect.height(), 50.0);
    EXPECT_EQ(lines(*r, 2), QStringList({"x|3"}));
    EXPECT_EQ(lines(*r, 3), QStringList({"END"}));
    // The 500 mm summary is cut to the page, and its text carries the area it may be painted in.
    EXPECT_FALSE(r->pageItems(3)[0].clip.isEmpty());
    // Painting has to cope with a cut row as well, not just the layout.
    EXPECT_FALSE(ReportPainter::renderPage(*r, 1, 72).isNull());
}

// The three rows fall into three groups: one with no date at all, one with a text of a million
// characters, and one with a missing quantity.
TEST(ReportLayoutTest, NullsAndHugeTextsGiveBoundedOutput) {
    const ReportTemplate t = layout(R"xml(
        <report>
          <body><group by="DayOf([data_pr])"><footer height="5">
              <text x="0" y="0" width="30" height="5" format="dd.mm.yyyy">[data_pr]</text>
              <text x="30" y="0" width="30" height="5">[name_pr]</text>
              <text x="60" y="0" width="30" height="5" format="0.00">[SUM([sum_pr])] [SUM([qty_pr] * [sum_pr])]</text>
          </footer></group></body>
        </report>)xml");
    const QString huge(1'000'000, u'Ж');
    auto r = ReportEngine::prepare(
        t, {table({"data_pr", "name_pr", "qty_pr", "sum_pr"}, {{QVariant(), QVariant(), QVariant(), QVariant()},
                                                               {at(3, 9), huge, 2.0, QVariant()},
                                                               {at(4, 9), "b", QVariant(), 1.5}})});
    ASSERT_TRUE(r.ok());
    const QStringList l = allLines(*r);
    ASSERT_EQ(l.size(), 3);
    // Empty values print as empty text but add 0 to a sum, and a product with an empty factor does
    // the same: the third row gives 1.50 for its sum and 0.00 for quantity times sum.
    EXPECT_EQ(l[0], "||0.00 0.00");
    // The expected length is that of the line with an empty name plus 4000, the length to which
    // the long text is cut.
    EXPECT_EQ(l[1].size(), QString("03.03.2025||0.00 0.00").size() + 4000);
    EXPECT_EQ(l[2], "04.03.2025|b|1.50 0.00");
    EXPECT_FALSE(ReportPainter::renderPage(*r, 0, 96).isNull());
}

// Prints one line per code and none per row, so the number of pages depends on the codes and not
// on the amount of data.
const char* kByCode = R"xml(
    <report>
      <body><group by="[code_pr]" sort="asc">
        <footer height="5"><text x="0" y="0" width="90" height="5">[code_pr] [COUNT()]</text></footer>
      </group></body>
      <summary height="5"><text x="0" y="0" width="90" height="5">[COUNT()]</text></summary>
    </report>)xml";

const char* kEveryRow = R"xml(
    <report><body><detail height="4"><text x="0" y="0" width="90" height="4">[code_pr]</text></detail></body></report>)xml";

// Holds the codes 0 to 6 in turn. 7 * 142857 is 999,999, so the one row left over goes to code 0,
// which has 142,858. The dataset must have this name because the templates here name none and look
// for it.
ReportDataset million() {
    ReportDataset d("frxDBDataset1", {"code_pr"});
    d.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        d.appendRow({i % 7});
    }
    return d;
}

TEST(ReportLayoutTest, AMillionRowsGroupIntoAPageOrAreRefusedPastThePageLimit) {
    const ReportDataset rows = million();
    auto grouped = ReportEngine::prepare(layout(kByCode), {rows});
    ASSERT_TRUE(grouped.ok()) << grouped.error().toStdString();
    EXPECT_EQ(allLines(*grouped), QStringList({"0 142858", "1 142857", "2 142857", "3 142857", "4 142857", "5 142857",
                                               "6 142857", "1000000"}));
    // The limit is lowered so that the refusal comes after 1000 pages.
    PrepareOptions limited;
    limited.maxPages = 1000;
    auto refused = ReportEngine::prepare(layout(kEveryRow), {rows}, limited);
    ASSERT_FALSE(refused.ok());
    // A refusal is an error with a message for the user and must not be taken for a cancelled run.
    EXPECT_FALSE(refused.isCancelled());
    EXPECT_TRUE(refused.error().contains("больше 1000 листов")) << refused.error().toStdString();
}

TEST(ReportLayoutTest, GroupTotalsOnEveryRowAreWorkedOutOncePerGroup) {
    // Each stretching row shows its group's total: added up once per group, not once per row.
    const ReportTemplate t = layout(R"xml(
        <report><body><group by="[code_pr]"/>
          <detail height="4" stretch="true"><text x="0" y="0" width="90" height="4" wrap="true">[code_pr] [SUM([code_pr])]</text></detail>
        </body></report>)xml");
    ReportDataset rows("frxDBDataset1", {"code_pr"});
    // The first 29,999 rows have code 1 and the last has code 2, so the sums are 29999 and 2.
    // Adding up the group again for each row would take about 900 million additions; the values
    // would be the same, so such a change would show in the running time and not in these checks.
    for (int i = 0; i < 30'000; ++i) {
        rows.appendRow({i < 29'999 ? 1 : 2});
    }
    auto r = ReportEngine::prepare(t, {rows});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(lines(*r, 0).first(), "1 29999");
    EXPECT_EQ(lines(*r, r->pageCount() - 1).last(), "2 2");
}

// Starts the layout in a second thread, waits for its first sign of progress and cancels it from
// this one. The options are shared by reference, so they must outlive the worker, which the join
// ensures.
TEST(ReportLayoutTest, CancellingFromAnotherThreadStopsThePreparation) {
    const ReportDataset rows = million();
    PrepareOptions options;
    // Both are atomic because the progress callback writes them while this thread may be reading.
    // done is set first, so it has a value once started is seen.
    std::atomic_int done{0};
    std::atomic_bool started{false};
    options.progress = [&](int d, int) {
        done = d;
        started = true;
    };
    // Starts as a plain failure, so only a result from prepare() can count as cancelled.
    OpResult<PreparedReport> result = OpStatus::failure("not run");
    std::thread worker([&] { result = ReportEngine::prepare(layout(kEveryRow), {rows}, options); });
    // Without this wait the token could be cancelled before any work began, which is the separate
    // case at the end of the test.
    while (!started) {
        std::this_thread::yield();
    }
    options.cancel.cancel();
    // The result is an ordinary variable written by the worker, so it may be read only after the
    // join.
    worker.join();
    EXPECT_TRUE(result.isCancelled());
    // The last reported progress must lie well short of the million, or the run would have been
    // all but finished before it stopped.
    EXPECT_LT(done.load(), 900'000);

    // A token cancelled before the start stops at once, in the grouping as well.
    PrepareOptions early;
    early.cancel.cancel();
    EXPECT_TRUE(ReportEngine::prepare(layout(kByCode), {rows}, early).isCancelled());
}

// Covers a field the dataset lacks, a missing dataset and headers that take up the page. Each must
// be reported as a failed result; the first message also gives the template line that uses the
// field.
TEST(ReportLayoutTest, DataThatDoesNotFitTheTemplateIsAnError) {
    auto missingField = ReportEngine::prepare(layout(kEveryRow), {table({"name_pr"}, {{"x"}})});
    ASSERT_FALSE(missingField.ok());
    EXPECT_EQ(missingField.error(), "Шаблон «test.fr3», строка 2: в наборе данных «frxDBDataset1» нет поля «code_pr»");
    auto noDataset = ReportEngine::prepare(layout(kEveryRow), {});
    ASSERT_FALSE(noDataset.ok());
    EXPECT_EQ(noDataset.error(), "Шаблон «test.fr3»: нет набора данных «frxDBDataset1»");
    // Of 40 mm, the margins take 10 and the two headers 30, which leaves nothing for the 5 mm row.
    // Going on to another page would not help, since the same headers are repeated there.
    auto headersFillThePage = ReportEngine::prepare(layout(R"xml(<report><page width="100" height="40" margins="5"/>
                  <pageHeader height="20"/><columnHeader height="10"/><body><detail height="5"/></body></report>)xml"),
                                                    {table({"x"}, {{1}})});
    ASSERT_FALSE(headersFillThePage.ok());
    EXPECT_TRUE(headersFillThePage.error().contains("не оставляют места"));
}

} // namespace
