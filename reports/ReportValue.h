#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// One value of a report expression. Numbers are kept as whole millionths, so sums of money (hundredths) and
// quantities (thousandths) stay exact however many lines are added; a number too large for that falls back to
// a double.
class ReportValue {
public:
    enum class Kind : quint8 { Null, Number, Text, DateTime, Bool };
    static constexpr qint64 kScale = 1'000'000;

    ReportValue() = default;
    static ReportValue number(double v);
    static ReportValue fromMicros(qint64 micros);
    static ReportValue text(QString s);
    static ReportValue dateTime(QDateTime dt);
    static ReportValue boolean(bool b);
    static ReportValue fromVariant(const QVariant& v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isExact() const { return m_kind == Kind::Number && m_exact; }
    qint64 micros() const { return m_micros; }
    double toDouble() const;
    bool toBool() const;

    // The value as a number: numbers as they are, texts that read as a decimal number ("12.50"); else null.
    ReportValue toNumber() const;
    // The value as a date-time: date-times as they are, texts in ISO form or "dd.mm.yyyy [hh:nn[:ss]]".
    QDateTime toDateTime() const;
    // The value printed without a display format.
    QString toText() const;
    // The cell a spreadsheet gets: a double for numbers, QDateTime for date-times, else the text.
    QVariant toVariant() const;

    // Ordering for sorting, MIN and MAX: null first, then booleans, numbers, date-times, texts.
    static int compare(const ReportValue& a, const ReportValue& b);
    bool operator==(const ReportValue& other) const { return compare(*this, other) == 0; }

    static ReportValue add(const ReportValue& a, const ReportValue& b);
    static ReportValue subtract(const ReportValue& a, const ReportValue& b);
    static ReportValue multiply(const ReportValue& a, const ReportValue& b);
    static ReportValue divide(const ReportValue& a, const ReportValue& b);
    ReportValue negated() const;

private:
    Kind m_kind = Kind::Null;
    bool m_exact = true;
    bool m_bool = false;
    qint64 m_micros = 0;
    double m_real = 0;
    QString m_text;
    QDateTime m_dateTime;
};

// Adds numbers exactly while they fit, in double after that; nulls and non-numbers are skipped.
class ReportSum {
public:
    void add(const ReportValue& v);
    ReportValue value() const;
    qint64 count() const { return m_count; }

private:
    qint64 m_micros = 0;
    double m_real = 0;
    bool m_exact = true;
    qint64 m_count = 0;
};
