/*
 * Checks how report values become text: display formats, exact sums and the bracketed expressions
 * inside text templates. The format and expression tests are tables of cases run through a loop.
 * Expression cases go through eval(), which parses a text, binds its expressions to a small shared
 * dataset and evaluates it in a fixed scope. Its failures come back as text starting with ERROR or
 * UNKNOWN, so good and bad inputs are both checked by looking at a string.
 */
#include "reports/DisplayFormat.h"
#include "reports/ExpressionParser.h"
#include "reports/ReportDataset.h"
#include "reports/TextTemplate.h"

#include <gtest/gtest.h>

namespace {

// The thousands separator that formatted numbers carry. Expected texts below are typed with plain
// spaces and converted, since the two characters look alike in source.
constexpr QChar kNbsp = QChar(0x00A0);

TEST(DisplayFormatTest, FormatsNumbersAndDates) {
    const QDateTime dt(QDate(2025, 3, 5), QTime(9, 7, 3));
    // Each case pairs a format and a value with the text apply() must give. Where a format has
    // parts split by semicolons, they serve positive, negative and zero values in that order, so
    // -3 gives (3.00) and 0 gives the dash.
    struct Case {
        const char* format;
        ReportValue value;
        QString expected;
    } cases[] = {
        {"0.000", ReportValue::number(1.5), "1.500"},
        {"0.00", ReportValue::number(12.5), "12.50"},
        {"0.00", ReportValue::number(2.675), "2.68"},   // the decimal value rounds, not its binary neighbour
        {"0.00", ReportValue::number(-2.675), "-2.68"}, // half away from zero
        {"0.00", ReportValue::number(-0.001), "0.00"},  // no negative zero
        {"0.00", ReportValue::number(0.1 + 0.2), "0.30"},
        {"0", ReportValue::number(4242.0), "4242"},
        {"0.##", ReportValue::number(1.5), "1.5"},
        {"0.##", ReportValue::number(2.0), "2"},
        {"#,##0.00", ReportValue::number(1234567.891), QString("1 234 567.89").replace(u' ', kNbsp)},
        {"#,##0.00", ReportValue::number(-1234.5), QString("-1 234.50").replace(u' ', kNbsp)},
        {"0.00 'грн'", ReportValue::number(3), "3.00 грн"},
        {"0.00;(0.00);'—'", ReportValue::number(-3), "(3.00)"},
        {"0.00;(0.00);'—'", ReportValue::number(0), "—"},
        {"0.00", ReportValue::text("12.5"), "12.50"}, // amounts stored as text still format
        {"0.00", ReportValue::text("abc"), "abc"},    // a value the format does not fit shows as it is
        {"0.00", ReportValue(), ""},                  // NULL prints nothing
        {"0.00", ReportValue::number(1e15), "1000000000000000.00"},
        {"dd.mm.yyyy", ReportValue::dateTime(dt), "05.03.2025"},
        {"dd.mm.yyyy hh:nn", ReportValue::dateTime(dt), "05.03.2025 09:07"},
        {"hh:mm:ss", ReportValue::dateTime(dt), "09:07:03"}, // mm after an hour means minutes
        {"d.m.yy", ReportValue::dateTime(dt), "5.3.25"},
        {"", ReportValue::dateTime(dt), "05.03.2025 09:07:03"},
        {"", ReportValue::number(12.5), "12.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayFormat::parse(QString::fromUtf8(c.format)).apply(c.value), c.expected) << c.format;
    }
    // The spreadsheet form writes minutes as mm, so nn has to be translated, while a plain number
    // format passes through unchanged.
    EXPECT_EQ(DisplayFormat::parse("dd.mm.yyyy hh:nn").spreadsheetFormat(), "dd.mm.yyyy hh:mm");
    EXPECT_EQ(DisplayFormat::parse("#,##0.00").spreadsheetFormat(), "#,##0.00");
}

TEST(ReportSumTest, AddsMoneyExactlyWhereDoublesDrift) {
    // 0.1 added a million times drifts in double; the report's sum does not.
    ReportSum sum;
    double naive = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        sum.add(ReportValue::number(0.1));
        naive += 0.1;
    }
    // Proves the premise: if the plain double total came out exact, the checks on ReportSum would
    // show nothing.
    EXPECT_NE(naive, 100000.0);
    EXPECT_TRUE(sum.value().isExact());
    // micros() counts in units of 1 / kScale, so a million times 0.1 is 100000 * kScale. The cast
    // makes the multiplication 64-bit.
    EXPECT_EQ(sum.value().micros(), qint64(100000) * ReportValue::kScale);
    EXPECT_EQ(sum.count(), 1'000'000);
    // Nulls and texts that are no numbers are skipped; numeric texts count.
    ReportSum mixed;
    mixed.add(ReportValue());
    mixed.add(ReportValue::text("x"));
    mixed.add(ReportValue::text("1.25"));
    mixed.add(ReportValue::number(2));
    // Only 1.25 and 2 take part, which gives the sum 3.25 and the count 2.
    EXPECT_EQ(DisplayFormat::parse("0.00").apply(mixed.value()), "3.25");
    EXPECT_EQ(mixed.count(), 2);
}

// Evaluates a text template over three rows of a small dataset, aggregates over all of them.
QString eval(const QString& text, int pos = 0, const QString& format = {}) {
    // Built once and shared by the calls, which only read it. The third row is null except for its
    // receipt number, so aggregates must skip nulls: the sums add 49.00 and 64.35 to 113.35, and
    // the average quantity is 3.5 / 2 = 1.75, not 3.5 / 3.
    static const ReportDataset data = [] {
        ReportDataset d("frxDBDataset1", {"data_pr", "name_pr", "qty_pr", "sum_pr", "tb_ch.di_chek"});
        d.appendRow({QDateTime(QDate(2025, 3, 5), QTime(10, 0)), "Хлеб", 2.0, 49.0, 7});
        d.appendRow({QDateTime(QDate(2025, 3, 6), QTime(11, 0)), "Молоко", 1.5, 64.35, 7});
        d.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), 8});
        return d;
    }();
    // Positions in the scope index this list, which in turn gives the dataset row. Here the order
    // is the identity, so position 1 is row 1.
    static const std::vector<int> order{0, 1, 2};
    QString error;
    auto t = TextTemplate::parse(text, &error);
    if (!t) {
        return "ERROR: " + error;
    }
    // Column names are resolved here, after parsing and before evaluation. A name the dataset
    // lacks is therefore not a syntax error and gets its own prefix.
    for (Expression* e : t->expressions()) {
        QString unknown;
        if (!e->bind(data, &unknown)) {
            return "UNKNOWN " + unknown;
        }
    }
    EvalScope s;
    s.data = &data;
    s.order = &order;
    s.pos = pos;
    s.begin = 0;
    s.end = 3;
    s.page = 2;
    s.totalPages = 5;
    s.line = 4;
    s.now = QDateTime(QDate(2025, 3, 31), QTime(17, 45));
    return t->evaluate(s, DisplayFormat::parse(format));
}

