/*
 * Cuts response texts into fields, dumps them as hexadecimal and reads hexadecimal numbers back.
 * The functions share no state, and malformed input gives an empty text, false or 0 instead of an
 * error.
 */
#include "TextFunctions.h"

#include <QRegularExpression>

namespace TextFunctions {

// A separator raises the index, and characters are kept while it equals n. In "A", TAB, "B}" field
// 1 is "B": the loop stops before the brace.
QString GetField(const QString& text, int n) {
    QString field;
    if (text.size() < 2 || n < 0) {
        return field;
    }
    int index = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t') || c == QChar(0x04)) {
            if (++index > n) {
                break;
            }
        } else if (index == n) {
            field.append(c);
        }
    }
    return field;
}

QString HexDump(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

bool ExtractBetween(const QString& text, const QString& left, const QString& right, QString& destination) {
    if (left.isEmpty()) {
        return false;
    }
    const QRegularExpression re(left + QStringLiteral("(.*?)") + right);
    if (!re.isValid()) {
        return false;
    }
    bool found = false;
    auto it = re.globalMatch(text);
    // Later matches overwrite earlier ones, so the last one remains.
    while (it.hasNext()) {
        destination = it.next().captured(1);
        found = true;
    }
    return found;
}

int ParseHexValue(const QString& text) {
    QString s = text;
    // A 16-bit negative value: FF00..FFFF stand for -256..-1.
    if (s.size() == 4 && s.startsWith(QLatin1String("FF"))) {
        // FF38 becomes FFFFFF38, which the final cast turns into -200.
        s = QStringLiteral("FFFF") + s;
    }
    s = s.trimmed();
    if (s.isEmpty()) {
        return 0;
    }
    quint64 value = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9') {
            digit = u - '0';
        } else if (u >= 'A' && u <= 'F') {
            digit = u - 'A' + 10;
        } else if (u >= 'a' && u <= 'f') {
            digit = u - 'a' + 10;
        } else {
            return 0;
        }
        value = value * 16 + quint64(digit);
        // Tested after each digit, so the 64-bit value cannot wrap however long the text is.
        if (value > 0xFFFFFFFFull) {
            return 0;
        }
    }
    // Values from 80000000 up come out negative.
    return static_cast<int>(static_cast<quint32>(value));
}

} // namespace TextFunctions
