/*
 * Turns expression text into an Expression: the text is first split into tokens, then read by one
 * method per precedence level, from "or", which binds loosest, down to signs and single operands.
 * Each of these methods starts at m_pos, steps over the tokens it uses, appends its nodes to
 * m_expr and returns the index of the topmost one, or -1 once fail has been called. A -1 goes
 * straight up through all callers, and parse hands out the expression only while m_error is empty.
 * Field names are taken as written; Expression::bind checks them later.
 */
#include "ExpressionParser.h"

#include <algorithm>
#include <array>

namespace {

// The kind is a Builtin or an Aggregate value, depending on the table the entry stands in.
struct Named {
    const char* name;
    quint8 kind;
};

// Names in these tables must be lower case, because they are compared with a lowered copy of what
// was typed.
constexpr std::array kBuiltins{
    Named{"date", quint8(Expression::Builtin::Date)},  Named{"time", quint8(Expression::Builtin::Time)},
    Named{"page#", quint8(Expression::Builtin::Page)}, Named{"totalpages#", quint8(Expression::Builtin::TotalPages)},
    Named{"line#", quint8(Expression::Builtin::Line)}, Named{"groupline#", quint8(Expression::Builtin::GroupLine)},
};

// Functions with their least and most arguments.
struct FunctionInfo {
    const char* name;
    Expression::Function kind;
    int minArgs;
    int maxArgs;
};
// The kinds may repeat, as with "if" and "iif", which are two spellings of one function.
constexpr std::array kFunctions{
    FunctionInfo{"dayof", Expression::Function::DayOf, 1, 1},
    FunctionInfo{"monthof", Expression::Function::MonthOf, 1, 1},
    FunctionInfo{"yearof", Expression::Function::YearOf, 1, 1},
    FunctionInfo{"dateof", Expression::Function::DateOf, 1, 1},
    FunctionInfo{"if", Expression::Function::If, 2, 3},
    FunctionInfo{"iif", Expression::Function::If, 2, 3},
    FunctionInfo{"format", Expression::Function::Format, 2, 2},
    FunctionInfo{"upper", Expression::Function::Upper, 1, 1},
    FunctionInfo{"lower", Expression::Function::Lower, 1, 1},
    FunctionInfo{"trim", Expression::Function::Trim, 1, 1},
    FunctionInfo{"round", Expression::Function::Round, 1, 2},
    FunctionInfo{"abs", Expression::Function::Abs, 1, 1},
};

constexpr std::array kAggregates{
    Named{"sum", quint8(Expression::Aggregate::Sum)},
    Named{"count", quint8(Expression::Aggregate::Count)},
    Named{"avg", quint8(Expression::Aggregate::Avg)},
    Named{"min", quint8(Expression::Aggregate::Min)},
    Named{"max", quint8(Expression::Aggregate::Max)},
    Named{"countdistinct", quint8(Expression::Aggregate::CountDistinct)},
};

// The dot keeps "tb_ch.di_chek" one name, and "#" does the same for "Page#". Letters of any
// alphabet pass.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'#';
}

} // namespace