// The numbers follow from the three rows in eval(). COUNT() counts rows and gives 3, COUNT of a
// name skips the null and gives 2, and the distinct receipt numbers are 7 and 8. At position 1 the
// price is 64.35 / 1.5 = 42.90, and a quantity of 1.5 is not above 1.5, so IF takes its second
// branch. The format applies to each number in a text, which is why a count prints as 3.00 in the
// last case.
TEST(ExpressionTest, EvaluatesFieldsBuiltinsFunctionsAndAggregates) {
    struct Case {
        const char* text;
        int pos;
        const char* format;
        const char* expected;
    } cases[] = {
        {"Лист [Page#] из [TotalPages#]", 0, "", "Лист 2 из 5"},
        {"[Line#]. [name_pr]", 1, "", "4. Молоко"},
        {"сформирован [Date]", 0, "dd.mm.yyyy", "сформирован 31.03.2025"},
        {"[Time]", 0, "", "17:45"},
        {"['['][Page#]]", 0, "", "[2]"},
        {"[tb_ch.di_chek]", 0, "", "7"},
        {"[SUM([sum_pr])]", 0, "0.00", "113.35"},
        {"[SUM(qty_pr * 2)]", 0, "0.000", "7.000"},
        {"[COUNT()] [COUNT([name_pr])] [COUNTDISTINCT([tb_ch.di_chek])]", 0, "", "3 2 2"},
        {"[AVG([qty_pr])]", 0, "0.00", "1.75"},
        {"[MIN([data_pr])] – [MAX([data_pr])]", 0, "dd.mm.yyyy", "05.03.2025 – 06.03.2025"},
        {"[DayOf([data_pr])]/[MonthOf([data_pr])]/[YearOf([data_pr])]", 1, "", "6/3/2025"},
        {"[DateOf([data_pr])]", 1, "dd.mm.yyyy hh:nn", "06.03.2025 00:00"},
        {"[IF([qty_pr] > 1.5, 'много', 'мало')]", 1, "", "мало"},
        {"[IF(COUNT() = 0, 'нет', 'есть ' + COUNT())]", 0, "", "есть 3"},
        {"[FORMAT([sum_pr] / [qty_pr], '0.00')]", 1, "", "42.90"},
        {"[ROUND(2.675, 2)] [ABS(-3)] [UPPER('хлеб')] [TRIM('  a ')]", 0, "", "2.68 3 ХЛЕБ a"},
        {"[1 + 2 * 3] [(1 + 2) * 3] [-2 - -3] [7 / 2]", 0, "", "7 9 1 3.5"},
        {"[1 / 0][sum_pr]|", 2, "", "|"}, // division by zero and NULL print nothing
        {"[[qty_pr] * [sum_pr]]", 2, "", ""},
        {"[not (1 = 2) and (2 >= 2 or 1 <> 1)]", 0, "", "да"},
        {"['10' = 10] ['abc' < 'abd']", 0, "", "да да"},
        {"[DayOf([name_pr])]", 0, "", ""},
        {"[SUM([sum_pr], Report)] [COUNT(Report)]", 0, "0.00", "113.35 3.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(QString::fromUtf8(c.text), c.pos, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(ExpressionTest, RejectsBadExpressionsWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[SUM([sum_pr]]", "ожидалась «,» или «)» в SUM"},
        {"[SUM([sum_pr])", "не закрыта скобка «[»"},
        {"[1 +]", "выражение оборвано"},
        {"[(1 + 2]", "ожидалась «)»"},
        {"[FOO(1)]", "неизвестная функция «FOO»"},
        {"[SUM(SUM([qty_pr]))]", "SUM внутри другой итоговой функции"},
        {"[SUM(IF(1, SUM([qty_pr]), 0))]", "внутри другой итоговой функции"},
        {"[SUM()]", "SUM ждёт одно выражение"},
        {"[IF(1)]", "неверное число аргументов"},
        {"[Pages#]", "неизвестное значение «Pages#»"},
        {"['abc]", "не закрыта"},
        {"[1 2]", "лишнее «2»"},
        {"[]", "пустое выражение"},
        {"[1 $ 2]", "непонятный знак «$»"},
        {"[1.2.3]", "неверное число"},
    };
    for (const Case& c : cases) {
        const QString r = eval(QString::fromUtf8(c.text));
        // The reason may be just a part of the message, so a case need not repeat the whole
        // wording. The prefix check makes sure that the text was refused by the parser and not by
        // binding.
        EXPECT_TRUE(r.startsWith("ERROR: ") && r.contains(QString::fromUtf8(c.reason)))
            << c.text << " -> " << r.toStdString();
    }
    // The syntax is fine and the dataset has no such column, so this fails in bind().
    EXPECT_EQ(eval("[price]"), "UNKNOWN price");
    // Nesting past the limit is refused, not recursed into.
    EXPECT_TRUE(eval("[" + QString(500, u'(') + "1" + QString(500, u')') + "]").contains("глубже"));
    EXPECT_TRUE(eval("[" + QString(500, u'-') + "1]").contains("глубже"));
    // A chain of additions counts towards the same limit as brackets do: 1000 terms more are
    // refused, while 100 still evaluate to 101.
    EXPECT_TRUE(eval("[1" + QString("+1").repeated(1000) + "]").contains("глубже"));
    EXPECT_EQ(eval("[1" + QString("+1").repeated(100) + "]"), "101");
    // A single long number has no nesting at all, so it meets the separate limit on length.
    EXPECT_TRUE(eval("[" + QString(5000, u'1') + "]").contains("длиннее"));
}

} // namespace
