#pragma once

#include <QString>

// Turns a body whose UTF-8 bytes arrived one byte per character into proper characters, the way the register's
// pages have always been read: two-byte sequences (which cover Cyrillic) are joined, everything else is kept.
// A character with bit 7 set followed by a continuation character (0x80..0xBF) becomes one character of the
// low six bits of each; followed by anything else, it is kept together with that character's low byte.
QString DecodeUtf8Text(const QString& text);
