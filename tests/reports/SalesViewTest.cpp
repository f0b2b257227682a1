/*
 * Feeds chunks of sales lines into a view and checks which rows it shows, in what order, and what
 * totals and day sums it gives. SalesLines turns short literals into table chunks, the view
 * appends them, and the checks read back through shown(), whose entries are row indexes into
 * table(). Filter, sort and rows can be set in either order, so several tests change one after
 * another on the same view. The last test stands apart and checks how typed box texts become a
 * query filter.
 */
#include "SalesLines.h"

#include "reports/SalesFilterInput.h"
#include "reports/SalesView.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Goes through shown() and not the table itself, so the result reflects both the filter and the
// sort order. The texts are the formatted cells, which is why codes are compared as strings such
// as "1".
QStringList shownTexts(const SalesView& v, SalesField field) {
    QStringList out;
    for (const qint32 row : v.shown()) {
        out << v.table().text(row, field);
    }
    return out;
}

// The pr numbers follow the order in which lines were made, 1 for the first, so they identify a
// row even when all its visible values equal those of another.
QList<qint64> shownPr(const SalesView& v) {
    QList<qint64> out;
    for (const qint32 row : v.shown()) {
        out << v.table().row(row).pr;
    }
    return out;
}

TEST(SalesView, NameFilterTakesEveryCharacterLiterally) {
    SalesLines lines;
    SalesView view;
    // The names come in pairs that tell a literal match from a pattern match: "a_b" beside "axb"
    // for the underscore, and two names with a percent sign among many without. The empty name
    // must show only when the filter is empty.
    view.append(lines.chunk({{"Хліб білий"},
                             {"ХЛІБ житній"},
                             {"Молоко 2.5%"},
                             {"Сік 100%"},
                             {"a_b"},
                             {"axb"},
                             {"O'Neil"},
                             {"C:\\дім"},
                             {"Кава"},
                             {""}}));
    // Each wanted list is in read order, because no sort is set. The filter of 10'000 letters is
    // longer than any name and so must find nothing, although "axb" contains an x.
    struct Case {
        QString text;
        QStringList want;
    } cases[] = {
        {"ліб", {"Хліб білий", "ХЛІБ житній"}}, // in the middle, letters in either case
        {"хЛіБ", {"Хліб білий", "ХЛІБ житній"}},
        {"%", {"Молоко 2.5%", "Сік 100%"}}, // no wildcard
        {"2.5%", {"Молоко 2.5%"}},
        {"_", {"a_b"}},
        {"'", {"O'Neil"}}, // a quote is data
        {"\\", {"C:\\дім"}},
        {QString(10'000, u'x'), {}},
        {"", {"Хліб білий", "ХЛІБ житній", "Молоко 2.5%", "Сік 100%", "a_b", "axb", "O'Neil", "C:\\дім", "Кава", ""}},
    };
    for (const Case& c : cases) {
        // One view serves all cases, so each filter has to replace the one before it. If filters
        // narrowed the rows already shown, the last case could not bring all ten back.
        view.setNameFilter(c.text);
        // The label is cut to 20 characters to keep the very long filter out of a failure message.
        EXPECT_EQ(shownTexts(view, SalesField::NamePr), c.want) << c.text.left(20).toStdString();
        EXPECT_EQ(view.totals().rows, c.want.size());
    }
}

TEST(SalesView, EachColumnKeepsItsOwnDirectionFlag) {
    SalesLines lines;
    SalesView view;
    // Names and codes are ordered differently on purpose: by name the lines run А, Б, В, which
    // gives the codes 2, 3, 1. That order matches neither direction of the code column, so a sort
    // by the wrong column shows up.
    view.append(lines.chunk({{"Б", 3}, {"В", 1}, {"А", 2}}));
    using F = SalesField;
    // The steps depend on each other, since every click starts from the flags left by the earlier
    // ones. Three clicks on the code column leave it due for descending, and the click on the name
    // column in between must not reset that.
    struct Step {
        F clicked;
        QStringList codes;
    } steps[] = {
        {F::DiPr, {"1", "2", "3"}},                               // first click: ascending
        {F::DiPr, {"3", "2", "1"}},                               // second: descending
        {F::DiPr, {"1", "2", "3"}},                               // third: ascending again
        {F::NamePr, {"2", "3", "1"}}, {F::DiPr, {"3", "2", "1"}}, // the code column's own flag was left set
    };
    for (const Step& s : steps) {
        EXPECT_EQ(view.titleClick(s.clicked), SalesView::Change::Reordered);
        EXPECT_EQ(shownTexts(view, F::DiPr), s.codes) << SalesFields::name(s.clicked).toStdString();
        EXPECT_EQ(view.sort()->field, s.clicked) << "one column sorts at a time";
    }
    // The report commands' sort leaves the flags alone.
    const bool name = view.directionFlag(F::NamePr);
    // Both flags are read before sortBy and compared afterwards, so the test holds whatever state
    // the clicks left them in.
    const bool code = view.directionFlag(F::DiPr);
    view.sortBy(F::NamePr, true);
    EXPECT_EQ(view.directionFlag(F::NamePr), name);
    EXPECT_EQ(view.directionFlag(F::DiPr), code);
}

TEST(SalesView, EqualValuesKeepTheirReadOrderAndEmptyValuesComeFirst) {
    SalesLines lines;
    SalesView view;
    view.append(lines.chunk(
        {{"x", 1, {}, 2.0, 5.0}, {"x", 2, {}, std::nullopt, 7.0}, {"x", 3, {}, 2.0, 1.0}, {"x", 4, {}, 1.0, 5.0}}));
    view.sortBy(SalesField::QtyPr);
    EXPECT_EQ(shownPr(view), (QList<qint64>{2, 4, 1, 3}));
    view.sortBy(SalesField::QtyPr, true);
    EXPECT_EQ(shownPr(view), (QList<qint64>{1, 3, 4, 2}));
    view.sortBy(SalesField::SumPr);
    EXPECT_EQ(shownPr(view), (QList<qint64>{3, 1, 4, 2}));
}

TEST(SalesView, NamesSortInTheOrderOfTheAlphabet) {
    SalesLines lines;
    SalesView view;
    // Sorting by character code would fail here: Є and І have lower codes than В, while ґ and ї
    // come after Я, and capitals would all precede small letters. The expected order mixes the
    // cases and puts ґ right after Г.
    view.append(lines.chunk({{"Яблука"}, {"ґудзик"}, {"Груша"}, {"аґрус"}, {"Єнот"}, {"Вода"}, {"їжак"}, {"Ікра"}}));
    view.sortBy(SalesField::NamePr);
    EXPECT_EQ(shownTexts(view, SalesField::NamePr),
              (QStringList{"аґрус", "Вода", "Груша", "ґудзик", "Єнот", "Ікра", "їжак", "Яблука"}));
}

TEST(SalesView, LinesArrivingInChunksGiveWhatOneReadGives) {
    // The fixed seed makes the lines and the chunk sizes the same on each run, so a failure can be
    // repeated.
    QRandomGenerator random(20250301);
    const QStringList names = {"Хліб", "Молоко", "Кава", "Сік", "Вода", "Чай", "Сир", "Яйця"};
    std::vector<SalesLines::Line> all;
    for (int i = 0; i < 3000; ++i) {
        SalesLines::Line l;
        // New names keep appearing in late chunks, which re-ranks the texts.
        l.name = names[random.bounded(names.size())] + QString::number(random.bounded(1 + i / 10));
        // Only 50 codes, 60 days and 5 quantities are spread over 3000 lines, so equal keys are
        // frequent and the order of ties is tested along with the order of values.
        l.code = random.bounded(50);
        l.when = QDateTime(QDate(2025, 1, 1).addDays(random.bounded(60)), QTime(random.bounded(24), 0));
        l.qty = random.bounded(4) == 0 ? std::nullopt : std::optional<double>(random.bounded(5));
        // Quarters are whole kopecks, for example 99 / 4.0 = 24.75, so the totals can be compared
        // exactly.
        l.sum = random.bounded(100) / 4.0;
        all.push_back(l);
    }
    struct Case {
        std::optional<SalesView::Sort> sort;
        QString filter;
    } cases[] = {
        {std::nullopt, ""},
        {std::nullopt, "ол"},
        {SalesView::Sort{SalesField::NamePr, false}, ""},
        {SalesView::Sort{SalesField::NamePr, true}, "а"},
        {SalesView::Sort{SalesField::QtyPr, true}, ""},
        {SalesView::Sort{SalesField::DataPr, false}, "с"},
    };
    for (const Case& c : cases) {
        SalesView once;
        SalesView chunked;
        // Filter and sort are set while both views are still empty. Each append then has to fit
        // new rows into an existing order and filter, which is the work under test.
        for (SalesView* v : {&once, &chunked}) {
            v->setNameFilter(c.filter);
            if (c.sort) {
                v->sortBy(c.sort->field, c.sort->descending);
            }
        }
        // Each view gets lines from a SalesLines of its own, so equal lines carry equal pr numbers
        // in both and shownPr can be compared directly.
        SalesLines a;
        SalesTable::Chunk whole;
        for (const auto& l : all) {
            a.add(whole, l);
        }
        once.append(whole);
        SalesLines b;
        for (size_t i = 0; i < all.size();) {
            SalesTable::Chunk part;
            // A chunk has 1 to 400 lines, and the inner loop also stops at the end of the list, so
            // the last chunk may be shorter than n.
            const size_t n = 1 + random.bounded(400);
            for (size_t k = 0; k < n && i < all.size(); ++k, ++i) {
                b.add(part, all[i]);
            }
            chunked.append(part);
        }
        const std::string what = (c.sort ? SalesFields::name(c.sort->field) : QString("-")).toStdString();
        EXPECT_EQ(shownPr(chunked), shownPr(once)) << what;
        EXPECT_EQ(chunked.totals().rows, once.totals().rows);
        EXPECT_EQ(chunked.totals().sum, once.totals().sum);
        EXPECT_EQ(chunked.sumPerDay().size(), once.sumPerDay().size());
    }
}

TEST(SalesView, TotalsAndDaySumsFollowTheShownRows) {
    SalesLines lines;
    SalesView view;
    // The two moments lie at the edges of a day: 23:59:59 still belongs to 1 March and 00:00
    // already to 3 March.
    const QDateTime d1(QDate(2025, 3, 1), QTime(9, 0)), d1late(QDate(2025, 3, 1), QTime(23, 59, 59)),
        d3(QDate(2025, 3, 3), QTime(0, 0));
    view.append(lines.chunk({{"Хліб", 1, d1, 2.0, 10.0},
                             {"Молоко", 2, d1late, 1.5, 4.25},
                             {"Хліб", 1, d3, std::nullopt, std::nullopt},
                             {"Хліб", 1, d3, 1.0, -3.0}}));
    EXPECT_EQ(view.totals().rows, 4);
    // Quantities are totalled in thousandths: 2.0 + 1.5 + 1.0 = 4.5 gives 4500, and the line
    // without a quantity adds nothing.
    EXPECT_EQ(view.totals().qty, 4500);
    EXPECT_FALSE(view.totals().oneArticle);
    // 10.00 + 4.25 - 3.00 = 11.25, held as 1125 kopecks. The negative sum is subtracted and the
    // missing one is skipped.
    EXPECT_EQ(view.totals().sum, Money::fromKopecks(1125));
    auto days = view.sumPerDay();
    // 2 March has no lines and so no entry. The size is asserted first because the entries are
    // then read by index.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].day, QDate(2025, 3, 1));
    EXPECT_EQ(days[0].sum, Money::fromKopecks(1425));
    EXPECT_EQ(days[1].day, QDate(2025, 3, 3));
    EXPECT_EQ(days[1].sum, Money::fromKopecks(-300));

    view.setNameFilter("мол");
    EXPECT_EQ(view.totals().rows, 1);
    EXPECT_EQ(view.totals().sum, Money::fromKopecks(425));
    ASSERT_EQ(view.sumPerDay().size(), 1u);
    view.sortBy(SalesField::SumPr); // order changes nothing
    EXPECT_EQ(view.totals().sum, Money::fromKopecks(425));
    view.clear();
    EXPECT_EQ(view.totals().rows, 0);
    EXPECT_TRUE(view.sumPerDay().empty());
    EXPECT_EQ(view.nameFilter(), "мол") << "a new query keeps the name filter";
}

TEST(SalesView, RowSetStaysAsItWasTaken) {
    SalesLines lines;
    SalesView view;
    view.append(lines.chunk({{"Хліб", 2}, {"Молоко", 1}}));
    view.sortBy(SalesField::DiPr);
    // The set is taken while the view is sorted by code, so row 0 is the line with code 1,
    // although it was read second.
    const SalesRowSet taken = view.rowSet();
    // Filtering, appending and clearing each change the view in a different way, and none may
    // reach the rows already taken.
    view.setNameFilter("Хліб");
    view.append(lines.chunk({{"Кава", 0}}));
    view.clear();
    ASSERT_EQ(taken.size(), 2);
    const LineRow first = taken.at(0);
    EXPECT_EQ(first.namePr, "Молоко");
    EXPECT_EQ(first.diPr, 1.0);
    EXPECT_EQ(first.pr, 2);
    EXPECT_EQ(first.zn, "КФ0001");
    EXPECT_EQ(first.dataPr, QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
    EXPECT_FALSE(first.pricePr.has_value());
    // Row 1 was given only a name and a code, so sum, quantity and date here are the defaults of
    // SalesLines.
    EXPECT_EQ(taken.text(1, SalesField::SumPr), "1.00");
    EXPECT_EQ(taken.text(1, SalesField::QtyPr), "1.000");
    EXPECT_EQ(taken.text(1, SalesField::DataPr), "01-03-25 10:00:00");
    EXPECT_EQ(taken.lines().size(), 2);
}

TEST(SalesFilterInput, BoxesBecomeTheFilter) {
    const QDateTime from(QDate(2020, 1, 1), QTime(0, 0, 1)), to(QDate(2025, 3, 1), QTime(23, 59, 59));
    struct Case {
        const char* what;
        QString tax, left, right;
        std::optional<QString> wantTax;
        std::optional<double> lo, hi;
    } cases[] = {
        {"defaults", "все", "", "", std::nullopt, std::nullopt, std::nullopt},
        {"tax 0", "0", "", "", QString("0"), std::nullopt, std::nullopt},
        {"tax as typed", "1' OR '1'='1", "", "", QString("1' OR '1'='1"), std::nullopt, std::nullopt},
        {"one code box", "все", "100", "", std::nullopt, std::nullopt, std::nullopt},
        {"both boxes", "все", "100", "1", std::nullopt, 100, 1},
        {"letters are no code", "все", "12a", "5", std::nullopt, std::nullopt, std::nullopt},
        {"thirty digits", "все", "1", QString(30, u'9'), std::nullopt, 1, 1e30},
    };
    for (const Case& c : cases) {
        const SalesFilter f = SalesFilterInput::make(from, to, c.tax, c.left, c.right);
        EXPECT_EQ(f.from, from);
        EXPECT_EQ(f.to, to);
        EXPECT_EQ(f.tax, c.wantTax) << c.what;
        EXPECT_EQ(f.codeA, c.lo) << c.what;
        EXPECT_EQ(f.codeB, c.hi) << c.what;
    }
}

} // namespace
