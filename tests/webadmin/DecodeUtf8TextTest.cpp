/*
 * Checks the decoder against a table of inputs in which a character stands for one received byte,
 * and names the failing case.
 */
#include "webadmin/DecodeUtf8Text.h"

#include <gtest/gtest.h>

namespace {

// Bytes as they arrive, one per character.
QString bytes(const char* raw) {
    return QString::fromLatin1(raw);
}

TEST(DecodeUtf8Text, TableOfCases) {
    // A joined pair is (first & 0x3F) << 6 | (second & 0x3F): D0 9A gives 0x10 << 6 | 0x1A =
    // U+041A. A pair that does not join is kept whole, so in D0 D0 9A the 9A is left without a
    // partner.
    const struct {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        {"empty", QString(), QString()},
        {"ASCII kept", bytes("192.168.1.10 OK\r\n"), QStringLiteral("192.168.1.10 OK\r\n")},
        {"Cyrillic pairs", bytes("\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 \xD1\x91"), QStringLiteral("Касса ё")},
        {"Ukrainian letters", bytes("\xD1\x96\xD1\x97\xD1\x94\xD2\x91"), QStringLiteral("іїєґ")},
        {"lead before ASCII kept with it",
         bytes("\xD0"
               "A1"),
         QStringLiteral("\u00D0A1")},
        {"two leads kept as a pair", bytes("\xD0\xD0\x9A"), QStringLiteral("\u00D0\u00D0\u009A")},
        {"last character with bit 7 kept", bytes("ab\xD0"), QStringLiteral("ab\u00D0")},
        {"three-byte sequence: first two joined", bytes("\xE2\x82\xAC"), QStringLiteral("\u0882\u00AC")},
        {"continuation pair joined", bytes("\xBF\xBF"), QStringLiteral("\u0FFF")},
        {"following character's low byte", QStringLiteral("\u00C3\u0141"), QStringLiteral("\u00C3A")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8Text(c.text), c.expected) << c.what;
    }
}

} // namespace
