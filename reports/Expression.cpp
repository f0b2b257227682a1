/*
 * Evaluates an expression tree held as a flat vector of nodes that refer to each other by index.
 * Fields must be bound first, as an unbound one gives an empty value. Whole-report aggregates are
 * numbered by assignSlots and computed by fillSlots, after which eval can read them from the scope
 * instead of adding up again. eval recurses from the root, and aggregate runs eval once more for
 * each row of its range. The nodes stay unchanged meanwhile; totals are remembered in the scope's
 * memo.
 */
#include "Expression.h"

#include "DisplayFormat.h"
#include "ReportDataset.h"
#include "common/CancelToken.h"

#include <QSet>

#include <cmath>

// Indexes stay valid while the vector grows. The parser adds operands before the node that uses
// them, so a child's index is lower than its parent's.
int Expression::add(Node n) {
    m_nodes.push_back(std::move(n));
    return int(m_nodes.size()) - 1;
}

ReportValue Expression::evaluate(const EvalScope& scope) const {
    return m_root < 0 ? ReportValue() : eval(m_root, scope);
}

// Stops at the first unknown name and leaves later fields as they were, so evaluate only after a
// true result.
bool Expression::bind(const ReportDataset& data, QString* unknownField) {
    for (Node& n : m_nodes) {
        if (n.op == Op::Field) {
            n.column = data.columnIndex(n.name);
            if (n.column < 0) {
                *unknownField = n.name;
                return false;
            }
        }
    }
    return true;
}

void Expression::setReportScope() {
    for (Node& n : m_nodes) {
        if (n.op == Op::Aggregate) {
            n.reportScope = true;
        }
    }
}

// Keeps the slot in Node::column, which only fields use otherwise. Call setReportScope first,
// since unmarked aggregates are skipped. With next = 3 and two marked aggregates, they get 3 and 4
// and the caller receives 5.
int Expression::assignSlots(int next) {
    for (Node& n : m_nodes) {
        if (n.op == Op::Aggregate && n.reportScope) {
            n.column = next++;
        }
    }
    return next;
}

void Expression::fillSlots(const EvalScope& all, std::vector<ReportValue>& values) const {
    for (const Node& n : m_nodes) {
        if (n.op == Op::Aggregate && n.reportScope && n.column >= 0 && size_t(n.column) < values.size()) {
            // Goes to aggregate directly, because eval would read the slot back whenever the scope
            // carries reportAggregates.
            values[size_t(n.column)] = aggregate(n, all);
        }
    }
}

