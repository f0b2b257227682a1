/*
 * Checks the way from a grid to a spreadsheet file and back, and the naming rules around it.
 * SaveGridXls writes a sheet, readWorkbook turns a file into a table of texts, and LoadGridXls or
 * openArticleWorkbook puts a workbook's rows into a grid. The first load keeps rows and texts
 * where they stand, while the second orders articles by code and splits names at "#". Failures
 * come back as a Result with ok false and a Russian reason, and the grid or the older file must
 * then be as it was.
 */
#include "articles/ArticleWorkbook.h"
#include "articles/ArticleFileNames.h"
#include "articles/XlsxReader.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

QString fixture(const QString& name) {
    return TestSupport::sourceDir() + QStringLiteral("/tests/data/workbooks/") + name;
}

// Rows first … last of a sheet, columns 0 … columns − 1, as lists of texts.
std::vector<QStringList> texts(const ArticleSheet& sheet, int first, int last, int columns) {
    std::vector<QStringList> out;
    for (int r = first; r <= last; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            row << sheet.text(c, r);
        }
        out.push_back(row);
    }
    return out;
}

// A row of `columns` cells, the given ones first.
QStringList row(QStringList cells, int columns) {
    // Only pads, never cuts: a list already longer than `columns` comes back whole.
    while (cells.size() < columns) {
        cells << QString();
    }
    return cells;
}

} // namespace

TEST(ArticleWorkbook, GridSavedAndReadBack) {
    QTemporaryDir dir;
    ArticleSheet saved;
    // Twice the 15 article columns, so the round trip also covers cells that have no article
    // meaning.
    saved.setColumnCount(30);
    saved.setText(20, 0, QStringLiteral("Колонка 21"));
    for (int r = 1; r <= 40; ++r) {
        for (int c = 0; c < 30; ++c) {
            // Gaps fall on a diagonal, for example row 1 column 6 and row 2 column 5, so a reader
            // that closes up missing cells would shift texts and fail the comparison.
            if ((r + c) % 7 != 0) { // some cells stay empty
                saved.setText(c, r, QStringLiteral("т%1-%2").arg(r).arg(c));
            }
        }
    }
    saved.setText(0, 1, QStringLiteral("0017"));                     // a code with leading zeros stays text
    saved.setText(1, 2, QStringLiteral("0401201100"));               // as does a classification code
    saved.setText(2, 3, QStringLiteral("Сок #1 \"Сад\"; <b>&amp;")); // "#" in a name is no split
    saved.setText(3, 4, QStringLiteral("12.50"));
    // The far corner is filled explicitly, which fixes the expected extent at 41 rows and 30
    // columns.
    saved.setText(29, 40, QStringLiteral("последняя"));
    // The loop had filled this cell, since (5 + 5) % 7 is 3; clearing it must leave the same
    // result as never writing it.
    saved.setText(5, 5, QString());

    const QString file = dir.filePath(QStringLiteral("коды.xlsx"));
    const ArticleWorkbook::Result written = ArticleWorkbook::SaveGridXls(saved, QStringLiteral("КВ40001234"), file);
    ASSERT_TRUE(written.ok) << written.error.toStdString();

    QString error;
    const auto table = ArticleWorkbook::readWorkbook(file, &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->sheetName, QStringLiteral("КВ40001234"));
    // The table takes the row first and the column second, the reverse of ArticleSheet::text, so
    // this is the title at column 20.
    EXPECT_EQ(table->text(0, 20), QStringLiteral("Колонка 21")) << "the title row is written";
    // The title row plus articles 1 to 40; the thousands of empty rows below them do not count.
    EXPECT_EQ(table->rowCount, 41);
    EXPECT_EQ(table->columnCount, 30);

    ArticleSheet loaded;
    loaded.setChangeMark(4, 2, true);
    loaded.setChangeMark(3, 30, true); // far from the top: the grid is never cut short while the rows are written
    const ArticleWorkbook::Result read = ArticleWorkbook::LoadGridXls(loaded, file);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // The grid keeps two rows more than the workbook has: 41 + 2 = 43.
    EXPECT_EQ(loaded.rowCount(), 43);
    EXPECT_EQ(loaded.columnCount(), 30);
    EXPECT_EQ(texts(loaded, 1, 40, 30), texts(saved, 1, 40, 30));
    EXPECT_EQ(loaded.text(0, 0), QStringLiteral("Код")) << "the grid's titles stay";
    // The workbook's own title for column 20 was read into the table above, yet it must not reach
    // the grid, whose row 0 is left alone.
    EXPECT_EQ(loaded.text(20, 0), QString());
    EXPECT_TRUE(loaded.changeMark(4, 2)) << "cells written one at a time keep their marks";
    EXPECT_TRUE(loaded.changeMark(3, 30));
}

