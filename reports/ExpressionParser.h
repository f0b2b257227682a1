#pragma once

#include "Expression.h"

#include <QString>

#include <optional>

// Reads the expression language of the templates:
//   literals      12   0.5   'text'   "text"
//   names         sum_pr   [sum_pr]   [tb_ch.di_chek]   a field of the dataset, or a built-in value:
//                 Date, Time, Page#, TotalPages#, Line#, GroupLine#
//   operators     + - * /   & (joins texts)   = <> < > <= >=   and or not   ( )
//   functions     DayOf MonthOf YearOf DateOf IF FORMAT UPPER LOWER TRIM ROUND ABS
//   aggregates    SUM AVG MIN MAX COUNT COUNTDISTINCT (expr[, Report]); COUNT() counts rows
// Names of functions, built-ins and keywords are read regardless of case.
class ExpressionParser {
public:
    static constexpr int kMaxLength = 4000;
    static constexpr int kMaxDepth = 64;

    // Empty with `error` set (Russian, naming what is wrong) when the text is not an expression.
    static std::optional<Expression> parse(const QString& text, QString* error);

private:
    struct Token {
        enum class Type { End, Number, String, Name, Bracket, Op, LParen, RParen, Comma } type = Type::End;
        QString text;
        int at = 0;
    };

    explicit ExpressionParser(const QString& text) : m_text(text) {}
    bool tokenize();
    int parseOr(int depth);
    int parseAnd(int depth);
    int parseNot(int depth);
    int parseCompare(int depth);
    int parseAdd(int depth);
    int parseMul(int depth);
    int parseUnary(int depth);
    int parsePrimary(int depth);
    int parseCall(const QString& name, int depth);
    int name(const QString& name);
    int operation(Expression::Op op, int a, int b = -1);
    bool fail(const QString& what);
    const Token& peek() const { return m_tokens[size_t(m_pos)]; }
    bool isOp(const char* op) const;

    const QString& m_text;
    std::vector<Token> m_tokens;
    int m_pos = 0;
    Expression m_expr;
    QString m_error;
    bool m_inAggregate = false;
};