std::optional<Expression> ExpressionParser::parse(const QString& text, QString* error) {
    if (text.size() > kMaxLength) {
        *error = QStringLiteral("выражение длиннее %1 знаков").arg(kMaxLength);
        return std::nullopt;
    }
    // The parser keeps only a reference to the text, so it must not outlive the caller's string.
    ExpressionParser p(text);
    if (p.tokenize()) {
        if (p.peek().type == Token::Type::End) {
            p.fail(QStringLiteral("пустое выражение"));
        } else {
            const int root = p.parseOr(0);
            // A complete expression may end before the text does: in "1 2" the tree is just 1, and
            // the 2 is reported as left over.
            if (root >= 0 && p.peek().type != Token::Type::End) {
                p.fail(QStringLiteral("лишнее «%1»").arg(p.peek().text));
            } else if (root >= 0) {
                // Chains such as 1+1+1+… nest without recursing here; evaluation would recurse that deep.
                const auto& nodes = p.m_expr.nodes();
                // One forward pass is enough because operands always stand before their parent.
                // For 1+1+1 the nodes are 1, 1, +, 1, + with the depths 1, 1, 2, 1, 3.
                std::vector<int> depth(nodes.size(), 1);
                int deepest = 0;
                for (size_t i = 0; i < nodes.size(); ++i) {
                    for (int child : {nodes[i].a, nodes[i].b, nodes[i].c}) {
                        if (child >= 0) {
                            depth[i] = std::max(depth[i], depth[size_t(child)] + 1);
                        }
                    }
                    deepest = std::max(deepest, depth[i]);
                }
                // The bound is twice kMaxDepth, 128 levels, and it counts nodes of the finished
                // tree, whereas the depth passed between the parse methods counts their own
                // nesting.
                if (deepest > 2 * kMaxDepth) {
                    p.fail(QStringLiteral("выражение вложено глубже %1 уровней").arg(2 * kMaxDepth));
                } else {
                    p.m_expr.setRoot(root);
                }
            }
        }
    }
    // Both texts go into the message with one arg call; with chained calls a "%2" typed in the
    // expression would be taken for a placeholder.
    if (!p.m_error.isEmpty()) {
        *error = QStringLiteral("ошибка в выражении «%1»: %2").arg(text, p.m_error);
        return std::nullopt;
    }
    // The move must be spelled out, since a member of a local object is not moved on return by
    // itself.
    return std::move(p.m_expr);
}

// The first message stands. The result is false each time, so tokenize can return it directly,
// while the parse methods return -1 themselves.
bool ExpressionParser::fail(const QString& what) {
    if (m_error.isEmpty()) {
        m_error = what;
    }
    return false;
}

bool ExpressionParser::tokenize() {
    const QString& t = m_text;
    int i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        Token tok;
        tok.at = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Digits are name characters too, so this branch has to come before the one for names, or
        // 12 would become a field. Dots are taken without counting them: "1.2.3" is one token here
        // and is refused in parsePrimary.
        if (c.isDigit()) {
            int j = i;
            while (j < t.size() && (t[j].isDigit() || t[j] == u'.')) {
                ++j;
            }
            tok.type = Token::Type::Number;
            tok.text = t.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            int j = i + 1;
            QString s;
            for (;; ++j) {
                if (j >= t.size()) {
                    return fail(QStringLiteral("не закрыта кавычка"));
                }
                // Only the kind of quote that opened the text closes it, so "it's" needs no
                // doubling, while 'it''s' does; both give it's.
                if (t[j] == c) {
                    if (j + 1 < t.size() && t[j + 1] == c) {
                        s += c; // a doubled quote stands for itself
                        ++j;
                        continue;
                    }
                    break;
                }
                s += t[j];
            }
            tok.type = Token::Type::String;
            tok.text = s;
            i = j + 1;
        } else if (c == u'[') {
            // Everything up to the next "]" is the name, so it may hold spaces or operator signs.
            // A second "[" inside means a bracket was left open: "[a + [b]" yields "a + [b" and is
            // refused.
            const int close = int(t.indexOf(u']', i + 1));
            if (close < 0) {
                return fail(QStringLiteral("не закрыта скобка «[»"));
            }
            tok.type = Token::Type::Bracket;
            tok.text = t.mid(i + 1, close - i - 1).trimmed();
            if (tok.text.isEmpty() || tok.text.contains(u'[')) {
                return fail(QStringLiteral("в скобках «[ ]» ожидалось имя поля"));
            }
            i = close + 1;
        } else if (isNameChar(c)) {
            int j = i;
            while (j < t.size() && isNameChar(t[j])) {
                ++j;
            }
            tok.type = Token::Type::Name;
            tok.text = t.mid(i, j - i);
            i = j;
        } else if (c == u'(' || c == u')' || c == u',') {
            tok.type = c == u'(' ? Token::Type::LParen : c == u')' ? Token::Type::RParen : Token::Type::Comma;
            tok.text = c;
            ++i;
        } else {
            // Two-character operators stand first, because the first match wins: with "<" ahead of
            // "<=", the text "a <= b" would split into "<" and "=".
            static const QStringList ops{QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                         QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),
                                         QStringLiteral("/"),  QStringLiteral("&"),  QStringLiteral("="),
                                         QStringLiteral("<"),  QStringLiteral(">")};
            for (const QString& op : ops) {
                if (QStringView(t).mid(i).startsWith(op)) {
                    tok.type = Token::Type::Op;
                    tok.text = op;
                    break;
                }
            }
            // A new token has the type End, so anything but Op here means that no operator
            // matched.
            if (tok.type != Token::Type::Op) {
                return fail(QStringLiteral("непонятный знак «%1»").arg(c));
            }
            i += int(tok.text.size());
        }
        m_tokens.push_back(tok);
    }
    // The closing End token lets peek go without a bounds check: the parse methods step forward
    // only over tokens they have recognised, and End is not among them.
    m_tokens.push_back(Token{Token::Type::End, QStringLiteral("конец"), int(t.size())});
    return true;
}

