/*
 * Walks the text once; a last character has nothing to pair with and is copied as it is.
 */
#include "DecodeUtf8Text.h"

namespace {
bool isContinuation(char16_t c) {
    return c >= 0x80 && c <= 0xBF;
}
} // namespace

QString DecodeUtf8Text(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!(c & 0x80) || i + 1 == n) {
            out += QChar(c);
            continue;
        }
        const char16_t next = text[++i].unicode();
        if (isContinuation(next)) {
            // 0xD0 0x96 gives 0x10 * 64 + 0x16 = 0x416, the letter Ж.
            out += QChar(char16_t((c & 0x3F) * 64 + (next & 0x3F)));
        } else {
            out += QChar(c);
            out += QChar(char16_t(next & 0xFF));
        }
    }
    return out;
}
