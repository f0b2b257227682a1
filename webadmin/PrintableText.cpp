/*
 * Judges each character on its own in one pass, except CR, which depends on the character after
 * it.
 */
#include "PrintableText.h"

namespace PrintableText {

QString of(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == u'\n' || c == u'\t' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
        if (control && !lineBreak) {
            // Padding keeps two digits: 0x07 becomes "\x07" and 0x1B becomes "\x1B".
            out += QStringLiteral("\\x") + QString::number(int(c), 16).toUpper().rightJustified(2, u'0');
        } else {
            out += QChar(c);
        }
    }
    return out;
}

} // namespace PrintableText