// The words and, or, not arrive as Name tokens and are recognised here regardless of case. A
// bracketed [or] has another token type, so it stays a field.
bool ExpressionParser::isOp(const char* op) const {
    const Token& t = peek();
    if (t.type == Token::Type::Op) {
        return t.text == QLatin1String(op);
    }
    return t.type == Token::Type::Name && t.text.compare(QLatin1String(op), Qt::CaseInsensitive) == 0 &&
           (qstrcmp(op, "and") == 0 || qstrcmp(op, "or") == 0 || qstrcmp(op, "not") == 0);
}

int ExpressionParser::operation(Expression::Op op, int a, int b) {
    Expression::Node n;
    n.op = op;
    n.a = a;
    n.b = b;
    return m_expr.add(n);
}

// Depth bounds the recursion. This method adds one level and a parenthesis another, so the
// parentheses nested n deep arrive here with 2n: 32 of them reach 64 and pass, 33 reach 66 and are
// refused.
int ExpressionParser::parseOr(int depth) {
    if (depth > kMaxDepth) {
        fail(QStringLiteral("выражение вложено глубже %1 уровней").arg(kMaxDepth));
        return -1;
    }
    int left = parseAnd(depth + 1);
    // The loop groups from the left, "a or b or c" being (a or b) or c, and it does not deepen the
    // recursion however long the chain is.
    while (left >= 0 && isOp("or")) {
        ++m_pos;
        const int right = parseAnd(depth + 1);
        if (right < 0) {
            return -1;
        }
        left = operation(Expression::Op::Or, left, right);
    }
    return left;
}

// Binds tighter than "or": "a or b and c" is read as a or (b and c).
int ExpressionParser::parseAnd(int depth) {
    int left = parseNot(depth);
    while (left >= 0 && isOp("and")) {
        ++m_pos;
        const int right = parseNot(depth);
        if (right < 0) {
            return -1;
        }
        left = operation(Expression::Op::And, left, right);
    }
    return left;
}

// Stands above the comparisons, so "not a = b" means not (a = b). It calls itself for "not not a"
// without passing through parseOr, hence its own depth check.
int ExpressionParser::parseNot(int depth) {
    if (isOp("not")) {
        ++m_pos;
        if (depth > kMaxDepth) {
            fail(QStringLiteral("выражение вложено глубже %1 уровней").arg(kMaxDepth));
            return -1;
        }
        const int a = parseNot(depth + 1);
        return a < 0 ? -1 : operation(Expression::Op::Not, a);
    }
    return parseCompare(depth);
}

int ExpressionParser::parseCompare(int depth) {
    const int left = parseAdd(depth);
    static const std::array<std::pair<const char*, Expression::Op>, 6> ops{{{"=", Expression::Op::Eq},
                                                                            {"<>", Expression::Op::Ne},
                                                                            {"<", Expression::Op::Lt},
                                                                            {">", Expression::Op::Gt},
                                                                            {"<=", Expression::Op::Le},
                                                                            {">=", Expression::Op::Ge}}};
    if (left < 0) {
        return -1;
    }
    // At most one comparison is taken, with no loop: in "1 < 2 < 3" the second "<" stays unread
    // and parse reports it. The order of the table does not matter, as isOp compares whole tokens.
    for (const auto& [text, op] : ops) {
        if (isOp(text)) {
            ++m_pos;
            const int right = parseAdd(depth);
            return right < 0 ? -1 : operation(op, left, right);
        }
    }
    return left;
}

