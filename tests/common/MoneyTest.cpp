/*
 * Checks that money is counted in whole kopecks: amounts come in as doubles or as text, are added
 * as integers and go out as text with two decimals. Quantities are written with three decimals.
 */
#include "common/Money.h"
#include "common/Formats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Amounts of the journal whose sum in double is not the amount it should be (an equality test with a Z report
// fails, a zero is not zero), while kopecks are exact.
struct SumCase {
    std::vector<double> amounts;
    qint64 want; // kopecks
};

TEST(Money, SumsExactlyWhereDoubleDoesNot) {
    const std::vector<SumCase> cases{
        {{0.1, 0.2}, 30},
        {{0.7, 0.1}, 80},
        {std::vector<double>(10, 0.1), 100},
        {std::vector<double>(1000, 0.01), 1000},
        {std::vector<double>(100000, 0.07), 700000},
        {{1002.66, -1055.43, 52.77}, 0}, // receipt 6: its total less its lines and discount
        {{12.35, -12.25}, 10},
    };
    for (const SumCase& c : cases) {
        Money exact;
        double approx = 0;
        for (double a : c.amounts) {
            // Each amount is rounded to kopecks before it is added, so errors cannot build up: ten
            // times 0.1 is ten times 10, exactly 100, while the sum in double falls just short of
            // 1.
            exact += Money::fromDouble(a);
            approx += a;
        }
        EXPECT_EQ(exact.kopecks(), c.want) << c.amounts.size() << " amounts";
        EXPECT_NE(approx, double(c.want) / 100.0) << "double happens to be right: not a case of this table";
    }
}

TEST(Money, ReadsAmountsAndTheAmountATotalBeginsWith) {
    struct Case {
        const char* text;
        std::optional<qint64> parsed;
        std::optional<qint64> leading;
    };
    // parse() needs the whole text to be an amount, while leading() takes the one at the start:
    // "-25.00 10.00 T" gives nothing and -2500. Neither shortens "1.005" to 1.00.
    const std::vector<Case> cases{
        {"12.50", 1250, 1250},
        {"-3.00", -300, -300},
        {" 7 ", 700, 700},
        {"0.05", 5, 5},
        {"1002.66 Готівка", std::nullopt, 100266},
        {"-25.00 10.00 T", std::nullopt, -2500},
        {"АН", std::nullopt, std::nullopt},
        {"Готівка", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"1.005", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        const auto p = Money::parse(t);
        const auto l = Money::leading(t);
        EXPECT_EQ(p ? std::optional<qint64>(p->kopecks()) : std::nullopt, c.parsed) << c.text;
        EXPECT_EQ(l ? std::optional<qint64>(l->kopecks()) : std::nullopt, c.leading) << c.text;
    }
}

TEST(Money, WritesDotDecimalsAndGroupsForPeople) {
    EXPECT_EQ(Money::fromKopecks(-135772).text(), "-1357.72");
    // The sign must be kept even when the whole part is zero.
    EXPECT_EQ(Money::fromKopecks(-5).text(), "-0.05");
    // Groups of three are parted by a thin space, U+2009, and the decimal mark stays a dot.
    EXPECT_EQ(Money::fromKopecks(20203439).grouped(), QString("202") + QChar(0x2009) + "034.39");
    EXPECT_EQ(Money::fromKopecks(-100000).grouped(), QString("-1") + QChar(0x2009) + "000.00");
    EXPECT_EQ(Quantity::text(Quantity::fromDouble(2.5)), "2.500");
}

} // namespace
