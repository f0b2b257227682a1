// The walk of "Записать Коды" before anything is sent: where it ends, and what it leaves unsent.
#include "articles/WritePlan.h"

#include <gtest/gtest.h>

namespace {

// A grid of rows 0 … n from codes (row 0 the titles); "" is a row without a code, "~x" a row with only a name.
std::vector<ArticleRow> grid(const QStringList& codes) {
    std::vector<ArticleRow> rows(1);
    rows[0].setText(0, QStringLiteral("Код"));
    for (const QString& c : codes) {
        ArticleRow r;
        if (c.startsWith(u'~')) {
            r.setText(ArticleSheet::Name, c.mid(1));
        } else {
            r.setText(ArticleSheet::Code, c);
        }
        rows.push_back(r);
    }
    rows.emplace_back(); // the empty row the write adds
    return rows;
}

} // namespace

TEST(WritePlan, EndOfTheWalkAndWhatItLeavesBehind) {
    struct Case {
        const char* name;
        QStringList codes;
        qint64 from, to;
        int variant;
        QList<int> sent;
        int outOfRange; // visited rows whose code lies outside the range
        qint64 end;
        WritePlan::End reason;
        int rowsBelow;
        int codesPastTo;
    };
    using E = WritePlan::End;
    const Case cases[] = {
        {"all sent", {"1", "2", "3"}, 1, 100000, 2, {1, 2, 3}, 0, 4, E::EmptyCode, 0, 0},
        {"blank row above the last article", {"1", "", "3"}, 1, 100000, 0, {1}, 0, 2, E::EmptyCode, 1, 0},
        {"a name without a code below", {"1", "", "~Хліб"}, 1, 100000, 2, {1}, 0, 2, E::EmptyCode, 1, 0},
        {"code 100001 in variant 0", {"1", "100001"}, 1, 100000, 0, {1}, 1, 3, E::EmptyCode, 0, 0},
        {"code 100001 in variant 2", {"1", "100001"}, 1, 100000, 2, {1, 2}, 0, 3, E::EmptyCode, 0, 0},
        {"variant 0 codes past по", {"10", "20", "30"}, 1, 15, 0, {1}, 2, 4, E::EmptyCode, 0, 0},
        {"rows past по", {"1", "2", "3", "", "5"}, 1, 2, 2, {1, 2}, 0, 3, E::PastTo, 0, 2},
        {"start at row 2", {"1", "2"}, 2, 100000, 2, {2}, 0, 3, E::EmptyCode, 0, 0},
        {"not a number", {"1", "x", "3"}, 1, 100000, 0, {1, 3}, 0, 4, E::EmptyCode, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WritePlan plan = WritePlan::make(grid(c.codes), c.from, c.to, c.variant);
        QList<int> sent;
        int outOfRange = 0;
        for (const WritePlan::Row& v : plan.visited) {
            if (v.send) {
                sent << v.row;
            }
            outOfRange += v.outOfRange ? 1 : 0;
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(plan.toSend(), c.sent.size());
        EXPECT_EQ(outOfRange, c.outOfRange);
        EXPECT_EQ(plan.end, c.end);
        EXPECT_EQ(plan.endReason, c.reason);
        EXPECT_EQ(plan.rowsBelowEmptyCode, c.rowsBelow);
        EXPECT_EQ(plan.codesPastTo, c.codesPastTo);
    }
}

// Defaults are filled in for the grid and the request alike.
TEST(WritePlan, DefaultsGoBackToTheGrid) {
    const WritePlan plan = WritePlan::make(grid({"1"}), 1, 100000, 2);
    ASSERT_EQ(plan.visited.size(), 1u);
    const WritePlan::Row& v = plan.visited[0];
    EXPECT_EQ(v.filled.text(ArticleSheet::Code), QString()) << "only what was filled in";
    EXPECT_EQ(v.filled.text(ArticleSheet::Price), QStringLiteral("0.00"));
    EXPECT_EQ(v.request.fields.value(5), QStringLiteral("0.00"));
}
