/*
 * Pins the editing operations of the article grid: copying and pasting blocks, clearing, sorting,
 * filling class codes from a dictionary, filtering typed characters and moving on Enter. Apart
 * from the last two, which take plain values, the operations work on an ArticleSheet passed in.
 * Row 0 of a sheet holds the titles and articles start at row 1, which is why list index i goes to
 * row i + 1 throughout.
 */
#include "articles/ArticleGrid.h"

#include <gtest/gtest.h>

using namespace ArticleGrid;

namespace {
// Codes go to column 0 and names to column 2. The list of names may be shorter than that of codes;
// the remaining names stay empty.
ArticleSheet sheetWithCodes(const QStringList& codes, const QStringList& names = {}) {
    ArticleSheet s;
    for (int i = 0; i < codes.size(); ++i) {
        s.setText(0, i + 1, codes[i]);
        if (i < names.size()) {
            s.setText(2, i + 1, names[i]);
        }
    }
    return s;
}
} // namespace

TEST(ArticleGrid, CopyByfJoinsCellsWithTabAndEndsEveryRowWithCrLf) {
    ArticleSheet s;
    const QStringList t = {"a", "b", "c", "d", "e", "f"};
    // Fills two rows of three: i = 4 gives column 1, row 2, which is "e".
    for (int i = 0; i < 6; ++i) {
        s.setText(i % 3, 1 + i / 3, t[i]);
    }
    // The block is left, top, right, bottom, all inclusive: {0, 1, 2, 2} is columns 0 to 2 of rows
    // 1 and 2, and {1, 2, 1, 2} is the single cell "e".
    EXPECT_EQ(copyByfText(s, {0, 1, 2, 2}), QStringLiteral("a\tb\tc\r\nd\te\tf\r\n"));
    EXPECT_EQ(copyByfText(s, {1, 2, 1, 2}), QStringLiteral("e\r\n"));
}

