#pragma once

#include "DisplayFormat.h"
#include "Expression.h"

#include <QString>

#include <optional>
#include <vector>

// The content of a text object: literal text with expressions in square brackets, "Лист [Page#] из
// [TotalPages#]". A bracket may hold a whole expression with brackets of its own ("[SUM([sum_pr])]",
// "[[qty_pr] * [price_pr]]"); a "[" to print is written ['[']. Each expression's value is shown through the
// object's display format.
class TextTemplate {
public:
    static std::optional<TextTemplate> parse(const QString& text, QString* error);

    // The printed text. When the content is a single expression and nothing else, `single` receives its value
    // (a spreadsheet cell keeps it as a number or a date).
    QString evaluate(const EvalScope& scope, const DisplayFormat& format, ReportValue* single = nullptr) const;
    bool isSingleExpression() const { return m_parts.size() == 1 && !m_parts[0].expression.isEmpty(); }

    std::vector<Expression*> expressions();
    std::vector<const Expression*> expressions() const;

private:
    struct Part {
        QString literal;
        Expression expression;
    };
    std::vector<Part> m_parts;
};
