#include "Formats.h"

#include <cmath>

namespace Formats {

namespace {
QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}
} // namespace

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
    const QString head = text.left(kRegisterDateTimeLength).trimmed();
    const int space = head.indexOf(u' ');
    const auto date = parseDate(space < 0 ? head : head.left(space));
    if (!date) {
        return std::nullopt;
    }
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

std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

} // namespace Formats
