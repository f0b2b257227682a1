/*
 * Pins the conversions between a journal record's bytes and the values taken from them: Base64
 * text is cut and decoded, little-endian fields are read as hexadecimal, number and money, amounts
 * are formatted and added, and Windows-1251 text is extracted. Each test walks a table of inputs
 * with the wanted results and shares no state with the others. The checks do not stop the loop, so
 * one run reports every row that fails, labelled with its description or its input.
 */
#include "RecordBytes.h"

#include "journal/JournalNumbers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace JournalNumbers;

namespace {

// Takes the bytes in the order they stand in the record, so "34 12" puts 34 first and a two-byte
// field over it reads 1234.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The length decides the size of the result before anything is decoded: a text that is not a
// multiple of four gives nothing, otherwise three bytes per group less the final padding, all dots
// at first. Decoding replaces the dots until the first bad group. QUJD*UJDQUJD has twelve
// characters, so nine bytes: ABC from the first group, then six dots.
TEST(JournalNumbers, Base64LengthRuleAndDotFill) {
    struct Case {
        const char* what;
        QString text;
        QByteArray want;
    } cases[] = {
        {"empty", "", ""},
        {"three bytes", "QUJD", "ABC"},
        {"one pad", "QUI=", "AB"},
        {"two pads", "QQ==", "A"},
        {"not a multiple of four", "QUJDRA", ""},
        {"truncated by one", "QUJ", ""},
        {"only padding", "====", ""},
        {"padding in the middle: the rest stays dots", "QQ==QUJD", "A....."},
        {"foreign character: its group and the rest stay dots", "QUJD*UJDQUJD", "ABC......"},
        {"misplaced pad", "QU=DQUJD", "......"},
        {"binary", "AP8Agw==", QByteArray("\x00\xff\x00\x83", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBase64Bytes(c.text), c.want) << c.what;
    }
}

// The cut skips nothing: a leading TAB leaves an empty text, and the space in "QU JD" leaves "QU"
// instead of joining the halves. Padding signs belong to the text and stay.
TEST(JournalNumbers, Base64TextEndsAtTheFirstForeignCharacter) {
    struct Case {
        QString text;
        QString want;
    } cases[] = {
        {"QUJD", "QUJD"},
        {"QUJD\t", "QUJD"},
        {QString("QUJD\t") + QChar(0x04) + "00003F3C}", "QUJD"},
        {"QUJD}", "QUJD"},
        {"QQ==\t\t", "QQ=="},
        {"QU JD", "QU"},
        {"\tQUJD", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutBase64Text(c.text), c.want) << c.text.toStdString();
    }
    // The cut comes before the length rule: a record followed by its envelope's trailer still decodes.
    EXPECT_EQ(DecodeBase64Bytes(CutBase64Text(QString("QUJD\t") + QChar(0x04) + "0000}")), "ABC");
}

TEST(JournalNumbers, LittleEndianFields) {
    struct Case {
        const char* what;
        QByteArray record;
        // Positions count from 1. Position 3 with width 4 in 01 02 E2 04 00 00 takes E2 04 00 00,
        // which reads 000004E2, 1250 and 12.50.
        int position, width;
        // Keeps the leading zeros, two digits per byte, and is empty when any part of the field
        // lies past the end of the record; the value is then 0.
        QString hex;
        // The sign rule depends on the width. One byte is unsigned. Two bytes turn negative only
        // from FF00 up: FEFF is 65279, FF00 is -256. Four and eight bytes are ordinary signed
        // numbers. Eleven bytes give a value only if it fits in 32 bits and 0 otherwise, while the
        // hexadecimal still shows every digit.
        qint64 value;
        QString money;
    } cases[] = {
        {"two bytes, hex most significant first", hex("34 12"), 1, 2, "1234", 0x1234, "46.60"},
        {"one byte", hex("FF"), 1, 1, "FF", 255, "2.55"},
        {"two bytes 65279", hex("FF FE"), 1, 2, "FEFF", 65279, "652.79"},
        {"two bytes FF00", hex("00 FF"), 1, 2, "FF00", -256, "-2.56"},
        {"two bytes FFFF is -1", hex("FF FF"), 1, 2, "FFFF", -1, "-0.01"},
        {"four bytes signed", hex("FF FF FF FF"), 1, 4, "FFFFFFFF", -1, "-0.01"},
        {"four bytes lowest", hex("00 00 00 80"), 1, 4, "80000000", std::numeric_limits<qint32>::min(), "-21474836.48"},
        {"price 5", hex("05 00 00 00"), 1, 4, "00000005", 5, "0.05"},
        {"eight bytes past 32 bits", hex("00 5E D0 B2 00 00 00 00"), 1, 8, "00000000B2D05E00", 3000000000,
         "30000000.00"},
        {"eight bytes 2^40", hex("00 00 00 00 00 01 00 00"), 1, 8, "0000010000000000", 1099511627776, "10995116277.76"},
        {"eight bytes negative", hex("D4 FE FF FF FF FF FF FF"), 1, 8, "FFFFFFFFFFFFFED4", -300, "-3.00"},
        {"eight bytes lowest", hex("00 00 00 00 00 00 00 80"), 1, 8, "8000000000000000",
         std::numeric_limits<qint64>::min(), "-92233720368547758.08"},
        {"field at an offset", hex("01 02 E2 04 00 00"), 3, 4, "000004E2", 1250, "12.50"},
        {"eleven bytes within 32 bits", hex("00 2A 00 00 00 00 00 00 00 00 00 00"), 2, 11, "000000000000000000002A", 42,
         "0.42"},
        {"eleven bytes beyond 32 bits read 0", hex("00 00 00 00 00 01 00 00 00 00 00"), 1, 11, "0000000000010000000000",
         0, "0.00"},
        {"field past the end", hex("01 02 03"), 2, 4, "", 0, "0.00"},
        {"field in an empty record", QByteArray(), 1, 1, "", 0, "0.00"},
    };
    // All four readers run over the same field, so a change to one that breaks its agreement with
    // the others shows up in the row concerned.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadLeHex(c.record, c.position, c.width), c.hex) << c.what;
        EXPECT_EQ(ReadLeValue(c.record, c.position, c.width), c.value) << c.what;
        EXPECT_EQ(ReadLeNumber(c.record, c.position, c.width), QString::number(c.value)) << c.what;
        EXPECT_EQ(ReadLeMoney(c.record, c.position, c.width), c.money) << c.what;
    }
}

TEST(JournalNumbers, AmountTextsAndTheirSum) {
    struct Amount {
        qint64 value;
        int decimals;
        QString want;
    } amounts[] = {
        {12345, 2, "123.45"},     {5, 2, "0.05"},
        {-5, 2, "-0.05"},         {0, 2, "0.00"},
        {1200, 2, "12.00"},       {2000, 3, "2.000"},
        {-1, 3, "-0.001"},        {0, 3, "0.000"},
        {100, 2, "1.00"},         {-100, 2, "-1.00"},
        {1234567, 3, "1234.567"}, {std::numeric_limits<qint64>::min(), 2, "-92233720368547758.08"},
    };
    // The sign has to survive a whole part of zero, as in -5 giving -0.05, and the lowest 64-bit
    // value has no positive counterpart to format in its place.
    for (const Amount& a : amounts) {
        EXPECT_EQ(AmountText(a.value, a.decimals), a.want) << a.value;
    }
    struct Sum {
        QString a, b, want;
    } sums[] = {
        {"12.50", "-3.00", "9.50"}, {"-0.05", "0.05", "0.00"}, {"0.00", "-1.10", "-1.10"},
        {"", "1.00", "1.00"},       {"x", "1.00", "1.00"},     {"999999.99", "0.01", "1000000.00"},
    };
    // A text that is empty or not a number counts as zero, so the other amount comes through
    // unchanged.
    for (const Sum& s : sums) {
        EXPECT_EQ(SumMoneyTexts(s.a, s.b), s.want) << s.a.toStdString() << " + " << s.b.toStdString();
    }
}

// A text field ends at its first zero byte, whatever follows, and loses its trailing blanks.
// Unlike the numeric readers, it returns what is left when the record ends inside the field:
// position 2 of XYZ with width 10 gives YZ.
TEST(JournalNumbers, TextFieldsInWindows1251) {
    struct Case {
        const char* what;
        QByteArray record;
        int position, width;
        QString want;
    } cases[] = {
        {"zero padding", RecordBytes(10, 0).text(3, "Хліб").bytes, 3, 6, "Хліб"},
        {"blank padding", RecordBytes(10, 0).text(3, "Чай   ").bytes, 3, 8, "Чай"},
        {"full width", RecordBytes(6, 0).text(1, "ҐЄЇІ№»").bytes, 1, 6, "ҐЄЇІ№»"},
        {"garbage after the zero", QByteArray("AB\0CD", 5), 1, 5, "AB"},
        {"cut by the end of the record", QByteArray("XYZ"), 2, 10, "YZ"},
        {"past the end", QByteArray("XYZ"), 4, 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(c.record, c.position, c.width), c.want) << c.what;
    }
}

} // namespace
