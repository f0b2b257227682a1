/*
 * Converts dates, times and numbers to text and back in fixed, locale-free forms. The parsers trim
 * blanks around the text and return an empty optional for input they can't read, so callers can
 * tell a failure from a real zero. Amounts have a separate fixed-point pair that works in integers
 * throughout and so avoids binary rounding.
 */
#include "Formats.h"

#include <cmath>

namespace Formats {

namespace {
QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}
} // namespace

// Only the last two digits of the year are kept, and parseDate puts them in 20yy, so just the
// years 2000 to 2099 survive a round trip.
QString dateText(const QDate& date) {
    return twoDigits(date.day()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.year() % 100);
}

QString timeText(const QTime& time) {
    return compactTimeText(time, u':');
}

QString compactTimeText(const QTime& time, QChar separator) {
    return twoDigits(time.hour()) + separator + twoDigits(time.minute()) + separator + twoDigits(time.second());
}

QString dateTimeText(const QDateTime& dateTime) {
    return dateText(dateTime.date()) + u' ' + timeText(dateTime.time());
}

std::optional<QDate> parseDate(const QString& text) {
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD);
    const int m = parts[1].toInt(&okM);
    int y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY) {
        return std::nullopt;
    }
    // The length of the text decides, not its value: "26" becomes 2026, while "0026" stays the
    // year 26.
    if (parts[2].size() <= 2) {
        y += 2000;
    }
    const QDate date(y, m, d);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

std::optional<QDateTime> parseRegisterDateTime(const QString& text) {
    // The cut comes first, so text after the seventeenth character can't make the parse fail.
    const QString head = text.left(kRegisterDateTimeLength).trimmed();
    const int space = head.indexOf(u' ');
    const auto date = parseDate(space < 0 ? head : head.left(space));
    if (!date) {
        return std::nullopt;
    }
    // A date alone means midnight, and "10:15" leaves the seconds at 0.
    QTime time(0, 0, 0);
    if (space >= 0) {
        const QStringList parts = head.mid(space + 1).trimmed().split(u':');
        if (parts.size() < 2 || parts.size() > 3) {
            return std::nullopt;
        }
        int values[3] = {0, 0, 0};
        for (int i = 0; i < parts.size(); ++i) {
            bool ok = false;
            values[i] = parts[i].toInt(&ok);
            if (!ok) {
                return std::nullopt;
            }
        }
        time = QTime(values[0], values[1], values[2]);
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    return QDateTime(*date, time);
}

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString general(double value) {
    // The finite and size tests keep the cast to qint64 within range. 2.0 gives "2"; 0.1 + 0.2
    // falls through to 15 significant digits and gives "0.3".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'g', 15);
}

std::optional<double> parseNumber(const QString& text) {
    // QString::toDouble reads the C form only ("." decimals, no group separators); "nan" and "inf" are no numbers here.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

QString fixedPoint(qint64 value, int decimals) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude doesn't
    // fit the signed type.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    // Pads to one digit more than the decimals: 5 with 2 decimals becomes "005", then "0.05".
    if (digits.size() < decimals + 1) {
        digits = QString(decimals + 1 - digits.size(), u'0') + digits;
    }
    if (decimals > 0) {
        digits.insert(digits.size() - decimals, u'.');
    }
    return negative ? u'-' + digits : digits;
}

// Digits are gathered as one integer with the point skipped, then scaled up for the decimals not
// written. Leading zeros count towards the fifteen digits too.
std::optional<qint64> parseFixedPoint(const QString& text, int decimals) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        ++i;
    }
    quint64 value = 0;
    int digits = 0;
    int fraction = -1; // digits after the point; -1 before it
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        // Fifteen digits: every amount of a register, and no overflow once scaled.
        if (c.unicode() < '0' || c.unicode() > '9' || (fraction >= 0 && ++fraction > decimals) || digits == 15) {
            return std::nullopt;
        }
        value = value * 10 + quint64(c.unicode() - '0');
        ++digits;
    }
    // Refuses an empty text, a lone sign and a lone point; "5." and ".5" pass.
    if (digits == 0) {
        return std::nullopt;
    }
    // With 2 decimals "12.5" has gathered 125 and needs one more factor of ten, giving 1250.
    // Without a point the fraction is still -1 and counts as 0, so "12" is scaled twice to 1200.
    for (int k = qMax(fraction, 0); k < decimals; ++k) {
        value *= 10;
    }
    return negative ? -qint64(value) : qint64(value);
}

std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

} // namespace Formats
