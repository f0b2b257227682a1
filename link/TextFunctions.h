#pragma once

#include <QString>

// Text functions with which every register operation takes response texts apart.
// Response texts hold one character per received byte (Windows-1251).
namespace TextFunctions {

// The result of ExecuteCommand when the register did not answer.
inline QString NoAnswer() {
    return QString(QChar(0x2122));
}

// An answer that carries nothing: the closing brace alone (HexDump "7D") or the no-answer marker.
inline bool isMissingAnswer(const QString& answer) {
    return answer == QLatin1String("}") || answer == NoAnswer();
}

// Field n (from 0) of a response; fields end at TAB or 0x04. The last character is never examined:
// normalised answers end with a marker ("}" or 0x05) that belongs to no field.
QString GetField(const QString& text, int n);

// Each character's code in uppercase hexadecimal, at least two digits, no separators.
QString HexDump(const QString& text);

// Group of the last match of left + "(.*?)" + right (both taken as pattern text).
// When left is empty or nothing matches, destination stays as it was and false is returned.
bool ExtractBetween(const QString& text, const QString& left, const QString& right, QString& destination);

// Hexadecimal text to a signed 32-bit value; four digits beginning with "FF" read as negative 16-bit values.
// Text that is not hexadecimal gives 0.
int ParseHexValue(const QString& text);

} // namespace TextFunctions