ReportValue Expression::eval(int i, const EvalScope& s) const {
    const Node& n = m_nodes[size_t(i)];
    switch (n.op) {
    case Op::Literal:
        return n.literal;
    case Op::Field:
        return field(n, s);
    case Op::Builtin:
        switch (Builtin(n.kind)) {
        case Builtin::Date:
            return ReportValue::dateTime(s.now.date().startOfDay());
        case Builtin::Time:
            return ReportValue::text(s.now.time().toString(QStringLiteral("hh:mm")));
        case Builtin::Page:
            return ReportValue::fromMicros(qint64(s.page) * ReportValue::kScale);
        case Builtin::TotalPages:
            return ReportValue::fromMicros(qint64(s.totalPages) * ReportValue::kScale);
        case Builtin::Line:
            return ReportValue::fromMicros(qint64(s.line) * ReportValue::kScale);
        case Builtin::GroupLine:
            return ReportValue::fromMicros(qint64(s.groupLine) * ReportValue::kScale);
        }
        return {};
    case Op::Neg:
        return eval(n.a, s).toNumber().negated();
    case Op::Not:
        return ReportValue::boolean(!eval(n.a, s).toBool());
    case Op::And:
        return ReportValue::boolean(eval(n.a, s).toBool() && eval(n.b, s).toBool());
    case Op::Or:
        return ReportValue::boolean(eval(n.a, s).toBool() || eval(n.b, s).toBool());
    case Op::Concat:
        return ReportValue::text(eval(n.a, s).toText() + eval(n.b, s).toText());
    case Op::Call:
        return call(n, s);
    case Op::Aggregate: {
        // Without a slot to read, a whole-report aggregate is computed over the scope's own range,
        // so that range must then span the report.
        if (n.reportScope && s.reportAggregates && n.column >= 0 && size_t(n.column) < s.reportAggregates->size()) {
            return (*s.reportAggregates)[size_t(n.column)];
        }
        if (!s.memo) {
            return aggregate(n, s);
        }
        // Keyed by node address and matched on the range alone, so a memo must not be shared
        // between datasets or row orders, nor outlive the nodes. A new entry starts as -1, -1,
        // which differs from any range beginning at 0 or later and so forces the first
        // computation.
        AggregateMemo::Entry& e = s.memo->entries.try_emplace(&n, AggregateMemo::Entry{-1, -1, {}}).first->second;
        if (e.begin != s.begin || e.end != s.end) {
            e = {s.begin, s.end, aggregate(n, s)};
        }
        return e.value;
    }
    default:
        break;
    }
    // Arithmetic and comparisons need both sides; And and Or have returned above, skipping the
    // right side once the left decides.
    const ReportValue a = eval(n.a, s);
    const ReportValue b = eval(n.b, s);
    switch (n.op) {
    case Op::Add:
        return ReportValue::add(a, b);
    case Op::Sub:
        return ReportValue::subtract(a, b);
    case Op::Mul:
        return ReportValue::multiply(a, b);
    case Op::Div:
        return ReportValue::divide(a, b);
    default:
        break;
    }
    // Comparisons: a number against a text that reads as a number compares as numbers.
    ReportValue x = a, y = b;
    if (x.isNumber() != y.isNumber() && !x.toNumber().isNull() && !y.toNumber().isNull()) {
        x = x.toNumber();
        y = y.toNumber();
    }
    const int c = ReportValue::compare(x, y);
    switch (n.op) {
    case Op::Eq:
        return ReportValue::boolean(c == 0);
    case Op::Ne:
        return ReportValue::boolean(c != 0);
    case Op::Lt:
        return ReportValue::boolean(c < 0);
    case Op::Gt:
        return ReportValue::boolean(c > 0);
    case Op::Le:
        return ReportValue::boolean(c <= 0);
    case Op::Ge:
        return ReportValue::boolean(c >= 0);
    default:
        return {};
    }
}

ReportValue Expression::field(const Node& n, const EvalScope& s) const {
    if (!s.data || !s.order || n.column < 0 || s.pos < 0 || size_t(s.pos) >= s.order->size()) {
        return {};
    }
    return ReportValue::fromVariant(s.data->value((*s.order)[size_t(s.pos)], n.column));
}

