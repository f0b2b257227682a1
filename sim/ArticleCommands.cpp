// Command 107: the article table. Sub-commands: "L" extent, "F" first at or after a code,
// "N" next, "P" store one article, "D" "A" delete all.
#include "SimRegister.h"

#include "common/Formats.h"

namespace {

// Counted in UTF-16 units of the bare name; store cuts after taking the classification code off
// the front.
constexpr int kNameLength = 72;
// Answer to "F" when no code is high enough. It travels as a success, while "N" past the end is an
// error.
const QString kNoArticle = QStringLiteral("-3000");

// Text that is not a number, zero and negative codes all give nullopt, so store needs a single
// check. "F" parses its start code itself and may begin at 0.
std::optional<qint64> positiveCode(const QString& text) {
    const auto code = Formats::parseInteger(text);
    if (!code || *code <= 0)
        return std::nullopt;
    return code;
}

// Fields 1..17 of an article record. Variant 0 has no field of its own for the classification
// code: it rides in front of the name as "CODE# name", the way the PC writes it.
QStringList articleRecord(const SimArticle& article, int variant) {
    QString name = article.name;
    // Code 2202 and name "Juice" go out as "2202# Juice"; store splits the same form again.
    if (variant == 0 && !article.ukt.isEmpty())
        name = article.ukt + QStringLiteral("# ") + article.name;
    // Two blank fields stand between price and quantity here, but a "P" request has just one, so
    // field positions of the two layouts differ from there on.
    QStringList record{QString::number(article.code),
                       article.tax,
                       article.dep,
                       article.group,
                       article.priceType,
                       article.price,
                       QString(),
                       QString(),
                       article.qty};
    record += article.barcodes;
    record += {name, article.weighed, article.ukt, article.unit};
    return record;
}

// Both "F" and "N" answer through here, so the cursor is the code last sent and the next "N" goes
// on behind it.
CommandResult answerArticle(SimRegister& reg, const SimArticle& article) {
    reg.articleCursor = article.code;
    return CommandResult::success(articleRecord(article, reg.variant()));
}

CommandResult extent(SimRegister& reg) {
    const auto& articles = reg.state().articles;
    // The table is ordered by code, so its last key is the highest one. An empty table gives 0.
    return CommandResult::success({QString::number(articles.empty() ? 0 : articles.rbegin()->first)});
}

CommandResult first(SimRegister& reg, const QStringList& fields) {
    const auto start = Formats::parseInteger(fields.value(1));
    if (!start)
        return CommandResult::error(SimErrors::kBadParameter);
    const auto& articles = reg.state().articles;
    // With codes 1, 5 and 12, a start of 5 finds 5, a start of 6 finds 12, and 13 finds nothing.
    const auto found = articles.lower_bound(*start);
    if (found == articles.end()) {
        // Without a cursor a following "N" starts from the lowest code again.
        reg.articleCursor.reset();
        return CommandResult::success({kNoArticle});
    }
    return answerArticle(reg, found->second);
}

CommandResult nextArticle(SimRegister& reg) {
    const auto& articles = reg.state().articles;
    // The cursor is a code and not an iterator, so articles may be stored between two "N" requests
    // without breaking the walk. At the end it stays on the last code, and repeating "N" gives the
    // same error until a higher code is stored or the cursor is reset.
    const auto found = reg.articleCursor ? articles.upper_bound(*reg.articleCursor) : articles.begin();
    if (found == articles.end())
        return CommandResult::error(SimErrors::kEndOfTable);
    return answerArticle(reg, found->second);
}

// Variant 0 sends 15 fields ("P" .. "0"), variants 1 and 2 send 17 ("P" .. unit).
CommandResult store(SimRegister& reg, const QStringList& fields) {
    const bool shortLayout = reg.variant() == 0;
    const int expected = shortLayout ? 15 : 17;
    const auto code = positiveCode(fields.value(1));
    // Everything is checked before the table is touched, so a refused request changes nothing.
    // Field 7 must be blank, and price and quantity must be numbers; tax, department and group are
    // taken as text.
    if (!code || fields.size() != expected || !fields.value(7).isEmpty() || !Formats::parseNumber(fields.value(6)) ||
        !Formats::parseNumber(fields.value(8)))
        return CommandResult::error(SimErrors::kBadArticle);
    SimState& state = reg.state();
    // Codes listed in the state's reject table answer with their own error. This comes after the
    // format check, so a malformed request gets kBadArticle even for such a code.
    if (state.reject.contains(*code))
        return CommandResult::error(state.reject.value(*code));

    SimArticle article;
    if (const auto existing = state.articles.find(*code); existing != state.articles.end())
        article = existing->second; // variant 0 does not send the unit and the weighed flag
    article.code = *code;
    article.tax = fields.value(2);
    article.dep = fields.value(3);
    article.group = fields.value(4);
    article.priceType = fields.value(5);
    article.price = fields.value(6);
    article.qty = fields.value(8);
    for (int i = 0; i < 4; ++i)
        article.barcodes[i] = fields.value(9 + i);
    const QString name = fields.value(13);
    if (shortLayout) {
        const qsizetype hash = name.indexOf(QLatin1Char('#'));
        // "2202# Juice" has its hash at 4, which gives code 2202 and name "Juice". With no hash,
        // or one in first place, the whole text is the name and an earlier code is cleared.
        if (hash > 0) {
            article.ukt = name.left(hash);
            QString rest = name.mid(hash + 1);
            // Drops the blank that follows the hash, and control characters too. The emptiness
            // test must come first, as front() needs a character.
            while (!rest.isEmpty() && (rest.front().isSpace() || rest.front().category() == QChar::Other_Control))
                rest.remove(0, 1);
            article.name = rest;
        } else {
            article.ukt.clear();
            article.name = name;
        }
    } else {
        article.name = name;
        article.weighed = fields.value(14);
        article.ukt = fields.value(15);
        article.unit = fields.value(16);
    }
    article.name.truncate(kNameLength);
    state.articles[*code] = article;
    return CommandResult::success();
}

CommandResult deleteAll(SimRegister& reg, const QStringList& fields) {
    // Without the "A" nothing is deleted.
    if (fields.value(1) != QLatin1String("A"))
        return CommandResult::error(SimErrors::kBadParameter);
    reg.state().articles.clear();
    reg.articleCursor.reset();
    return CommandResult::success();
}

CommandResult articles(SimRegister& reg, const QStringList& fields) {
    // value() gives an empty string for a field that is not there, so a request without fields
    // ends in the bad-parameter answer.
    const QString sub = fields.value(0);
    if (sub == QLatin1String("L"))
        return extent(reg);
    if (sub == QLatin1String("F"))
        return first(reg, fields);
    if (sub == QLatin1String("N"))
        return nextArticle(reg);
    if (sub == QLatin1String("P"))
        return store(reg, fields);
    if (sub == QLatin1String("D"))
        return deleteAll(reg, fields);
    return CommandResult::error(SimErrors::kBadParameter);
}

} // namespace

void addArticleCommands(QHash<int, SimRegister::Handler>& table) {
    table.insert(107, articles);
}
