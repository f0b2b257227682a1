/*
 * Converts text to and from Windows-1251 one UTF-16 unit at a time: ASCII passes through,
 * 0xC0..0xFF is a fixed offset, and the bytes between share one table, indexed to decode and
 * searched to encode.
 */
#include "Win1251.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F. 0x98 has no character and maps to U+0098.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

} // namespace

namespace Win1251 {

QChar decodeByte(unsigned char byte) {
    if (byte < 0x80) {
        return QChar(byte);
    }
    if (byte >= 0xC0) {
        return QChar(char16_t(0x0410 + (byte - 0xC0)));
    }
    // Only 0x80..0xBF gets here, so the index stays within 0..63: 0xB9 gives 57, which holds
    // U+2116.
    return QChar(kHigh[byte - 0x80]);
}

bool encodeChar(QChar c, char* byte) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        *byte = char(u);
        return true;
    }
    if (u >= 0x0410 && u <= 0x044F) {
        *byte = char(0xC0 + (u - 0x0410));
        return true;
    }
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == u) {
            *byte = char(0x80 + i);
            return true;
        }
    }
    // `*byte` stays unwritten here, so a caller must test the result before reading it.
    return false;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        char b;
        // One byte per QChar keeps the length equal to the text's; a surrogate pair therefore
        // becomes two '?'.
        out.append(encodeChar(c, &b) ? b : '?');
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        out.append(decodeByte(static_cast<unsigned char>(b)));
    }
    return out;
}

} // namespace Win1251
