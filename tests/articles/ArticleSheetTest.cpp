/*
 * Pins the limits of the in-memory article grid: its starting size and titles, what survives a
 * change of row or column count, and how rows are copied out and put back. Cells are addressed as
 * (column, row), with titles in row 0 and articles from row 1. Each test builds its own sheets, so
 * no state passes between them.
 */
#include "articles/ArticleSheet.h"

#include <gtest/gtest.h>

TEST(ArticleSheet, StartsWithTenThousandRowsFifteenColumnsAndTitles) {
    const ArticleSheet s;
    EXPECT_EQ(s.rowCount(), 10000);
    EXPECT_EQ(s.columnCount(), 15);
    EXPECT_EQ(s.text(0, 0), QStringLiteral("Код"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("УкТ ВэД"));
    EXPECT_EQ(s.text(14, 0), QStringLiteral("Весовой"));
    EXPECT_TRUE(s.text(0, 1).isEmpty());
    EXPECT_FALSE(s.changeMark(0, 1));
}

TEST(ArticleSheet, LoweredRowCountDropsRowsAndWritesPastItAreIgnored) {
    ArticleSheet s;
    s.setText(0, 7, QStringLiteral("7"));
    s.setRowCount(5);
    // Row 6 lies outside the 5 rows left, so nothing may be stored. Growing to 10 afterwards would
    // bring the text back if it had been kept aside.
    s.setText(0, 6, QStringLiteral("x"));
    s.setRowCount(10);
    EXPECT_TRUE(s.text(0, 7).isEmpty());
    EXPECT_TRUE(s.text(0, 6).isEmpty());
    // Zero is raised to one, so the title row outlives even the smallest count.
    s.setRowCount(0);
    EXPECT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.text(0, 0), QStringLiteral("Код"));
}

TEST(ArticleSheet, HiddenArticleColumnsKeepTheirCellsOthersAreDropped) {
    ArticleSheet s;
    s.setColumnCount(13);
    s.setText(14, 1, QStringLiteral("1")); // a 13-column read still fills "Весовой"
    s.setChangeMark(13, 1, true);
    s.setText(15, 1, QStringLiteral("lost"));
    EXPECT_EQ(s.text(14, 1), QStringLiteral("1"));
    s.setColumnCount(15);
    EXPECT_EQ(s.text(14, 1), QStringLiteral("1"));
    EXPECT_TRUE(s.changeMark(13, 1));

    // Column 19 is beyond the 15 article columns, so shrinking to 15 must discard its text and
    // mark for good.
    s.setColumnCount(20);
    s.setText(19, 1, QStringLiteral("19"));
    s.setChangeMark(19, 1, true);
    s.setColumnCount(15);
    s.setColumnCount(20);
    EXPECT_TRUE(s.text(19, 1).isEmpty());
    EXPECT_FALSE(s.changeMark(19, 1));
    EXPECT_TRUE(s.text(15, 1).isEmpty());
}

TEST(ArticleSheet, RowsCopyOutAndStreamBackIn) {
    ArticleSheet s;
    s.setText(0, 1, QStringLiteral("1"));
    s.setText(2, 1, QStringLiteral("Хлеб"));
    s.setChangeMark(2, 1, true);
    s.setText(0, 2, QStringLiteral("2"));

    const std::vector<ArticleRow> snapshot = s.rows(1, 3);
    ASSERT_EQ(snapshot.size(), 3u);
    s.setText(2, 1, QStringLiteral("changed"));
    EXPECT_EQ(snapshot[0].text(2), QStringLiteral("Хлеб")); // a copy, not a view
    EXPECT_TRUE(snapshot[0].changeMark(2));
    // The end is clamped to the grid: rows 9990 to 9999 make 10.
    EXPECT_TRUE(s.rows(9990, 20000).size() == 10u);

    ArticleSheet target;
    target.setRow(5, snapshot[0]);
    EXPECT_EQ(target.text(2, 5), QStringLiteral("Хлеб"));
    EXPECT_TRUE(target.changeMark(2, 5));
    target.setRow(10000, snapshot[0]); // past the grid: ignored
    EXPECT_EQ(target.rowCount(), 10000);
}
