/*
 * Runs commands directly against the simulated register, without any transport, and checks both
 * the answers and the state they leave behind. Most tests build a register from the same JSON
 * state and a protocol variant, call execute() with a command number and its fields, and then
 * compare the returned values or error code. Tests of the article command 107 often make several
 * calls on one register, because reading position and stored articles carry over from call to
 * call. The last tests cover loading the state from JSON and writing it back.
 */
#include "sim/SimRegister.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The articles stand in the order 20, 5, 10 on purpose for the tests: walking and dumping must
// give 5, 10, 20. Code 7 is not an article but has a prepared refusal, and "webService" is a key
// that has to survive a dump. Changing codes here changes the expected values in many tests below.
const char* kState = R"({
  "identity": "КР00012345",
  "header": ["ТОВ Ромашка", "м. Київ", ""],
  "fmNumber": "ФН1234567890",
  "clock": "14-12-26 10:15:30",
  "fiscalized": "1",
  "nZreport": 12,
  "articles": [
    {"code": 20, "name": "Чай", "price": "47.80"},
    {"code": 5, "ukt": "1234567890", "name": "Хліб", "price": "12.50", "weighed": "1", "unit": "2",
     "barcodes": ["482", "0", "0", "0"]},
    {"code": 10, "name": "Сіль", "price": "9.00"}
  ],
  "reject": {"7": "-111009"},
  "webService": {"kept": true}
})";

SimState state() {
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse failure is
    // recorded here and an empty state is returned instead of reading an absent one.
    QString error;
    auto parsed = SimState::fromJson(kState, &error);
    EXPECT_TRUE(parsed) << error.toStdString();
    return parsed.value_or(SimState());
}

struct CommandCase {
    const char* name;
    int variant;
    int command;
    QStringList fields;
    bool ok;
    QStringList values; // the error code when not ok
};

const CommandCase kParameterCases[] = {
    {"identity", 0, 255, {"IDnumber", "", ""}, true, {"КР00012345"}},
    {"header0", 1, 255, {"Header", "0", ""}, true, {"ТОВ Ромашка"}},
    {"headerEmpty", 1, 255, {"Header", "2", ""}, true, {""}},
    {"headerMissing", 1, 255, {"Header", "9", ""}, true, {""}},
    {"headerOutOfRange", 1, 255, {"Header", "10", ""}, false, {SimErrors::kBadParameter}},
    {"fmNumber", 2, 255, {"FMnumber", "", ""}, true, {"ФН1234567890"}},
    {"fiscalized", 2, 255, {"Fiscalized", "", ""}, true, {"1"}},
    {"nZreport", 2, 255, {"nZreport", "", ""}, true, {"12"}},
    {"unknownParameter", 2, 255, {"Serial", "", ""}, false, {SimErrors::kBadParameter}},
    {"clock", 0, 62, {}, true, {"14-12-26 10:15:30"}},
    {"unknownCommand", 1, 99, {}, false, {SimErrors::kUnknownCommand}},
    {"extent", 1, 107, {"L", ""}, true, {"20"}},
    {"noArticleAtOrAfter", 1, 107, {"F", "21"}, true, {"-3000"}},
    {"badStart", 1, 107, {"F", "x"}, false, {SimErrors::kBadParameter}},
    {"unknownSubcommand", 1, 107, {"Z"}, false, {SimErrors::kBadParameter}},
    {"firstRecordV1",
     1,
     107,
     {"F", "1"},
     true,
     {"5", "1", "1", "1", "1", "12.50", "", "", "0.000", "482", "0", "0", "0", "Хліб", "1", "1234567890", "2"}},
    // Variant 0 carries the classification code in front of the name.
    {"firstRecordV0",
     0,
     107,
     {"F", "5"},
     true,
     {"5", "1", "1", "1", "1", "12.50", "", "", "0.000", "482", "0", "0", "0", "1234567890# Хліб", "1", "1234567890",
      "2"}},
};

class ParameterCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ParameterCommands, Answer) {
    const CommandCase& c = GetParam();
    // A fresh register for each row keeps the reading position and the articles of one case out of
    // the next.
    SimRegister reg(state(), c.variant);
    const CommandResult result = reg.execute(c.command, c.fields);
    EXPECT_EQ(result.ok, c.ok);
    if (c.ok)
        EXPECT_EQ(result.values, c.values);
    else
        EXPECT_EQ(result.errorCode, c.values.value(0));
}