TEST(ArticleWorkbook, WorkbooksOfOtherWritersRead) {
    struct Case {
        QString file;
        int columns;
        std::vector<QStringList> rows; // grid rows 1 … after "Открыть коды" / "XLS" (sorted by code)
    };
    // Codes are ordered as numbers: 5, 7, 10, where text order would put 10 first. A row without a
    // code comes ahead of the coded ones, and the empty row closing each list shows that the old
    // text below the last article is gone.
    const std::vector<Case> cases = {
        {"other_writer.xlsx",
         10,
         {row({}, 10), row({"3", "", "a\rb", "", "Сир твердий"}, 10),
          row({"5", "", "Сік \"Сад\"", "12.5", "4820000000000", "Хліб", "10", "0.3", "0.00001"}, 10),
          row({"7", "2202100000 ", "Вода мінеральна", "15", "1"}, 10), row({}, 10)}},
        {"legacy.xls",
         6,
         {row({"5", "", "Хліб", "12.5", "1"}, 6), row({"7", "2202100000 ", "Вода", "15"}, 6),
          row({"10", "0401201100", "Молоко \"Ферма\"", "4820000000000", "2"}, 6), row({}, 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ArticleSheet sheet;
        for (int r = 1; r <= 5; ++r) { // a previous grid's articles leave nothing behind, hidden columns included
            for (int col = 0; col < 15; ++col) {
                sheet.setText(col, r, QStringLiteral("старое"));
            }
        }
        const ArticleWorkbook::Result r = ArticleWorkbook::openArticleWorkbook(sheet, fixture(c.file));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(sheet.columnCount(), c.columns) << "one column more for the \"#\" split";
        // Here the row count is a constant, whatever the workbook's length, unlike the count
        // LoadGridXls leaves.
        EXPECT_EQ(sheet.rowCount(), ArticleWorkbook::kRowsAfterOpen);
        std::vector<QStringList> expected;
        for (const QStringList& cells : c.rows) {
            // The lists hold 10 or 6 cells, the width shown; padding them to 15 makes the hidden
            // article columns compare as empty too.
            expected.push_back(row(cells, 15));
        }
        EXPECT_EQ(texts(sheet, 1, int(c.rows.size()), 15), expected);
        EXPECT_EQ(sheet.text(1, 0), QStringLiteral("УкТ ВэД"));
    }
}

TEST(ArticleWorkbook, TheFirstVisibleSheetIsReadAndNamed) {
    ArticleSheet sheet;
    // The result carries the name of the sheet that was read, so the caller can tell which one
    // supplied the rows.
    const ArticleWorkbook::Result r = ArticleWorkbook::LoadGridXls(sheet, fixture("hidden_first_sheet.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheet, QStringLiteral("Товари"));
    EXPECT_EQ(texts(sheet, 1, 2, 8), (std::vector<QStringList>{row({"2", "", "", "12.5", "", "", "", "1"}, 8),
                                                               row({"3", "", "", "7", "", "", "", "1"}, 8)}));
}

TEST(ArticleWorkbook, BadFilesFailWithTheirReasonAndLeaveTheGrid) {
    QTemporaryDir dir;
    QFile empty(dir.filePath("empty.xlsx"));
    // Opening for writing and closing at once leaves a file of zero bytes, which exists but has no
    // content to recognise.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString fifo = dir.filePath("pipe.xlsx");
    // A plain open of a pipe for reading blocks until some writer appears, so without a check of
    // the file type this case would hang rather than fail.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.xlsx");
    // Reading /dev/zero never reaches an end. The link has an ordinary .xlsx name, so the check
    // has to look at what the link points to.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    struct Case {
        QString file;
        QString reason;
    };
    // Each reason is a fragment that the full message must contain. The two bomb files need
    // separate limits: one on the unpacked size as such, the other on unpacking more than the
    // archive itself declares. Prices may have two decimals and quantities three, so 12.505 and
    // 1.2345 are each one digit too long.
    const std::vector<Case> cases = {
        {fixture("one_row.xlsx"), "нет строк с артикулами"},
        {fixture("million_rows.xlsx"), "больше 199998 строк"},
        {fixture("malformed.xlsx"), "повреждена: xl/worksheets/sheet1.xml, строка"},
        {fixture("bad_string_index.xlsx"), "ссылка на строку текста 99 вне таблицы строк (в ней 2)"},
        {fixture("bomb.xlsx"), "распаковывается больше чем в 128 МБ"},
        {fixture("bomb_small_size.xlsx"), "распаковывается больше, чем указано в архиве"},
        {fixture("entities.xlsx"), "повреждена: xl/worksheets/sheet1.xml, строка 3: Entity expands"},
        {fixture("huge.xls"), "больше 4000000 ячеек"},
        {fixture("text.xls"), "не является книгой Excel"},
        {fixture("broken.xls"), "повреждена"},
        {fixture("make_workbooks.py"), "не является книгой Excel"},
        {empty.fileName(), "не является книгой Excel"},
        {dir.filePath("missing.xlsx"), "не найден"},
        {fifo, "не обычный файл"}, // refused, not waited on
        {zero, "это устройство, а не обычный файл"},
        {fixture("negative_price.xlsx"), "Строка 3 листа «Лист1»: цена -5 отрицательная."},
        {fixture("price_decimals.xlsx"), "Строка 3 листа «Лист1»: у цены 12.505 больше двух знаков после точки."},
        {fixture("quantity_decimals.xlsx"), "Строка 2 листа «Лист1»: у количества 1.2345 больше трёх знаков"},
        {fixture("date_price.xlsx"), "Строка 3 листа «Лист1»: цена 15-03-23 12:00:00 — дата, а не число."},
        {fixture("duplicate_cell.xlsx"), "повреждена: ячейка D2 указана дважды"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ArticleSheet sheet;
        // Without some article text in the grid, a failed open that had cleared it would go
        // unnoticed.
        sheet.setText(0, 1, QStringLiteral("1"));
        const ArticleSheet before = sheet;
        const ArticleWorkbook::Result r = ArticleWorkbook::openArticleWorkbook(sheet, c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
        EXPECT_EQ(texts(sheet, 0, 2, 15), texts(before, 0, 2, 15));
        EXPECT_EQ(sheet.rowCount(), before.rowCount());
    }
}

TEST(ArticleWorkbook, SaveFailuresNameTheirCauseAndKeepTheOldFile) {
    QTemporaryDir dir;
    ArticleSheet sheet;
    sheet.setText(0, 1, QStringLiteral("1"));
    // Missing folders are not created on the way; the save has to report the failure.
    ArticleWorkbook::Result r = ArticleWorkbook::SaveGridXls(sheet, "x", dir.filePath("no/such/folder/a.xlsx"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());

    const QString file = dir.filePath("a.xlsx");
    ASSERT_TRUE(ArticleWorkbook::SaveGridXls(sheet, "x", file).ok);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // One character over the limit, at column 2 and row 2 counted from zero, which the error names
    // as C3 because spreadsheet rows count from 1.
    sheet.setText(2, 2, QString(ArticleWorkbook::kMaxCellText + 1, u'я'));
    r = ArticleWorkbook::SaveGridXls(sheet, "x", file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("C3")) << r.error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed save was aimed at the same path, so equal bytes prove that the good workbook was
    // neither truncated nor partly overwritten.
    EXPECT_EQ(f.readAll(), before);
}

TEST(ArticleWorkbook, ExcelCellNames) {
    struct Case {
        int row;
        int column;
        const char* name;
    };
    // Column letters count without a zero digit, so the risky places are the carries: 26 is Z and
    // 27 is AA, 702 is ZZ (26 * 26 + 26) and 703 is AAA. The last case is the final cell of an
    // xlsx sheet: XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    const Case cases[] = {
        {1, 1, "A1"},   {10000, 15, "O10000"}, {1, 26, "Z1"},   {1, 27, "AA1"},   {2, 28, "AB2"},
        {1, 52, "AZ1"}, {1, 53, "BA1"},        {3, 702, "ZZ3"}, {1, 703, "AAA1"}, {1048576, 16384, "XFD1048576"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArticleWorkbook::ExcelCellName(c.row, c.column), QString::fromLatin1(c.name));
        // The reverse direction ignores the row digits and counts columns from zero, hence the
        // minus one.
        EXPECT_EQ(XlsxReader::columnOfReference(QString::fromLatin1(c.name)), c.column - 1) << c.name;
    }
}

TEST(ArticleWorkbook, SheetNamesASpreadsheetAccepts) {
    struct Case {
        QString caption;
        QString name;
    };
    // Forbidden characters become underscores, apostrophes at the ends are dropped, and an empty
    // remainder gets the default name. The limit is 31 UTF-16 units: thirty x's and an emoji make
    // 32, and cutting at 31 would leave half a surrogate pair, so the whole emoji goes and 30
    // remain. "history" is a name Excel reserves.
    const std::vector<Case> cases = {
        {"КВ40001234", "КВ40001234"},
        {"Korvalt", "Korvalt"},
        {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
        {"'Нет подключения'", "Нет подключения"},
        {QString(40, u'Ж'), QString(31, u'Ж')},
        {QString(30, u'x') + QStringLiteral("😀"), QString(30, u'x')},
        {"", "PPO PLU"},
        {"''", "PPO PLU"},
        {"history", "history_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArticleWorkbook::sheetName(c.caption), c.name) << c.caption.toStdString();
    }

    // A caption the spreadsheet would refuse still gives a workbook, under the accepted name.
    QTemporaryDir dir;
    ArticleSheet sheet;
    sheet.setText(0, 1, QStringLiteral("1"));
    const QString file = dir.filePath("a.xlsx");
    ASSERT_TRUE(ArticleWorkbook::SaveGridXls(sheet, QStringLiteral("РРО [каса 1/2]: головна, довга назва"), file).ok);
    QString error;
    const auto table = ArticleWorkbook::readWorkbook(file, &error);
    ASSERT_TRUE(table) << error.toStdString();
    // Replacement keeps the length and the cut follows at 31 units, which here falls just after a
    // space; that trailing space stays in the name.
    EXPECT_EQ(table->sheetName, QStringLiteral("РРО _каса 1_2__ головна, довга "));
}

TEST(ArticleWorkbook, NumbersAsPlainDecimals) {
    // Values are rounded to 15 significant digits, which hides binary noise: 0.1 + 0.2 gives 0.3,
    // and 123456789.123456789 keeps 9 + 6 digits. Exponents must never appear, since a barcode
    // such as 4.82e12 has to arrive with all its digits.
    const std::vector<std::pair<double, QString>> cases = {
        {5, "5"},
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {4.82e12, "4820000000000"},
        {0.1 + 0.2, "0.3"},
        {1e-5, "0.00001"},
        {1e20, "100000000000000000000"},
        {123456789.123456789, "123456789.123457"},
        {0, "0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(WorkbookTable::numberText(value), text) << value;
    }
}

TEST(ArticleFileNames, NamesOfSavedFiles) {
    EXPECT_EQ(ArticleFileNames::defaultSaveName("КВ40001234", QDate(2025, 12, 14), ".xlsx"),
              QStringLiteral("КВ40001234_14-12-25.xlsx"));
    // Without an extension argument none is added, and the slash is replaced so that the caption
    // cannot turn into a folder.
    EXPECT_EQ(ArticleFileNames::defaultSaveName("a/b", QDate(2025, 12, 14)), QStringLiteral("a_b_14-12-25"));
    // As a folder name ".." would lead out of /d, so the default name takes its place.
    EXPECT_EQ(ArticleFileNames::registerFileFolder("/d", ".."), QStringLiteral("/d/PPO PLU"));
    EXPECT_EQ(ArticleFileNames::registerFileFolder("/d", "К/1"), QStringLiteral("/d/К_1"));

    // An .xlsx ending is recognised in either case and left as typed, .xls is replaced, and a
    // foreign ending such as .csv is kept with .xlsx added after it.
    const std::vector<std::pair<QString, QString>> chosen = {
        {"/d/x", "/d/x.xlsx"},     {"/d/x.xlsx", "/d/x.xlsx"},    {"/d/x.XLSX", "/d/x.XLSX"},
        {"/d/x.xls", "/d/x.xlsx"}, {"/d/x.csv", "/d/x.csv.xlsx"},
    };
    for (const auto& [name, file] : chosen) {
        EXPECT_EQ(ArticleFileNames::xlsxFileName(name), file);
    }
}

// A workbook that holds the classification code as a number has lost its leading zero; every valid code has an
// even number of digits, so the zero comes back.
TEST(ArticleWorkbook, ClassCodesKeepTheirLeadingZero) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"401", "0401"},
        {"0401", "0401"},
        {"401201100", "0401201100"},
        {"0401201100", "0401201100"},
        {"2202100000", "2202100000"},
        {"", ""},
        {"12.5", "12.5"}, // not a code of digits: as it stands
    };
    // The table is built by hand, so apply is exercised without a file; set takes row, column,
    // text, and row 0 holds the titles.
    WorkbookTable table;
    QString error;
    ASSERT_TRUE(table.set(0, 0, "Код", &error));
    ASSERT_TRUE(table.set(0, 1, "УкТ ВэД", &error));
    for (size_t i = 0; i < cases.size(); ++i) {
        // Codes 1 to 7 rise with the rows, so case i is found at grid row i + 1 even if the rows
        // are ordered by code.
        ASSERT_TRUE(table.set(int(i) + 1, 0, QString::number(i + 1), &error));
        ASSERT_TRUE(table.set(int(i) + 1, 1, cases[i].first, &error));
        ASSERT_TRUE(table.set(int(i) + 1, 2, "Сир", &error));
    }
    ArticleSheet sheet;
    ArticleWorkbook::apply(sheet, table);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(sheet.text(ArticleSheet::ClassCode, int(i) + 1), cases[i].second) << cases[i].first.toStdString();
    }
}
