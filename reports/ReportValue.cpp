/*
 * Implements the value type of report expressions and the running sum over such values. Numbers
 * enter through number() or fromMicros() and are held as whole millionths in a qint64 where they
 * fit, as a double otherwise. The arithmetic returns null for operands it can't combine instead of
 * raising an error, so a bad operand shows up as an empty result. ReportSum keeps the same two
 * representations but changes over once, from exact to double, and stays there.
 */
#include "ReportValue.h"

#include "common/Formats.h"

#include <cmath>
#include <limits>

namespace {

// Past this the millionths no longer fit a qint64 with room to add.
constexpr double kExactLimit = 9.0e12;

// Tests against the limits before adding, because overflow of a signed sum is undefined behaviour
// in C++.
bool addOverflows(qint64 a, qint64 b) {
    return (b > 0 && a > std::numeric_limits<qint64>::max() - b) ||
           (b < 0 && a < std::numeric_limits<qint64>::min() - b);
}

QString microsText(qint64 micros) {
    const bool negative = micros < 0;
    // Negating in unsigned arithmetic also works for the lowest qint64, which has no positive
    // counterpart.
    const quint64 m = negative ? quint64(0) - quint64(micros) : quint64(micros);
    QString s = QString::number(m / ReportValue::kScale);
    quint64 frac = m % ReportValue::kScale;
    if (frac != 0) {
        // The padding keeps the zeros after the point: 1050000 gives whole part 1 and remainder
        // 50000, padded to "050000" and trimmed to "05", so the text is "1.05". Without it the
        // text would be "1.5".
        QString f = QString::number(frac).rightJustified(6, u'0');
        while (f.endsWith(u'0')) {
            f.chop(1);
        }
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

// The ranks fix the order between values of different kinds in compare(); changing them changes
// how mixed columns sort.
int kindRank(ReportValue::Kind k) {
    switch (k) {
    case ReportValue::Kind::Null:
        return 0;
    case ReportValue::Kind::Bool:
        return 1;
    case ReportValue::Kind::Number:
        return 2;
    case ReportValue::Kind::DateTime:
        return 3;
    case ReportValue::Kind::Text:
        return 4;
    }
    return 0;
}

template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Infinity and NaN become null. Below the limit the value is rounded to the nearest millionth, so
// 0.1234567 is stored as 123457. The limit times the scale is 9.0e18, just under the qint64
// maximum of about 9.22e18, so the rounding can't overflow.
ReportValue ReportValue::number(double v) {
    ReportValue r;
    if (!std::isfinite(v)) {
        return r;
    }
    r.m_kind = Kind::Number;
    if (std::fabs(v) < kExactLimit) {
        r.m_micros = std::llround(v * double(kScale));
    } else {
        r.m_exact = false;
        r.m_real = v;
    }
    return r;
}

ReportValue ReportValue::fromMicros(qint64 micros) {
    ReportValue r;
    r.m_kind = Kind::Number;
    r.m_micros = micros;
    return r;
}

ReportValue ReportValue::text(QString s) {
    ReportValue r;
    r.m_kind = Kind::Text;
    r.m_text = std::move(s);
    return r;
}

// An invalid date-time gives null, so a value of kind DateTime made here holds a valid one.
ReportValue ReportValue::dateTime(QDateTime dt) {
    ReportValue r;
    if (dt.isValid()) {
        r.m_kind = Kind::DateTime;
        r.m_dateTime = std::move(dt);
    }
    return r;
}

ReportValue ReportValue::boolean(bool b) {
    ReportValue r;
    r.m_kind = Kind::Bool;
    r.m_bool = b;
    return r;
}

ReportValue ReportValue::fromVariant(const QVariant& v) {
    if (v.isNull()) {
        return {};
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Whole numbers are scaled as integers and skip the detour through a double: 5 becomes
        // 5000000. From the limit on, the product might not fit, so number() takes over.
        return std::llabs(v.toLongLong()) < qint64(kExactLimit) ? fromMicros(v.toLongLong() * kScale)
                                                                : number(v.toDouble());
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::QDateTime:
        return dateTime(v.toDateTime());
    case QMetaType::QDate:
        // A bare date becomes midnight, which toText() prints without a time.
        return dateTime(v.toDate().startOfDay());
    case QMetaType::QString:
        return text(v.toString());
    case QMetaType::QByteArray:
        return text(QString::fromUtf8(v.toByteArray()));
    default:
        return v.canConvert<QString>() ? text(v.toString()) : ReportValue();
    }
}

double ReportValue::toDouble() const {
    if (m_kind != Kind::Number) {
        return toNumber().toDouble();
    }
    return m_exact ? double(m_micros) / double(kScale) : m_real;
}

bool ReportValue::toBool() const {
    switch (m_kind) {
    case Kind::Null:
        return false;
    case Kind::Bool:
        return m_bool;
    case Kind::Number:
        return m_exact ? m_micros != 0 : m_real != 0;
    case Kind::Text:
        return !m_text.isEmpty();
    case Kind::DateTime:
        return true;
    }
    return false;
}

// Only texts are parsed. Booleans and date-times give null, so they don't count as 1 or as a day
// number in a sum.
ReportValue ReportValue::toNumber() const {
    if (m_kind == Kind::Number) {
        return *this;
    }
    if (m_kind == Kind::Text) {
        if (auto n = Formats::parseNumber(m_text)) {
            return number(*n);
        }
    }
    return {};
}

QDateTime ReportValue::toDateTime() const {
    if (m_kind == Kind::DateTime) {
        return m_dateTime;
    }
    if (m_kind != Kind::Text) {
        return {};
    }
    const QString t = m_text.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    // The formats are tried in turn after ISO until one fits the whole text. "05.03.2024 14:30"
    // fails the first for want of seconds and matches the second. If none fits, the result is an
    // invalid QDateTime.
    for (const char* f : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
        if (dt.isValid()) {
            break;
        }
        dt = QDateTime::fromString(t, QLatin1String(f));
    }
    return dt;
}

QString ReportValue::toText() const {
    switch (m_kind) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return m_bool ? QStringLiteral("да") : QStringLiteral("нет");
    case Kind::Number:
        return m_exact ? microsText(m_micros) : Formats::general(m_real);
    case Kind::Text:
        return m_text;
    case Kind::DateTime:
        // Midnight stands for a date without a time, so a moment at exactly 00:00:00 prints as the
        // date alone.
        return m_dateTime.time() == QTime(0, 0) ? m_dateTime.toString(QStringLiteral("dd.MM.yyyy"))
                                                : m_dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return {};
}

QVariant ReportValue::toVariant() const {
    switch (m_kind) {
    case Kind::Number:
        return toDouble();
    case Kind::DateTime:
        return m_dateTime;
    case Kind::Null:
        return {};
    default:
        return toText();
    }
}

// Kinds are compared before contents, so the number 5 and the text "5" are not equal, and any
// number sorts before any text. Texts compare by character code, case-sensitively, not by the
// rules of a language.
int ReportValue::compare(const ReportValue& a, const ReportValue& b) {
    if (a.m_kind != b.m_kind) {
        return threeWay(kindRank(a.m_kind), kindRank(b.m_kind));
    }
    switch (a.m_kind) {
    case Kind::Null:
        return 0;
    case Kind::Bool:
        return threeWay(a.m_bool, b.m_bool);
    case Kind::Number:
        return a.m_exact && b.m_exact ? threeWay(a.m_micros, b.m_micros) : threeWay(a.toDouble(), b.toDouble());
    case Kind::DateTime:
        return threeWay(a.m_dateTime, b.m_dateTime);
    case Kind::Text:
        return a.m_text.compare(b.m_text);
    }
    return 0;
}

// One text operand turns the addition into joining, and a null beside it adds nothing. The text
// test must therefore precede the checks that give null. A null beside a number makes the result
// null.
ReportValue ReportValue::add(const ReportValue& a, const ReportValue& b) {
    if (a.m_kind == Kind::Text || b.m_kind == Kind::Text) {
        return text(a.toText() + b.toText());
    }
    if (a.m_kind == Kind::DateTime && b.m_kind == Kind::Number) {
        // The number counts days: adding 1.5 moves the date-time by 36 hours. The date-time has to
        // be the left operand; the reverse order gives null.
        return dateTime(a.m_dateTime.addMSecs(qint64(b.toDouble() * 86400000.0)));
    }
    if (a.m_kind != Kind::Number || b.m_kind != Kind::Number) {
        return {};
    }
    if (a.m_exact && b.m_exact && !addOverflows(a.m_micros, b.m_micros)) {
        return fromMicros(a.m_micros + b.m_micros);
    }
    return number(a.toDouble() + b.toDouble());
}

ReportValue ReportValue::subtract(const ReportValue& a, const ReportValue& b) {
    if (a.m_kind == Kind::DateTime && b.m_kind == Kind::DateTime) {
        // Two date-times differ in days, so 12 hours apart gives 0.5; it is negative when `a` is
        // the earlier.
        return number(double(b.m_dateTime.msecsTo(a.m_dateTime)) / 86400000.0);
    }
    if (b.m_kind != Kind::Number || (a.m_kind != Kind::Number && a.m_kind != Kind::DateTime)) {
        return {};
    }
    // Texts were turned away above, so add() can't join them here; a date-time on the left moves
    // back by `b` days.
    return add(a, b.negated());
}

ReportValue ReportValue::multiply(const ReportValue& a, const ReportValue& b) {
    if (a.m_kind != Kind::Number || b.m_kind != Kind::Number) {
        return {};
    }
    // Multiplying the millionths directly would scale the result twice and soon overflow. The
    // product goes through doubles, and number() rounds it to a millionth again.
    return number(a.toDouble() * b.toDouble());
}

ReportValue ReportValue::divide(const ReportValue& a, const ReportValue& b) {
    // Division by zero gives null, not an error or infinity.
    if (a.m_kind != Kind::Number || b.m_kind != Kind::Number || b.toDouble() == 0) {
        return {};
    }
    return number(a.toDouble() / b.toDouble());
}

ReportValue ReportValue::negated() const {
    if (m_kind != Kind::Number) {
        return {};
    }
    // The lowest qint64 can't be negated in its own type, so that one value goes through a double.
    if (m_exact && m_micros != std::numeric_limits<qint64>::min()) {
        return fromMicros(-m_micros);
    }
    return number(-toDouble());
}

void ReportSum::add(const ReportValue& v) {
    // Texts that read as numbers are added too. Whatever gives null here is left out of both the
    // sum and the count.
    const ReportValue n = v.toNumber();
    if (n.isNull()) {
        return;
    }
    ++m_count;
    if (m_exact && n.isExact() && !addOverflows(m_micros, n.micros())) {
        m_micros += n.micros();
        return;
    }
    // The first value that is inexact, or would overflow the total, moves the exact total into
    // m_real. From then on every value is added as a double, even one that is exact itself.
    if (m_exact) {
        m_real = double(m_micros) / double(ReportValue::kScale);
        m_exact = false;
    }
    m_real += n.toDouble();
}

ReportValue ReportSum::value() const {
    // With nothing added, the sum is the number 0, not null.
    return m_exact ? ReportValue::fromMicros(m_micros) : ReportValue::number(m_real);
}