INSTANTIATE_TEST_SUITE_P(Commands, ParameterCommands, ::testing::ValuesIn(kParameterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "N" carries no code: it continues from the article read last, so all calls must go to the same
// register. From 6 the walk gives 10, then 20, then an error, unlike a "F" past the end, which
// succeeds with "-3000". A new "F" starts the walk again after that error.
TEST(ArticleCommands, WalkInCodeOrderThenErrorPastTheEnd) {
    SimRegister reg(state(), 2);
    EXPECT_EQ(reg.execute(107, {"F", "6"}).values.value(0), "10");
    EXPECT_EQ(reg.execute(107, {"N"}).values.value(0), "20");
    const CommandResult past = reg.execute(107, {"N"});
    EXPECT_FALSE(past.ok);
    EXPECT_EQ(past.errorCode, SimErrors::kEndOfTable);
    EXPECT_EQ(reg.execute(107, {"F", "1"}).values.value(0), "5");
    EXPECT_EQ(reg.execute(107, {"N"}).values.value(0), "10");
}

// Write layout with 17 fields, the price at index 6 and the name at index 13. A read answers
// without the leading "P" but with one more empty field after the price, so the two lists cannot
// be compared directly.
QStringList writeV1(const QString& code, const QString& name) {
    return {"P", code, "2", "3", "4", "1", "15.00", "", "1.500", "1", "2", "3", "4", name, "0", "9876543210", "7"};
}

// The same layout without its last two fields, 15 in all; a classification code travels inside the
// name field instead.
QStringList writeV0(const QString& code, const QString& nameField) {
    return {"P", code, "2", "3", "4", "1", "15.00", "", "1.500", "1", "2", "3", "4", nameField, "0"};
}

TEST(ArticleCommands, StoreReplacesAndReadsBack) {
    SimRegister reg(state(), 1);
    ASSERT_TRUE(reg.execute(107, writeV1("5", "Батон")).ok);
    EXPECT_EQ(reg.execute(107, {"F", "5"}).values, QStringList({"5", "2", "3", "4", "1", "15.00", "", "", "1.500", "1",
                                                                "2", "3", "4", "Батон", "0", "9876543210", "7"}));
    // Replacing article 5 must not move the highest code, which stays 20 until code 30 is stored.
    EXPECT_EQ(reg.execute(107, {"L", ""}).values.value(0), "20");
    // A name of 80 letters is accepted and cut to 72, not refused.
    ASSERT_TRUE(reg.execute(107, writeV1("30", QString(80, QChar(0x0416)))).ok);
    EXPECT_EQ(reg.state().articles.at(30).name.size(), 72);
    EXPECT_EQ(reg.execute(107, {"L", ""}).values.value(0), "30");
}

TEST(ArticleCommands, VariantZeroSplitsTheNameField) {
    SimRegister reg(state(), 0);
    // The part before "#" becomes the classification code and the blanks after it are dropped from
    // the name. Without a "#", as for code 11 below, the whole field is the name and the code
    // stays empty.
    ASSERT_TRUE(reg.execute(107, writeV0("5", "4011000000#  Молоко")).ok);
    const SimArticle& withCode = reg.state().articles.at(5);
    EXPECT_EQ(withCode.ukt, "4011000000");
    EXPECT_EQ(withCode.name, "Молоко");
    EXPECT_EQ(withCode.weighed, "1") << "variant 0 does not send the flag: the stored one stays";
    EXPECT_EQ(withCode.unit, "2");
    ASSERT_TRUE(reg.execute(107, writeV0("11", "Сіль кам'яна")).ok);
    EXPECT_EQ(reg.state().articles.at(11).ukt, "");
    EXPECT_EQ(reg.state().articles.at(11).name, "Сіль кам'яна");
}

TEST(ArticleCommands, RejectedAndMalformedWritesAreNotStored) {
    SimRegister reg(state(), 1);
    // Only the price differs from a valid write: a decimal comma instead of a point must be enough
    // to refuse it.
    const QStringList badPrice = [] {
        QStringList fields = writeV1("8", "x");
        fields[6] = "12,50";
        return fields;
    }();
    const struct {
        const char* name;
        QStringList fields;
        QString code;
    } cases[] = {
        {"rejected", writeV1("7", "Пиво"), "-111009"},
        {"zeroCode", writeV1("0", "x"), SimErrors::kBadArticle},
        {"variant0Layout", writeV0("8", "x"), SimErrors::kBadArticle},
        {"badPrice", badPrice, SimErrors::kBadArticle},
    };
    for (const auto& c : cases) {
        const CommandResult result = reg.execute(107, c.fields);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.errorCode, c.code) << c.name;
    }
    // None of the codes 7, 0 and 8 was added, so the three articles of the starting state remain.
    EXPECT_EQ(reg.state().articles.size(), 3u);
}

// Only "A" deletes. Afterwards the highest code reads as "0" and a search from 1 finds nothing,
// which is still a successful answer.
TEST(ArticleCommands, DeleteAll) {
    SimRegister reg(state(), 1);
    EXPECT_FALSE(reg.execute(107, {"D", "B", ""}).ok);
    ASSERT_TRUE(reg.execute(107, {"D", "A", ""}).ok);
    EXPECT_EQ(reg.execute(107, {"L", ""}).values.value(0), "0");
    EXPECT_EQ(reg.execute(107, {"F", "1"}).values.value(0), "-3000");
}

TEST(SimState, DumpKeepsUnknownKeysAndRoundTrips) {
    const SimState original = state();
    const QByteArray dumped = QJsonDocument(original.toJson()).toJson();
    const auto again = SimState::fromJson(dumped);
    ASSERT_TRUE(again);
    // The states are compared through their JSON form, which also covers keys the register has no
    // use for.
    EXPECT_EQ(again->toJson(), original.toJson());
    EXPECT_TRUE(original.toJson().value("webService").toObject().value("kept").toBool());
    EXPECT_EQ(original.toJson().value("articles").toArray().at(0).toObject().value("code").toInt(), 5);
}

TEST(SimState, DefaultsAndBadInput) {
    const auto empty = SimState::fromJson("{}");
    ASSERT_TRUE(empty);
    // The prefix is the Cyrillic letter, written as a code point because it looks the same as a
    // Latin K.
    EXPECT_TRUE(empty->identity.startsWith(QChar(0x041A)));
    // 17 characters is the length of "14-12-26 10:15:30", so a clock text is available even when
    // the state sets none.
    EXPECT_EQ(empty->clockText().size(), 17);
    QString error;
    EXPECT_FALSE(SimState::fromJson("[1]", &error));
    EXPECT_FALSE(SimState::fromJson(R"({"articles":[{"name":"no code"}]})", &error));
    EXPECT_FALSE(error.isEmpty());
    const SimState demo = SimState::demo();
    EXPECT_TRUE(demo.identity.startsWith(QChar(0x041A)));
    EXPECT_GE(demo.articles.size(), 12u);
}

} // namespace
