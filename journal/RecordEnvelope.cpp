#include "RecordEnvelope.h"

#include <QRegularExpression>

namespace RecordEnvelope {

namespace {

const QRegularExpression kBrace(QStringLiteral("\\}(.*?)\\t(.*?)\\t"), QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression kNibbles(QStringLiteral("7=(.*?)\\t(.*?)\\t"), QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression kNibblesToEnd(QStringLiteral("7=(.*?)\\t(.*?)\\}"),
                                       QRegularExpression::DotMatchesEverythingOption);

// Where a frame's data part begins in a serial answer: after 0x01 and its header (bytes 0x16 may come first).
qsizetype frameData(const QString& answer, int headerBytes) {
    const qsizetype start = answer.indexOf(QChar(0x01));
    return start < 0 || start + headerBytes > answer.size() ? -1 : start + headerBytes;
}

QList<Record> all(const QRegularExpression& pattern, const QString& text) {
    QList<Record> out;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({m.captured(1), m.captured(2)});
    }
    return out;
}

} // namespace

Route route(bool lan, int variant) {
    if (lan) {
        return variant == 2 ? Route::LanLongFrame : Route::LanTextPacket;
    }
    return variant == 0 ? Route::SerialShortFrame : Route::SerialLongFrame;
}

QList<Record> match(const QString& answer, Route route, const QString& typeLetter) {
    switch (route) {
    case Route::LanTextPacket:
        return all(kBrace, answer);
    case Route::SerialShortFrame: {
        // 01 LEN SEQ and the command byte, which for 125 is the "}" the first record is found by.
        const qsizetype data = frameData(answer, 3);
        return all(kBrace, data < 0 ? answer : answer.mid(data));
    }
    case Route::SerialLongFrame: {
        // 01, four LEN bytes, SEQ and the command's four nibble bytes, of which "7=" are the last two.
        const qsizetype data = frameData(answer, 8);
        const QString text = data < 0 ? answer : answer.mid(data);
        const bool receipt = typeLetter == QLatin1String("F") || typeLetter == QLatin1String("S");
        return all(receipt ? kNibbles : kNibblesToEnd, text);
    }
    case Route::LanLongFrame: {
        // "}" and the command's nibble bytes "007="; the answer carries no closing brace, so every document's
        // records end at their TAB.
        const QString text = answer.size() > 3 ? answer.mid(3) : answer;
        return all(kNibbles, text);
    }
    }
    return {};
}

} // namespace RecordEnvelope
