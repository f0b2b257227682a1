// Prices and quantities of article files judged before they reach the grid.
#include "articles/ArticleFileCheck.h"

#include <gtest/gtest.h>

namespace {

// An empty problem means the cell passes. A price may have two decimals and a quantity three, not
// counting trailing zeros, so 12.500 is fine. Minus zero is not negative, and other columns such
// as Name are not judged.
TEST(ArticleFileCheck, PricesAndQuantities) {
    const struct {
        int column;
        QString text;
        QString problem;
    } cases[] = {
        {ArticleSheet::Price, "12.50", ""},
        {ArticleSheet::Price, " 12.500 ", ""},
        {ArticleSheet::Price, "-0.00", ""},
        {ArticleSheet::Price, "", ""},
        {ArticleSheet::Price, "abc", ""}, // no number: refused when written
        {ArticleSheet::Price, "-5", "цена -5 отрицательная"},
        {ArticleSheet::Price, "12.505", "у цены 12.505 больше двух знаков после точки"},
        {ArticleSheet::Price, ".001", "у цены .001 больше двух знаков после точки"},
        {ArticleSheet::Quantity, "1.250", ""},
        {ArticleSheet::Quantity, "1.2501", "у количества 1.2501 больше трёх знаков после точки"},
        {ArticleSheet::Name, "-5.12345", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArticleFileCheck::cellProblem(c.column, c.text), c.problem) << c.text.toStdString();
    }
}

// Table index 3 is sheet row 4. In row 3 the split moves the price to the third cell, so the -1 in
// the fourth is not taken for a negative price and the date below is the first problem.
TEST(ArticleFileCheck, WorkbookRowsNameTheirSheetRowAndFollowTheSplit) {
    WorkbookTable table;
    table.sheetName = "Товари";
    table.rows = {{"Код", "УКТЗЕД", "Назва", "Ціна"},
                  {"1", "", "Хліб", "10"},
                  // "#" in column B: the price is in column C of the sheet
                  {"2", "0401201100 # Молоко", "12.5", "-1"},
                  {"3", "", "Сир", "2023-03-15 12:00:00"}};
    EXPECT_EQ(ArticleFileCheck::problem(table),
              "Строка 4 листа «Товари»: цена 2023-03-15 12:00:00 — дата, а не число.");
    // Now the moved price itself is wrong. Row 3 is reported instead of the date in row 4: the
    // topmost problem wins.
    table.rows[2][2] = "12.555";
    EXPECT_EQ(ArticleFileCheck::problem(table),
              "Строка 3 листа «Товари»: у цены 12.555 больше двух знаков после точки.");
}

} // namespace
