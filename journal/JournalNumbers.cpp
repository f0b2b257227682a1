/*
 * Turns one journal record into usable values: a Base64 text becomes bytes, and 1-based positions
 * in those bytes become hexadecimal, numbers, money or text. CutBase64Text drops what trails the
 * record, and DecodeBase64Bytes then needs a length that divides by four. The numeric readers meet
 * in ReadLeValue, which checks the bounds before any byte is fetched; ReadLeNumber and ReadLeMoney
 * format its result. Nothing is kept between calls.
 */
#include "JournalNumbers.h"

#include "common/Formats.h"
#include "common/Win1251.h"
#include "link/TextFunctions.h"

#include <cstring>

namespace JournalNumbers {

namespace {

// 0..63 for the Base64 alphabet, -2 for "=", -1 for anything else.
constexpr int kPad = -2;
int base64Value(char16_t c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    if (c == '=') {
        return kPad;
    }
    return -1;
}

// The sum is taken in 64 bits, so a large position cannot overflow int. Width 8 at position 41
// needs a record of at least 48 bytes.
bool inside(const QByteArray& record, int position, int width) {
    return position >= 1 && width > 0 && qint64(position) + width - 1 <= record.size();
}

// Starts at the highest byte and shifts it up: 34 12 goes through 0x12 to 0x1234. The caller must
// have checked the field with inside(), and a width above 8 would push the top bytes out.
quint64 littleEndian(const QByteArray& record, int position, int width) {
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(record.at(position - 1 + i));
    }
    return value;
}

} // namespace

QString CutBase64Text(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && base64Value(text.at(end).unicode()) != -1) {
        ++end;
    }
    return end == text.size() ? text : text.left(end);
}

QByteArray DecodeBase64Bytes(const QString& text) {
    const qsizetype length = text.size();
    if (length == 0 || length % 4 != 0) {
        return {};
    }
    qsizetype padding = 0;
    while (padding < length && text.at(length - 1 - padding) == QLatin1Char('=')) {
        ++padding;
    }
    // Eight characters ending in "==" give 8 / 4 * 3 - 2 = 4 bytes. A text of "=" signs makes this
    // negative ("====" gives -1), hence the test below.
    const qsizetype size = length / 4 * 3 - padding;
    if (size <= 0) {
        return {};
    }
    QByteArray out(size, '.');
    qsizetype written = 0;
    for (qsizetype at = 0; at < length; at += 4) {
        int v[4];
        bool foreign = false;
        for (int i = 0; i < 4; ++i) {
            v[i] = base64Value(text.at(at + i).unicode());
            foreign = foreign || v[i] == -1;
        }
        // "=" may stand only in the last two places, and "x=" followed by data is no group either.
        if (foreign || v[0] < 0 || v[1] < 0 || (v[2] == kPad && v[3] != kPad)) {
            break;
        }
        const int bytes = v[2] == kPad ? 1 : (v[3] == kPad ? 2 : 3);
        // A pad counts as zero bits here; its raw -2 would set the high bits of the group. "QQ=="
        // gives 16 << 18 | 16 << 12 = 0x410000, and its one byte is 0x41.
        const quint32 group =
            quint32(v[0]) << 18 | quint32(v[1]) << 12 | quint32(qMax(v[2], 0)) << 6 | quint32(qMax(v[3], 0));
        for (int i = 0; i < bytes && written < size; ++i) {
            out[written++] = char((group >> (16 - 8 * i)) & 0xFF);
        }
        if (bytes < 3) {
            break; // padding ends the data
        }
    }
    return out;
}

QString ReadLeHex(const QByteArray& record, int position, int width) {
    if (!inside(record, position, width)) {
        return {};
    }
    static const char digits[] = "0123456789ABCDEF";
    QString hex(width * 2, Qt::Uninitialized);
    QChar* out = hex.data();
    for (int i = width - 1; i >= 0; --i) {
        const auto b = static_cast<unsigned char>(record.at(position - 1 + i));
        *out++ = QLatin1Char(digits[b >> 4]);
        *out++ = QLatin1Char(digits[b & 0x0F]);
    }
    return hex;
}

qint64 ReadLeValue(const QByteArray& record, int position, int width) {
    if (!inside(record, position, width)) {
        return 0;
    }
    switch (width) {
    case 1:
        return qint64(littleEndian(record, position, 1));
    case 2: {
        const quint64 v = littleEndian(record, position, 2);
        // Not a plain signed 16-bit read: 9C FF is 65436 and becomes -100, but 00 80 stays 32768.
        return v >= 0xFF00 ? qint64(v) - 0x10000 : qint64(v);
    }
    case 4:
        return qint32(quint32(littleEndian(record, position, 4)));
    case 8:
        return qint64(littleEndian(record, position, 8));
    default:
        return TextFunctions::ParseHexValue(ReadLeHex(record, position, width));
    }
}

QString ReadLeNumber(const QByteArray& record, int position, int width) {
    return QString::number(ReadLeValue(record, position, width));
}

QString ReadLeMoney(const QByteArray& record, int position, int width) {
    return AmountText(ReadLeValue(record, position, width), 2);
}

QString AmountText(qint64 value, int decimals) {
    return Formats::fixedPoint(value, decimals);
}

// Both texts need two decimals, since dropping the point is the whole conversion: "12.50" and
// "-3.00" add up as 1250 - 300 = 950, "9.50", whereas "12.5" would count as 1.25.
QString SumMoneyTexts(const QString& a, const QString& b) {
    const auto hundredths = [](QString text) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            text.remove(point, 1);
        }
        return Formats::parseInteger(text).value_or(0);
    };
    // Wraps rather than overflows: no two amounts of a receipt come near the limit.
    return AmountText(qint64(quint64(hundredths(a)) + quint64(hundredths(b))), 2);
}

QString ReadText(const QByteArray& record, int position, int width) {
    if (position < 1 || width <= 0 || position > record.size()) {
        return {};
    }
    // Clips the field instead of refusing it: at position 45 with width 32, a record of 50 bytes
    // still yields its last 6.
    const qsizetype available = qMin<qsizetype>(width, record.size() - (position - 1));
    const char* begin = record.constData() + position - 1;
    const void* zero = std::memchr(begin, 0, size_t(available));
    qsizetype length = zero ? static_cast<const char*>(zero) - begin : available;
    while (length > 0 && begin[length - 1] == ' ') {
        --length;
    }
    return Win1251::decode(QByteArray::fromRawData(begin, length));
}

} // namespace JournalNumbers
