/*
 * Reads a display pattern once into number sections or date tokens, then uses them to print values
 * or to build a spreadsheet format. parse() decides the kind: an unquoted 0 or # makes a number
 * pattern, and other non-empty patterns are dates. apply() follows that kind and falls back to the
 * value's own text when the value does not fit. Number patterns are cut into sections first, and
 * applyNumber() picks one by the sign of the rounded value.
 */
#include "DisplayFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Thousands are set apart by a no-break space, so a wrapped cell never splits a number.
constexpr QChar kGroupSeparator = QChar(0x00A0);

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Splits on ';' outside quotes.
QStringList sections(const QString& pattern) {
    // The list starts with one empty section, so last() is valid from the first character. "0;;0"
    // gives three sections, the middle one empty.
    QStringList out(QString{});
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            quote = c == quote ? QChar() : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << QString();
            continue;
        }
        // Quotes are kept here because parse() still needs them to tell literal text from
        // placeholders.
        out.last() += c;
    }
    return out;
}

QString unquoted(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c != u'"' && c != u'\'') {
            out += c;
        }
    }
    return out;
}

QString grouped(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes where the digits left are a multiple of three: 1234567 is split before
        // 2 and before 5.
        if (i > 0 && (n - i) % 3 == 0) {
            out += kGroupSeparator;
        }
        out += digits[i];
    }
    return out;
}

} // namespace

DisplayFormat DisplayFormat::parse(const QString& pattern) {
    DisplayFormat f;
    f.m_pattern = pattern;
    if (pattern.isEmpty()) {
        return f;
    }
    bool numeric = false;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            quote = c == quote ? QChar() : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            numeric = true;
        }
    }
    if (numeric) {
        f.m_kind = Kind::Number;
        // Sections after the third are ignored.
        for (const QString& s : sections(pattern).mid(0, 3)) {
            NumberSection sec;
            int i = 0;
            // Literal text up to the first placeholder, the placeholders, literal text after them.
            for (QChar q; i < s.size(); ++i) {
                const QChar c = s[i];
                if (!q.isNull()) {
                    q = c == q ? QChar() : q;
                } else if (c == u'"' || c == u'\'') {
                    q = c;
                } else if (c == u'0' || c == u'#' || c == u'.') {
                    break;
                }
                sec.prefix += c;
            }
            bool afterPoint = false;
            int intZeros = 0;
            // "#,##0.00" gives grouping, one integer digit and exactly two decimals; "0.##" gives
            // one integer digit and none to two decimals.
            for (; i < s.size() && isPlaceholder(s[i]); ++i) {
                const QChar c = s[i];
                sec.digits = true;
                if (c == u'.') {
                    afterPoint = true;
                } else if (c == u',') {
                    sec.grouping = sec.grouping || !afterPoint;
                } else if (afterPoint) {
                    // Six decimals is the limit because exact values are held in millionths, and
                    // the rounding in applyNumber() counts on it.
                    sec.maxDecimals = std::min(sec.maxDecimals + 1, 6);
                    if (c == u'0') {
                        // The last 0 after the point sets the minimum: "0.0#" prints at least one
                        // decimal, "0.#0" two.
                        sec.minDecimals = sec.maxDecimals;
                    }
                } else if (c == u'0') {
                    ++intZeros;
                }
            }
            sec.minInt = intZeros;
            sec.prefix = unquoted(sec.prefix);
            sec.suffix = unquoted(s.mid(i));
            f.m_sections << sec;
        }
        return f;
    }
    f.m_kind = Kind::Date;
    // Letters are matched in lower case, while literal text is copied from the pattern itself and
    // keeps its case.
    const QString lower = pattern.toLower();
    bool lastWasHour = false;
    for (int i = 0; i < lower.size();) {
        const QChar c = lower[i];
        if (c == u'"' || c == u'\'') {
            const int end = int(lower.indexOf(c, i + 1));
            // A quote that is not closed runs to the end of the pattern.
            const int stop = end < 0 ? int(lower.size()) : end;
            f.m_tokens << DateToken{QChar(), 0, pattern.mid(i + 1, stop - i - 1)};
            i = stop + 1;
            continue;
        }
        if (QStringLiteral("dmyhns").contains(c)) {
            int run = 1;
            while (i + run < lower.size() && lower[i + run] == c) {
                ++run;
            }
            // Only fields change lastWasHour, so the colon in "hh:mm" does not hide the hour and
            // mm becomes minutes. In "dd.mm.yyyy" the field before mm is a day, so it is the
            // month.
            const QChar field = c == u'm' ? (lastWasHour ? u'n' : u'M') : c;
            const int width = field == u'y' ? (run >= 3 ? 4 : 2) : std::min(run, 2);
            f.m_tokens << DateToken{field, width, {}};
            lastWasHour = field == u'h';
            i += run;
            continue;
        }
        // Neighbouring literal characters are joined into one token.
        if (!f.m_tokens.isEmpty() && f.m_tokens.last().field.isNull()) {
            f.m_tokens.last().literal += pattern[i];
        } else {
            f.m_tokens << DateToken{QChar(), 0, QString(pattern[i])};
        }
        ++i;
    }
    return f;
}

QString DisplayFormat::apply(const ReportValue& value) const {
    switch (m_kind) {
    case Kind::None:
        return value.toText();
    case Kind::Number: {
        const ReportValue n = value.toNumber();
        return n.isNull() ? value.toText() : applyNumber(n);
    }
    case Kind::Date: {
        // Text is not parsed as a date; it prints as it stands.
        const QDateTime dt = value.kind() == ReportValue::Kind::Text ? QDateTime() : value.toDateTime();
        return dt.isValid() ? applyDate(dt) : value.toText();
    }
    }
    return value.toText();
}