// Text is held until a tab or CR stores it. Without a line end the last piece is lost, so "1\t2"
// writes only the 1. An LF moves to the next row and back to the first pasted column but stores
// nothing, so LF-only text loses the last cell of each row.
TEST(ArticleGrid, PasteStoresACellWhenItsTabOrCrArrives) {
    struct Case {
        const char* name;
        QString text;
        std::vector<std::tuple<int, int, QString>> expected; // column, row, text
        std::vector<std::pair<int, int>> untouched;
    };
    const std::vector<Case> cases = {
        {"crlf", "1\t2\r\n3\t4\r\n", {{0, 5, "1"}, {1, 5, "2"}, {0, 6, "3"}, {1, 6, "4"}}, {{2, 5}, {0, 7}}},
        {"no line end", "1\t2", {{0, 5, "1"}}, {{1, 5}}},
        {"lf only", "1\t2\n3\t4\n", {{0, 5, "1"}, {0, 6, "3"}}, {{1, 5}, {1, 6}}},
        {"empty pieces", "\t\tx\r\n", {{0, 5, ""}, {1, 5, ""}, {2, 5, "x"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleSheet s;
        // Old text in columns 0 to 2 of rows 5 to 7 makes a cell the paste skipped differ from one
        // it emptied.
        for (int col = 0; col < 3; ++col) {
            for (int row = 5; row < 8; ++row) {
                s.setText(col, row, QStringLiteral("old"));
            }
        }
        s.setChangeMark(0, 5, true);
        pasteClipboardText(s, c.text, 0, 5);
        for (const auto& [col, row, text] : c.expected) {
            EXPECT_EQ(s.text(col, row), text) << col << "," << row;
        }
        for (const auto& [col, row] : c.untouched) {
            EXPECT_EQ(s.text(col, row), QStringLiteral("old")) << col << "," << row;
        }
        EXPECT_TRUE(s.changeMark(0, 5)); // marks are not touched
    }
}

// The paste starts in the last column and last row of a three-row sheet, so only "a" fits. The
// returned block covers what was written, not what the clipboard held.
TEST(ArticleGrid, PastePastTheGridIsDroppedAndAddsNoRows) {
    ArticleSheet s;
    s.setRowCount(3);
    const Block written = pasteClipboardText(s, QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"), 14, 2);
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.text(14, 2), QStringLiteral("a"));
    EXPECT_TRUE(s.text(15, 2).isEmpty());
    EXPECT_EQ(written, (Block{14, 2, 14, 2}));
}

TEST(ArticleGrid, ClearEmptiesEveryRowButTheTitles) {
    ArticleSheet s = sheetWithCodes({"1", "2"}, {"x", "y"});
    s.setChangeMark(2, 2, true);
    // The last cell of a new sheet, to show that clearing runs to the very end.
    s.setText(14, 9999, QStringLiteral("1"));
    clearArticleGrid(s);
    EXPECT_EQ(s.text(0, 0), QStringLiteral("Код"));
    EXPECT_EQ(s.text(2, 0), QStringLiteral("Название"));
    EXPECT_TRUE(s.text(0, 1).isEmpty());
    EXPECT_TRUE(s.text(14, 9999).isEmpty());
    EXPECT_FALSE(s.changeMark(2, 2));
    EXPECT_EQ(s.rowCount(), 10000);
}

TEST(ArticleGrid, ShellSortOrdersByNumberNonNumbersCountZero) {
    ArticleSheet s = sheetWithCodes({"10", "", "abc", "2"}, {"ten", "empty", "abc", "two"});
    s.setChangeMark(3, 1, true);
    ShellSortC(s, 0, 1, 4);
    // The empty code and "abc" both count as 0, and their order between themselves is not fixed,
    // so the test only asks that both are among the first two.
    const QStringList firstTwo = {s.text(2, 1), s.text(2, 2)};
    EXPECT_TRUE(firstTwo.contains(QStringLiteral("empty")));
    EXPECT_TRUE(firstTwo.contains(QStringLiteral("abc")));
    EXPECT_EQ(s.text(2, 3), QStringLiteral("two"));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("ten"));
    EXPECT_TRUE(s.changeMark(3, 4)); // the mark moved with its row
    EXPECT_EQ(s.text(0, 0), QStringLiteral("Код"));

    struct Case {
        QStringList keys;
        int start, end;
        QStringList expected;
    };
    // Start and end rows are inclusive: with 9, 7, 1 and rows 2 to 3 the 9 stays and the other two
    // change places. In the third case nan counts as 0 and so lands between -2 and 1.25.
    const std::vector<Case> cases = {
        {{"5", "3"}, 1, 2, {"3", "5"}},                                     // a two-row range
        {{"9", "7", "1"}, 2, 3, {"9", "1", "7"}},                           // only the range moves
        {{"1.5", "1.25", "-2", "nan"}, 1, 4, {"-2", "nan", "1.25", "1.5"}}, // "." decimals; nan counts 0
        {{"3", "1", "2"}, 1, 1, {"3", "1", "2"}},                           // one row: nothing to do
    };
    for (const Case& c : cases) {
        ArticleSheet t = sheetWithCodes(c.keys);
        ShellSortC(t, 0, c.start, c.end);
        QStringList got;
        for (int r = 1; r <= c.keys.size(); ++r) {
            got << t.text(0, r);
        }
        EXPECT_EQ(got, c.expected) << c.keys.join(',').toStdString();
    }
}

// An abbreviation matches anywhere in the name, with case respected: "масл" is found in "Хлеб с
// маслом". The count is of articles, not matches, so two matching entries still give 1. An article
// without a match keeps its old code.
TEST(ArticleGrid, Button11FillsTheNamedArticlesAndKeepsTheOtherCodes) {
    struct Case {
        const char* name;
        QStringList codes;
        QStringList names;
        std::vector<DictionaryRow> dictionary;
        QStringList expected; // column 1 of rows 1 …; every row held "old" before
        int named;
    };
    const std::vector<Case> cases = {
        {"match", {"1", "2"}, {"Хлеб белый", "Молоко"}, {{"Хлеб", "1905"}}, {"1905", "old", "old"}, 1},
        {"case differs", {"1"}, {"хлеб"}, {{"Хлеб", "1905"}}, {"old", "old"}, 0},
        {"later row wins", {"1"}, {"Хлеб с маслом"}, {{"Хлеб", "1905"}, {"масл", "0405"}}, {"0405", "old"}, 1},
        {"empty abbreviation", {"1"}, {"Хлеб"}, {{"", "99"}}, {"old", "old"}, 0},
        {"one entry leaves ten codes read from the register",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"Хлеб", "Сок", "Сок", "Сок", "Сок", "Сок", "Сок", "Сок", "Сок", "Сок"},
         {{"Хлеб", "1905"}},
         {"1905", "old", "old", "old", "old", "old", "old", "old", "old", "old"},
         1},
        // Row 3 lies past the first empty code: not an article of the run.
        {"stops at the first empty code",
         {"1", "", "3"},
         {"Хлеб", "Хлеб", "Хлеб"},
         {{"Хлеб", "1905"}},
         {"1905", "old", "old"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleSheet s = sheetWithCodes(c.codes, c.names);
        // Runs over the expected rows, which may be one more than the codes, so the row after the
        // last article is checked as well.
        for (int r = 1; r <= c.expected.size(); ++r) {
            s.setText(1, r, QStringLiteral("old"));
        }
        EXPECT_EQ(namedArticles(s, c.dictionary), c.named);
        Button11Click(s, c.dictionary);
        for (int i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(s.text(1, i + 1), c.expected[i]) << "row " << i + 1;
        }
        EXPECT_EQ(s.text(1, 0), QStringLiteral("УкТ ВэД"));
    }
}

TEST(ArticleGrid, TypedCharactersFollowTheirColumn) {
    struct Case {
        int column;
        QChar c;
        QChar entered; // null: dropped
    };
    const QChar no;
    // Columns 3 and 7 turn a comma into a point, while whole-number columns keep the comma and
    // drop the point. Control characters such as backspace, Tab, Enter and Escape pass. U+0131 has
    // the low byte 0x31, the digit 1, so cutting characters to eight bits would let it in.
    const std::vector<Case> cases = {
        {3, u'5', u'5'},
        {3, u'-', u'-'},
        {3, u'\b', u'\b'},
        {3, u'\t', u'\t'},
        {3, u'\r', u'\r'},
        {3, QChar(0x1B), QChar(0x1B)},
        {0, u'К', no},
        {0, u'a', no},
        {1, u'x', no},
        {14, u' ', no},
        {0, QChar(0x0131), no}, // above 255: never "1"
        // The decimal columns take either separator as the point the register and the files use.
        {3, u',', u'.'},
        {3, u'.', u'.'},
        {7, u',', u'.'},
        {7, u'.', u'.'},
        {7, u'Б', no},
        // Whole-number columns keep the typed set.
        {0, u',', u','},
        {0, u'.', no},
        {4, u'.', no},
        {9, u',', u','},
        {2, u';', no},
        {2, u':', no},
        {2, u'[', no},
        {2, u'\\', no},
        {2, u']', no},
        {2, u'{', no},
        {2, u'}', no},
        {2, u'Ж', u'Ж'},
        {2, u'.', u'.'},
        {2, u',', u','},
        {2, u' ', u' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enteredChar(c.column, c.c), c.entered) << "column " << c.column << " char " << int(c.c.unicode());
    }
}

// Rows and columns count from 0, so with 15 and 10000 the last cell is {14, 9999}. From there
// Enter goes to column 1 of row 1, not column 0.
TEST(ArticleGrid, EnterMovesRightThenToTheNextRowThenBackToRowOne) {
    struct Case {
        Cell from, to;
    };
    const std::vector<Case> cases = {
        {{3, 5}, {4, 5}},
        {{14, 5}, {0, 6}},
        {{14, 9999}, {1, 1}},
        {{12, 9999}, {13, 9999}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellAfterEnter(c.from, 15, 10000), c.to) << c.from.column << "," << c.from.row;
    }
}