// "&" has the same rank as "+" and "-", so 'a' & 1 + 2 is read as ('a' & 1) + 2; joining a sum
// needs parentheses around it.
int ExpressionParser::parseAdd(int depth) {
    int left = parseMul(depth);
    while (left >= 0 && (isOp("+") || isOp("-") || isOp("&"))) {
        // The operator has to be read before m_pos moves, because isOp looks at the current token.
        const Expression::Op op = isOp("+")   ? Expression::Op::Add
                                  : isOp("-") ? Expression::Op::Sub
                                              : Expression::Op::Concat;
        ++m_pos;
        const int right = parseMul(depth);
        if (right < 0) {
            return -1;
        }
        left = operation(op, left, right);
    }
    return left;
}

// Groups from the left, so 12 / 3 * 2 is (12 / 3) * 2 = 8.
int ExpressionParser::parseMul(int depth) {
    int left = parseUnary(depth);
    while (left >= 0 && (isOp("*") || isOp("/"))) {
        const Expression::Op op = isOp("*") ? Expression::Op::Mul : Expression::Op::Div;
        ++m_pos;
        const int right = parseUnary(depth);
        if (right < 0) {
            return -1;
        }
        left = operation(op, left, right);
    }
    return left;
}

// A sign binds tighter than "*", so -2 * 3 is (-2) * 3, and 2 * -3 is accepted as well. A plus
// adds no node. Rows of signs recurse right here, which is why the depth is checked again.
int ExpressionParser::parseUnary(int depth) {
    if (isOp("-") || isOp("+")) {
        const bool minus = isOp("-");
        ++m_pos;
        if (depth > kMaxDepth) {
            fail(QStringLiteral("выражение вложено глубже %1 уровней").arg(kMaxDepth));
            return -1;
        }
        const int a = parseUnary(depth + 1);
        return a < 0 || !minus ? a : operation(Expression::Op::Neg, a);
    }
    return parsePrimary(depth);
}

int ExpressionParser::parsePrimary(int depth) {
    const Token t = peek();
    switch (t.type) {
    case Token::Type::Number: {
        ++m_pos;
        bool ok = false;
        const double v = t.text.toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("неверное число «%1»").arg(t.text));
            return -1;
        }
        Expression::Node n;
        n.literal = ReportValue::number(v);
        return m_expr.add(n);
    }
    case Token::Type::String: {
        ++m_pos;
        Expression::Node n;
        n.literal = ReportValue::text(t.text);
        return m_expr.add(n);
    }
    case Token::Type::Bracket:
        ++m_pos;
        // A bracketed name is never a call, even with "(" after it, but it can still be a built-in
        // value.
        return name(t.text);
    case Token::Type::Name:
        ++m_pos;
        // The parenthesis alone decides: "sum" without one is an ordinary field name.
        if (peek().type == Token::Type::LParen) {
            return parseCall(t.text, depth);
        }
        return name(t.text);
    case Token::Type::LParen: {
        ++m_pos;
        // Starts over at the loosest level. Parentheses leave no node of their own; the grouping
        // lives in the shape of the tree.
        const int inner = parseOr(depth + 1);
        if (inner < 0) {
            return -1;
        }
        if (peek().type != Token::Type::RParen) {
            fail(QStringLiteral("ожидалась «)»"));
            return -1;
        }
        ++m_pos;
        return inner;
    }
    default:
        fail(t.type == Token::Type::End ? QStringLiteral("выражение оборвано")
                                        : QStringLiteral("неожиданное «%1»").arg(t.text));
        return -1;
    }
}

int ExpressionParser::name(const QString& text) {
    const QString lower = text.toLower();
    // Built-ins are tried first, so a dataset column called "date" is hidden by the built-in
    // value, with or without brackets.
    for (const Named& b : kBuiltins) {
        if (lower == QLatin1String(b.name)) {
            Expression::Node n;
            n.op = Expression::Op::Builtin;
            n.kind = b.kind;
            return m_expr.add(n);
        }
    }
    // "#" is kept for built-ins, so a mistyped "Pge#" is reported while parsing and does not wait
    // for bind.
    if (text.contains(u'#')) {
        fail(QStringLiteral("неизвестное значение «%1»").arg(text));
        return -1;
    }
    Expression::Node n;
    n.op = Expression::Op::Field;
    n.name = text;
    return m_expr.add(n);
}

