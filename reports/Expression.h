#pragma once

#include "ReportValue.h"

#include <QDateTime>
#include <QString>

#include <unordered_map>
#include <vector>

class CancelToken;
class ReportDataset;

// Totals already worked out for a group, so the rows of one group do not each add the whole group up again.
struct AggregateMemo {
    struct Entry {
        int begin;
        int end;
        ReportValue value;
    };
    std::unordered_map<const void*, Entry> entries; // by aggregate node
};

// Where an expression is evaluated: the dataset row, the rows of the group (or the whole report) that SUM and
// its kin run over, the page, and the band's line counters.
struct EvalScope {
    const ReportDataset* data = nullptr;
    const std::vector<int>* order = nullptr; // positions -> dataset rows
    int pos = -1;                            // current position in `order`; -1: no row
    int begin = 0;                           // aggregate range [begin, end) of positions
    int end = 0;
    int page = 0; // 1-based
    int totalPages = 0;
    int line = 0;      // prints of this band so far in the report
    int groupLine = 0; // prints of this band in the enclosing group
    QDateTime now;
    const std::vector<ReportValue>* reportAggregates = nullptr; // SUM and kin over the whole report, by slot
    AggregateMemo* memo = nullptr;                              // optional, for one thread
    const CancelToken* cancel = nullptr;                        // a long total stops early when set
};

// A parsed expression of a template: fields of the dataset, the built-in values, operators, functions and
// aggregates. Made by ExpressionParser; fields are bound to the dataset's columns before evaluation.
class Expression {
public:
    enum class Op : quint8 {
        Literal,
        Field,
        Builtin,
        Neg,
        Not,
        Add,
        Sub,
        Mul,
        Div,
        Concat,
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge,
        And,
        Or,
        Call,
        Aggregate,
    };
    enum class Builtin : quint8 { Date, Time, Page, TotalPages, Line, GroupLine };
    enum class Function : quint8 { DayOf, MonthOf, YearOf, DateOf, If, Format, Upper, Lower, Trim, Round, Abs };
    enum class Aggregate : quint8 { Sum, Count, Avg, Min, Max, CountDistinct };

    struct Node {
        Op op = Op::Literal;
        quint8 kind = 0; // Builtin, Function or Aggregate
        bool reportScope = false;
        int a = -1, b = -1, c = -1; // operands and arguments
        int column = -1;            // Field: bound column; Aggregate: report slot
        QString name;               // Field: as written
        ReportValue literal;
    };

    bool isEmpty() const { return m_root < 0; }
    ReportValue evaluate(const EvalScope& scope) const;

    // Binds the fields to the columns of `data`; false with the first unknown field's name.
    bool bind(const ReportDataset& data, QString* unknownField);
    // Marks every aggregate as running over the whole report (bands outside the groups).
    void setReportScope();
    // Gives every whole-report aggregate a slot, from `next` on; returns the next free slot.
    int assignSlots(int next);
    // Evaluates the whole-report aggregates into `values` (already sized).
    void fillSlots(const EvalScope& all, std::vector<ReportValue>& values) const;

    // Parser side.
    int add(Node n);
    void setRoot(int root) { m_root = root; }
    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    ReportValue eval(int n, const EvalScope& s) const;
    ReportValue field(const Node& node, const EvalScope& s) const;
    ReportValue call(const Node& node, const EvalScope& s) const;
    ReportValue aggregate(const Node& node, const EvalScope& s) const;

    std::vector<Node> m_nodes;
    int m_root = -1;
};
