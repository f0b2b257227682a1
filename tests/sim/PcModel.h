#pragma once

// How the PC reads an answer, restated here so that the simulator's answers are checked against
// the PC's rules without depending on the PC-side exchange code: normalisation per transport,
// GetField and the error rule.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include "common/Win1251.h"
#include "sim/SimRequest.h"

namespace PcModel {

inline QString decoded(const QByteArray& bytes) {
    return Win1251::decode(bytes);
}

// Serial: everything up to the 0x03, then "}".
inline QString normaliseSerial(const QByteArray& answer) {
    const qsizetype end = answer.indexOf('\x03');
    return decoded(end < 0 ? answer : answer.left(end)) + QLatin1Char('}');
}

// LAN, variant 2: "}", the frame from its seventh byte up to the 0x04, TAB, 0x05.
inline QString normaliseLanFrame(const QByteArray& answer) {
    const qsizetype end = answer.indexOf('\x04');
    return QLatin1Char('}') + decoded(answer.mid(6, end - 6)) + QLatin1Char('\t') + QChar(0x05);
}

// LAN, variants 0 and 1: the pieces up to each TAB until an empty one, from the seventh byte on.
inline QString normaliseLanText(const QByteArray& answer) {
    QByteArray collected;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = answer.indexOf('\t', from);
        if (tab < 0)
            break;
        const QByteArray piece = answer.mid(from, tab - from);
        from = tab + 1;
        if (piece.isEmpty())
            break;
        collected += piece + '\t';
    }
    return QLatin1Char('}') + decoded(collected.mid(6)) + QChar(0x05);
}

inline QString getField(const QString& text, int n) {
    if (text.size() < 2)
        return {};
    int field = 0;
    QString current;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t') || c == QChar(0x04)) {
            if (field == n)
                return current;
            ++field;
            current.clear();
        } else {
            current += c;
        }
    }
    return field == n ? current : QString();
}

inline QString extractBetween(const QString& text, const QString& left, const QString& right) {
    const QRegularExpression pattern(QRegularExpression::escape(left) + QStringLiteral("(.*?)") +
                                         QRegularExpression::escape(right),
                                     QRegularExpression::DotMatchesEverythingOption);
    QString last;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        last = it.next().captured(1);
    return last;
}

// The code the PC would put into GlobalError; empty for a success.
inline QString errorCode(const QString& text, int variant, bool lan, int command) {
    if (variant == 0) {
        const qsizetype pos = text.indexOf(QStringLiteral("F\t"));
        return pos < 0 ? QString() : text.mid(pos + 4, 7);
    }
    if (variant == 1 && lan)
        return text.contains(QStringLiteral("}-"))
                   ? QLatin1Char('-') + extractBetween(text, QStringLiteral("}-"), QString(QChar(0x05)))
                   : QString();
    const QString marker = decoded(Nibbles::encode(quint16(command))) + QLatin1Char('-');
    if (!text.contains(marker))
        return {};
    if (variant == 1)
        return QLatin1Char('-') + extractBetween(text, QStringLiteral("\t-"), QStringLiteral("\t"));
    return QLatin1Char('-') + extractBetween(text, QStringLiteral("-"), QStringLiteral("\t"));
}

} // namespace PcModel