ReportValue Expression::call(const Node& n, const EvalScope& s) const {
    // Just the first argument is worked out up front: IF then evaluates only the branch it picks,
    // and a missing third argument gives an empty value.
    const ReportValue a = n.a >= 0 ? eval(n.a, s) : ReportValue();
    switch (Function(n.kind)) {
    case Function::DayOf:
    case Function::MonthOf:
    case Function::YearOf: {
        const QDateTime dt = a.toDateTime();
        if (!dt.isValid()) {
            return {};
        }
        const QDate d = dt.date();
        const int v = Function(n.kind) == Function::DayOf     ? d.day()
                      : Function(n.kind) == Function::MonthOf ? d.month()
                                                              : d.year();
        return ReportValue::fromMicros(qint64(v) * ReportValue::kScale);
    }
    case Function::DateOf: {
        const QDateTime dt = a.toDateTime();
        return dt.isValid() ? ReportValue::dateTime(dt.date().startOfDay()) : ReportValue();
    }
    case Function::If:
        return a.toBool() ? eval(n.b, s) : (n.c >= 0 ? eval(n.c, s) : ReportValue());
    case Function::Format:
        return ReportValue::text(DisplayFormat::parse(eval(n.b, s).toText()).apply(a));
    case Function::Upper:
        return ReportValue::text(a.toText().toUpper());
    case Function::Lower:
        return ReportValue::text(a.toText().toLower());
    case Function::Trim:
        return ReportValue::text(a.toText().trimmed());
    case Function::Round: {
        const ReportValue v = a.toNumber();
        const int digits = n.b >= 0 ? std::clamp(int(eval(n.b, s).toDouble()), 0, 6) : 0;
        if (!v.isExact()) {
            return v;
        }
        // The rounding step in micros. For 1235000 at two digits it is 10000: q = 123, r = 5000,
        // and twice r reaches the step, so the result is 1240000. Division truncates toward zero,
        // so halves move away from zero, and -1235000 gives -1240000.
        qint64 unit = 1;
        for (int i = digits; i < 6; ++i) {
            unit *= 10;
        }
        const qint64 m = v.micros();
        const qint64 q = m / unit;
        const qint64 r = m % unit;
        const qint64 rounded = (2 * std::llabs(r) >= unit) ? q + (m < 0 ? -1 : 1) : q;
        return ReportValue::fromMicros(rounded * unit);
    }
    case Function::Abs: {
        const ReportValue v = a.toNumber();
        return v.isNull() || ReportValue::compare(v, ReportValue::fromMicros(0)) >= 0 ? v : v.negated();
    }
    }
    return {};
}

ReportValue Expression::aggregate(const Node& n, const EvalScope& s) const {
    const Aggregate kind = Aggregate(n.kind);
    // COUNT() has no operand to evaluate; the length of the range is the answer.
    if (kind == Aggregate::Count && n.a < 0) {
        return ReportValue::fromMicros(qint64(std::max(0, s.end - s.begin)) * ReportValue::kScale);
    }
    EvalScope row = s;
    ReportSum sum;
    ReportValue best;
    QSet<QString> distinct;
    qint64 count = 0;
    for (int pos = s.begin; pos < s.end; ++pos) {
        // Polled once in 4096 rows, first at offset 4095; a cancelled total comes back empty, not
        // partial.
        if ((pos - s.begin) % 4096 == 4095 && s.cancel && s.cancel->isCancelled()) {
            return {};
        }
        row.pos = pos;
        const ReportValue v = eval(n.a, row);
        // Empty values are left out: over 10, empty, 20 COUNT(expr) gives 2 and MIN gives 10.
        if (v.isNull()) {
            continue;
        }
        ++count;
        switch (kind) {
        case Aggregate::Sum:
        case Aggregate::Avg:
            sum.add(v);
            break;
        case Aggregate::Min:
            if (best.isNull() || ReportValue::compare(v, best) < 0) {
                best = v;
            }
            break;
        case Aggregate::Max:
            if (best.isNull() || ReportValue::compare(v, best) > 0) {
                best = v;
            }
            break;
        case Aggregate::CountDistinct:
            // The kind goes in front so that values of different kinds with the same text count
            // separately.
            distinct.insert(QString::number(int(v.kind())) + v.toText());
            break;
        case Aggregate::Count:
            break;
        }
    }
    switch (kind) {
    case Aggregate::Sum:
        return sum.value();
    case Aggregate::Avg:
        return sum.count() == 0 ? ReportValue() : ReportValue::divide(sum.value(), ReportValue::number(sum.count()));
    case Aggregate::Count:
        return ReportValue::fromMicros(count * ReportValue::kScale);
    case Aggregate::CountDistinct:
        return ReportValue::fromMicros(qint64(distinct.size()) * ReportValue::kScale);
    case Aggregate::Min:
    case Aggregate::Max:
        return best;
    }
    return {};
}
