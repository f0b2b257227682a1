/*
 * Pins down the text helpers used on register answers: cutting out a field, dumping as hex,
 * finding text between two patterns and reading hex numbers. They are plain functions without
 * shared state, and bad input gives an empty text, 0 or false.
 */
#include "link/TextFunctions.h"

#include <gtest/gtest.h>

using namespace TextFunctions;

namespace {

TEST(TextFunctions, GetField) {
    struct Case {
        QString text;
        int n;
        QString field;
    };
    const QString eot(QChar(0x04));
    // Fields count from 0 and end at a TAB. Since the last character is not examined, "ab" gives
    // "a", and a final field is lost unless something follows it.
    const Case cases[] = {
        {"a\tb", 1, ""},    // the last character is never examined
        {"a\tb\t", 1, "b"}, //
        {"a\tb\t", 0, "a"}, //
        {"a", 0, ""},       // shorter than two characters
        {"", 0, ""},        //
        {"ab", 0, "a"},     //
        {"}0030\t12\t34\t\x05", 2, "34"},
        {"}0030\t12\t34\t\x05", 3, ""},
        {"h0\tv1\t" + eot + "ST}", 1, "v1"}, // a COM answer: TAB, then the 0x04, then the trailer
        {"h0\tv1\t" + eot + "ST}", 2, ""},
        {"h0\tv1\t" + eot + "ST}", 3, "ST"},
        {"x\t\t\ty\t}", 3, "y"}, // empty fields count
        {"a\tb\t", -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetField(c.text, c.n), c.field) << c.text.toStdString() << " n=" << c.n;
    }
}

TEST(TextFunctions, HexDump) {
    EXPECT_EQ(HexDump(NoAnswer()), "2122");
    EXPECT_EQ(HexDump(QString("}\t") + QChar(0x05)), "7D0905");
    EXPECT_EQ(HexDump(QString(QChar(0x01))), "01");
    // Characters above 0xFF give their Unicode value, here U+041A and U+044F, and not their
    // Windows-1251 bytes.
    EXPECT_EQ(HexDump(QStringLiteral("Кя")), "41A44F");
    EXPECT_EQ(HexDump(""), "");
}

TEST(TextFunctions, ExtractBetweenTakesTheLastShortestMatch) {
    QString out = "kept";
    EXPECT_FALSE(ExtractBetween("abc", "x", "y", out));
    EXPECT_EQ(out, "kept") << "no match leaves the destination as it was";
    EXPECT_FALSE(ExtractBetween("abc", "", "c", out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(ExtractBetween("<1><22><333>", "<", ">", out));
    EXPECT_EQ(out, "333");
    // Both "5" and "77" match; the later one wins.
    EXPECT_TRUE(ExtractBetween("-5\t-77\tx", "-", "\t", out));
    EXPECT_EQ(out, "77");
    // An empty match still counts as found, so the destination is overwritten.
    EXPECT_TRUE(ExtractBetween("a[]b", "\\[", "\\]", out)) << "left and right are pattern text";
    EXPECT_EQ(out, "");
}

TEST(TextFunctions, ParseHexValue) {
    struct Case {
        QString text;
        int value;
    };
    // FFFE and FF00 are read as signed 16-bit values, but lower-case fffe stays 65534. Eight
    // digits wrap as signed 32-bit; 100000000 no longer fits and gives 0, like text that is not
    // hex.
    const Case cases[] = {
        {"FFFE", -2},     {"00FE", 254},
        {"7FFF", 32767},  {"FF00", -256},
        {"FFFF", -1},     {"xyz", 0},
        {"", 0},          {" 1A ", 26},
        {"FFFFFFFE", -2}, {"80000000", INT_MIN},
        {"100000000", 0}, {"0000000000FF", 255},
        {"fffe", 65534},  {"12 34", 0},
        {"-1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHexValue(c.text), c.value) << c.text.toStdString();
    }
}

} // namespace
