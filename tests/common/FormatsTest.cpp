/*
 * Checks the text forms of dates, times, numbers and amounts in both directions, and the
 * conversion between Unicode text and Windows-1251 bytes. Parsers return an empty optional for
 * text they refuse, so a bad value cannot be mistaken for zero. Amounts are whole numbers scaled
 * by a count of decimals, which keeps them exact.
 */
#include "common/Formats.h"
#include "common/Win1251.h"

#include <gtest/gtest.h>

#include <optional>

TEST(Formats, WritesDatesTimesAndNumbersWithoutLocale) {
    const QDateTime t(QDate(2026, 12, 14), QTime(9, 5, 7));
    EXPECT_EQ(Formats::dateText(t.date()), "14-12-26");
    EXPECT_EQ(Formats::timeText(t.time()), "09:05:07");
    EXPECT_EQ(Formats::dateTimeText(t), "14-12-26 09:05:07");
    EXPECT_EQ(Formats::dateTimeText(t).size(), Formats::kRegisterDateTimeLength);
    EXPECT_EQ(Formats::compactTimeText(t.time(), u' '), "09 05 07");
    EXPECT_EQ(Formats::fixed(12.5, 2), "12.50");
    EXPECT_EQ(Formats::fixed(0.05, 3), "0.050");
    // Ten digits must come out in full; a general format with six significant digits would switch
    // to an exponent here.
    EXPECT_EQ(Formats::general(1234567890.0), "1234567890");
    EXPECT_EQ(Formats::general(2.5), "2.5");
}

TEST(Formats, ReadsTheRegisterDateTime) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // Text after the seconds is ignored, a missing time means midnight, missing seconds mean zero,
    // and the hour may have one digit.
    const Case cases[] = {
        {"14-12-26 10:15:30", QDateTime(QDate(2026, 12, 14), QTime(10, 15, 30))},
        {"01-02-24 00:00:00 trailing", QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0))},
        {"05-06-25 7:08", QDateTime(QDate(2025, 6, 5), QTime(7, 8, 0))},
        {"05-06-25", QDateTime(QDate(2025, 6, 5), QTime(0, 0, 0))},
    };
    for (const Case& c : cases) {
        const auto parsed = Formats::parseRegisterDateTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    // A time that is present but impossible, such as 25:00:00, refuses the whole text instead of
    // falling back to midnight.
    for (const char* bad : {"", "31-02-26 10:00:00", "14.12.26 10:15:30", "xx-12-26", "14-12-26 25:00:00"}) {
        EXPECT_FALSE(Formats::parseRegisterDateTime(QString::fromUtf8(bad)).has_value()) << bad;
    }
}

TEST(Formats, ReadsNumbersWithThePointOnly) {
    EXPECT_EQ(Formats::parseNumber(" 12.50 "), 12.5);
    EXPECT_EQ(Formats::parseNumber("-3"), -3.0);
    // The comma is refused both as a decimal mark and as a group separator, so "1,000" is read
    // neither as 1 nor as 1000.
    for (const char* bad : {"12,50", "", "abc", "nan", "inf", "1,000"}) {
        EXPECT_FALSE(Formats::parseNumber(QString::fromUtf8(bad)).has_value()) << bad;
    }
    EXPECT_EQ(Formats::parseInteger(" 42 "), 42);
    EXPECT_FALSE(Formats::parseInteger("4.2").has_value());
    EXPECT_FALSE(Formats::parseInteger("").has_value());
}

TEST(Win1251, OneBytePerCharacterBothWays) {
    const QString text = QStringLiteral("Кодировка яЯёЁіІїЇєЄґҐ№™ abc");
    const QByteArray bytes = Win1251::encode(text);
    ASSERT_EQ(bytes.size(), text.size());
    // Plain char may be signed, in which case byte 0xFF would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(Win1251::encode(QStringLiteral("я"))[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(Win1251::encode(QStringLiteral("™"))[0]), 0x99);
    EXPECT_EQ(Win1251::decode(bytes), text);
    QByteArray all;
    // All 256 byte values must survive the round trip, even 0x98, to which Windows-1251 assigns no
    // character.
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    EXPECT_EQ(Win1251::encode(Win1251::decode(all)), all);
    // The euro sign has its own byte, 0x88; a character outside the code page becomes a question
    // mark.
    EXPECT_EQ(Win1251::encode(QStringLiteral("€漢")), QByteArray("\x88?"));
}

TEST(Formats, ReadsFixedPointAmountsExactly) {
    struct Case {
        const char* text;
        // With 2 decimals "12.50" gives 1250 and "7." gives 700. "1.005" has a digit too many and
        // is refused, not rounded. The 16-digit number is refused too, although its scaled value
        // would still fit in a qint64.
        int decimals;
        std::optional<qint64> want;
    } cases[] = {
        {"12.50", 2, 1250}, {"-3", 2, -300},  {" 2.5 ", 2, 250}, {"+0.05", 2, 5},
        {"2.000", 3, 2000}, {"1.005", 2, {}}, {"", 2, {}},       {"-", 2, {}},
        {"1,50", 2, {}},    {"1.2.3", 2, {}}, {"١٢", 2, {}},     {"1234567890123456", 2, {}},
        {".5", 2, 50},      {"7.", 2, 700},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formats::parseFixedPoint(QString::fromUtf8(c.text), c.decimals), c.want) << c.text;
        if (c.want) {
            EXPECT_EQ(Formats::parseFixedPoint(Formats::fixedPoint(*c.want, c.decimals), c.decimals), c.want);
        }
    }
}