// Entered with m_pos on the opening parenthesis, which parsePrimary has already seen.
int ExpressionParser::parseCall(const QString& fname, int depth) {
    ++m_pos; // (
    const QString lower = fname.toLower();
    const Named* agg = nullptr;
    for (const Named& a : kAggregates) {
        if (lower == QLatin1String(a.name)) {
            agg = &a;
        }
    }
    const FunctionInfo* fn = nullptr;
    for (const FunctionInfo& f : kFunctions) {
        if (lower == QLatin1String(f.name)) {
            fn = &f;
        }
    }
    if (!agg && !fn) {
        fail(QStringLiteral("неизвестная функция «%1»").arg(fname));
        return -1;
    }
    // The flag stays set through ordinary functions in between, so SUM(ROUND(SUM(x))) is refused
    // just like SUM(SUM(x)).
    if (agg && m_inAggregate) {
        fail(QStringLiteral("%1 внутри другой итоговой функции").arg(fname.toUpper()));
        return -1;
    }
    if (depth > kMaxDepth) {
        fail(QStringLiteral("выражение вложено глубже %1 уровней").arg(kMaxDepth));
        return -1;
    }
    std::vector<int> args;
    bool report = false;
    // Put back after the closing parenthesis, so that in SUM(a) + SUM(b) the second total is not
    // taken for a nested one. Error returns skip this, as parsing ends there anyway.
    const bool outer = m_inAggregate;
    m_inAggregate = outer || agg != nullptr;
    while (peek().type != Token::Type::RParen) {
        // Report counts as an argument for the comma, so it may stand on either side: SUM(x,
        // Report) and SUM(Report, x) give the same node.
        if (!args.empty() || report) {
            if (peek().type != Token::Type::Comma) {
                fail(QStringLiteral("ожидалась «,» или «)» в %1").arg(fname));
                return -1;
            }
            ++m_pos;
        }
        // "Report" among the arguments of an aggregate names its range.
        const Token::Type after = m_tokens[size_t(m_pos + 1 < int(m_tokens.size()) ? m_pos + 1 : m_pos)].type;
        // The token after it decides: in "Report + 1" the word is a field starting an ordinary
        // expression. [Report] is a field in any place, having another token type.
        if (agg && peek().type == Token::Type::Name &&
            peek().text.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0 &&
            (after == Token::Type::RParen || after == Token::Type::Comma)) {
            ++m_pos;
            report = true;
            continue;
        }
        const int a = parseOr(depth + 1);
        if (a < 0) {
            return -1;
        }
        args.push_back(a);
    }
    ++m_pos; // )
    m_inAggregate = outer;
    Expression::Node n;
    if (agg) {
        // COUNT() and COUNT(Report) leave the operand at -1, which tells Expression::aggregate to
        // count rows without evaluating anything.
        const bool countRows = Expression::Aggregate(agg->kind) == Expression::Aggregate::Count && args.empty();
        if ((args.size() != 1 && !countRows) || (report && args.size() > 1)) {
            fail(QStringLiteral("%1 ждёт одно выражение и, по желанию, Report").arg(fname.toUpper()));
            return -1;
        }
        n.op = Expression::Op::Aggregate;
        n.kind = agg->kind;
        n.reportScope = report;
        n.a = args.empty() ? -1 : args[0];
        return m_expr.add(n);
    }
    if (int(args.size()) < fn->minArgs || int(args.size()) > fn->maxArgs || report) {
        fail(QStringLiteral("у %1 неверное число аргументов").arg(fname));
        return -1;
    }
    n.op = Expression::Op::Call;
    n.kind = quint8(fn->kind);
    // Arguments not given stay -1, and Expression::call supplies the default: ROUND(x) uses 0
    // digits, and IF without a third argument gives an empty value when its condition is false.
    n.a = args.size() > 0 ? args[0] : -1;
    n.b = args.size() > 1 ? args[1] : -1;
    n.c = args.size() > 2 ? args[2] : -1;
    return m_expr.add(n);
}
