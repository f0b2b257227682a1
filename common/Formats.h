#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The program's one set of text formats for dates, times and numbers.
// They never follow the user's locale: "dd-MM-yy" dates, "hh:mm:ss" times, "." as the decimal point.
namespace Formats {

inline constexpr int kRegisterDateTimeLength = 17; // "dd-MM-yy hh:mm:ss"

QString dateText(const QDate& date);                         // 14-12-26
QString timeText(const QTime& time);                         // 10:15:30
QString dateTimeText(const QDateTime& dateTime);             // 14-12-26 10:15:30 (the register's 17 characters)
QString compactTimeText(const QTime& time, QChar separator); // hh<sep>mm<sep>ss, for file and folder names

// Reads the register's date-time text: its first 17 characters, day-month-year with "-",
// a two-digit year meaning 20yy; seconds and the time may be missing.
std::optional<QDateTime> parseRegisterDateTime(const QString& text);
std::optional<QDate> parseDate(const QString& text);

// Decimal text with "." and exactly `decimals` digits after it ("0.00", "0.000").
QString fixed(double value, int decimals);
// Shortest general form: whole numbers without a decimal part, at most 15 significant digits.
QString general(double value);
// Reads a decimal number written with "."; leading and trailing blanks allowed. Empty on anything else.
std::optional<double> parseNumber(const QString& text);
// A whole number of 10^-decimals units as text: "." before the last `decimals` digits, zero-padded so a digit
// stands before it (1250, 2 gives "12.50"; -5, 2 gives "-0.05"; 0, 3 gives "0.000").
QString fixedPoint(qint64 value, int decimals);
// The reverse: optional sign, digits, optionally "." and at most `decimals` digits; blanks around allowed.
std::optional<qint64> parseFixedPoint(const QString& text, int decimals);
// Reads a whole number as a plain integer conversion does (optional sign, digits, blanks around).
std::optional<qint64> parseInteger(const QString& text);

} // namespace Formats