QString DisplayFormat::applyNumber(const ReportValue& n) const {
    // The widest section decides the rounding; a value that rounds to zero takes the zero section.
    const NumberSection& first = m_sections.first();
    auto digitsFor = [](const ReportValue& v, int decimals, bool* negative) {
        QString intPart, fracPart;
        if (v.isExact()) {
            qint64 m = v.micros();
            *negative = m < 0;
            // Negated as unsigned, because the lowest qint64 has no positive counterpart.
            quint64 a = *negative ? quint64(0) - quint64(m) : quint64(m);
            quint64 unit = 1;
            for (int i = decimals; i < 6; ++i) {
                unit *= 10;
            }
            quint64 q = a / unit;
            // 2.675 is 2675000 millionths. For two decimals the unit is 10000, which gives 267 and
            // a rest of 5000; twice the rest reaches the unit, so 268 prints as 2.68.
            if ((a % unit) * 2 >= unit) {
                ++q;
            }
            quint64 pow10 = 1;
            for (int i = 0; i < decimals; ++i) {
                pow10 *= 10;
            }
            intPart = QString::number(q / pow10);
            if (decimals > 0) {
                fracPart = QString::number(q % pow10).rightJustified(decimals, u'0');
            }
        } else {
            const double d = v.toDouble();
            *negative = d < 0;
            const QString s = QString::number(std::fabs(d), 'f', decimals);
            const qsizetype dot = s.indexOf(u'.');
            intPart = dot < 0 ? s : s.left(dot);
            fracPart = dot < 0 ? QString() : s.mid(dot + 1);
        }
        return std::pair{intPart, fracPart};
    };

    bool negative = false;
    auto [intPart, fracPart] = digitsFor(n, first.maxDecimals, &negative);
    // Judged on the rounded digits: -0.004 under "0.00" counts as zero and prints without a minus.
    const bool zero = intPart.count(u'0') == intPart.size() && fracPart.count(u'0') == fracPart.size();
    const NumberSection* sec = &first;
    bool sign = negative && !zero;
    if (zero && m_sections.size() >= 3) {
        sec = &m_sections[2];
    } else if (sign && m_sections.size() >= 2) {
        sec = &m_sections[1];
        sign = false;
    }
    // The chosen section may have other decimals, so the original value is rounded again, not the
    // rounded one. With "0.00;0.0", -1.25 prints as 1.3.
    if (sec != &first) {
        bool ignored = false;
        std::tie(intPart, fracPart) = digitsFor(n, sec->maxDecimals, &ignored);
    }
    if (!sec->digits) {
        return sec->prefix + sec->suffix; // a section of text only, or empty: hides the number
    }
    // Under "0.##" 2.50 becomes 2.5, and 2.00 loses its whole fraction and the point with it.
    while (fracPart.size() > sec->minDecimals && fracPart.endsWith(u'0')) {
        fracPart.chop(1);
    }
    while (intPart.size() > 1 && intPart.startsWith(u'0')) {
        intPart.remove(0, 1);
    }
    // "#.##" shows 0.5 as ".5". The 0 stays when there is no fraction, so that something is
    // printed.
    if (intPart == QLatin1String("0") && sec->minInt == 0 && !fracPart.isEmpty()) {
        intPart.clear();
    }
    intPart = intPart.rightJustified(sec->minInt, u'0');
    QString out = sec->prefix;
    if (sign) {
        out += u'-';
    }
    out += sec->grouping ? grouped(intPart) : intPart;
    if (!fracPart.isEmpty()) {
        out += u'.' + fracPart;
    }
    return out + sec->suffix;
}

QString DisplayFormat::applyDate(const QDateTime& dt) const {
    QString out;
    for (const DateToken& t : m_tokens) {
        int v = 0;
        switch (t.field.unicode()) {
        case 0:
            out += t.literal;
            // This continues the token loop, not the switch, and so skips the padding below.
            continue;
        case u'y':
            out += t.width == 4 ? QString::number(dt.date().year()).rightJustified(4, u'0')
                                : QString::number(dt.date().year() % 100).rightJustified(2, u'0');
            continue;
        case u'M':
            v = dt.date().month();
            break;
        case u'd':
            v = dt.date().day();
            break;
        case u'h':
            v = dt.time().hour();
            break;
        case u'n':
            v = dt.time().minute();
            break;
        case u's':
            v = dt.time().second();
            break;
        }
        // Width is a minimum: day 3 is "3" under d and "03" under dd, and day 12 is "12" under
        // both.
        out += QString::number(v).rightJustified(t.width, u'0');
    }
    return out;
}

QString DisplayFormat::spreadsheetFormat() const {
    if (m_kind == Kind::Number) {
        // Spreadsheet formats put literal text in double quotes, so single ones are replaced.
        return QString(m_pattern).replace(u'\'', u'"');
    }
    if (m_kind != Kind::Date) {
        return {};
    }
    QString out;
    for (const DateToken& t : m_tokens) {
        if (t.field.isNull()) {
            // Text with a letter in it is quoted, or the spreadsheet could read the letter as a
            // field code; dots, colons and spaces go in bare.
            const bool plain = std::none_of(t.literal.begin(), t.literal.end(), [](QChar c) { return c.isLetter(); });
            out += plain ? t.literal : u'"' + t.literal + u'"';
            continue;
        }
        // Spreadsheets write month and minutes with the same letter and tell them apart by the
        // hour or second beside it.
        const QChar c = t.field == u'M' || t.field == u'n' ? u'm' : t.field;
        out += QString(t.width, c);
    }
    return out;
}
