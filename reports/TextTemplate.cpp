/*
 * Splits a text into an ordered list of parts, each filled with either a literal or a parsed
 * expression, and later joins them back into printed text. An empty expression is what marks a
 * part as literal, both in evaluate and in the expression lists. Parsing stops at the first bad
 * bracket or expression and gives no template, with the reason in the error string.
 */
#include "TextTemplate.h"

#include "ExpressionParser.h"

namespace {

// Texts longer than this are cut: a runaway field must not stall the layout of a page.
constexpr int kMaxText = 4000;

} // namespace

std::optional<TextTemplate> TextTemplate::parse(const QString& text, QString* error) {
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching "]", skipping nested brackets and quoted texts.
        int depth = 0;
        // Quotes count only from the opening bracket on, so an apostrophe in plain text starts
        // nothing. For "[SUM([a])]" the depth runs 1, 2, 1, 0 and the parser receives "SUM([a])".
        int j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                quote = d == quote ? QChar() : quote;
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {
            *error = QStringLiteral("не закрыта скобка «[» в тексте «%1»").arg(text);
            return std::nullopt;
        }
        auto expr = ExpressionParser::parse(text.mid(i + 1, j - i - 1), error);
        if (!expr) {
            return std::nullopt;
        }
        if (!literal.isEmpty()) {
            t.m_parts.push_back({literal, {}});
            literal.clear();
        }
        t.m_parts.push_back({{}, std::move(*expr)});
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        t.m_parts.push_back({literal, {}});
    }
    return t;
}

QString TextTemplate::evaluate(const EvalScope& scope, const DisplayFormat& format, ReportValue* single) const {
    // The value handed out is the uncut one; only the displayed text is limited to kMaxText. With
    // several parts `single` is left untouched.
    if (single && isSingleExpression()) {
        *single = m_parts[0].expression.evaluate(scope);
        QString out = format.apply(*single);
        out.truncate(kMaxText);
        return out;
    }
    QString out;
    for (const Part& p : m_parts) {
        out += p.expression.isEmpty() ? p.literal : format.apply(p.expression.evaluate(scope));
        if (out.size() > kMaxText) {
            out.truncate(kMaxText);
            break;
        }
    }
    return out;
}

// The pointers lead into m_parts, so they must not outlive this template or an assignment to it.
std::vector<Expression*> TextTemplate::expressions() {
    std::vector<Expression*> out;
    for (Part& p : m_parts) {
        if (!p.expression.isEmpty()) {
            out.push_back(&p.expression);
        }
    }
    return out;
}

std::vector<const Expression*> TextTemplate::expressions() const {
    std::vector<const Expression*> out;
    for (const Part& p : m_parts) {
        if (!p.expression.isEmpty()) {
            out.push_back(&p.expression);
        }
    }
    return out;
}
