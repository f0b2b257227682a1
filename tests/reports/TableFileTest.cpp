/*
 * Writes one small table as CSV and as a workbook, then reads each file back to check content and
 * layout. The same sample source feeds both formats, and the path's extension picks between them.
 * write() returns an empty string on success and a message on failure, so the tests compare
 * against QString().
 */
#include "reports/TableFile.h"
#include "articles/XlsxReader.h"
#include "common/Win1251.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, so the following comparison fails instead of
// the helper.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows hold the awkward cells: a separator and quotes inside a name, a code with a leading
// zero, a dash in a numeric column and an empty name.
TableFile::Source sample() {
    TableFile::Source s;
    s.titles = {"Код", "Наименование", "сумма"};
    s.numeric = {true, false, true};
    const QList<QStringList> rows = {{"1", "Хліб; \"Дарницький\"", "4.75"}, {"0401", "Сир", "-"}, {"20", "", "30.00"}};
    s.rowCount = int(rows.size());
    // The lambda captures rows by value, because the source is used after this function has
    // returned.
    s.row = [rows](int i) { return rows[i]; };
    s.footer = {{"Строк", "3"}, {"Количество", "разные ед."}};
    return s;
}

TEST(TableFileTest, CsvIsSemicolonSeparatedWindows1251WithTheFooterAfterAnEmptyLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    ASSERT_EQ(TableFile::write(path, sample()), QString());
    // A cell holding a semicolon or a quote is put in quotes and its inner quotes are doubled. The
    // CSV keeps "30.00" as written.
    EXPECT_EQ(Win1251::decode(readAll(path)), "Код;Наименование;сумма\r\n"
                                              "1;\"Хліб; \"\"Дарницький\"\"\";4.75\r\n"
                                              "0401;Сир;-\r\n"
                                              "20;;30.00\r\n"
                                              "\r\n"
                                              "Строк;3\r\n"
                                              "Количество;разные ед.\r\n");
}

TEST(TableFileTest, WorkbookKeepsNumbersAsNumbersAndTextAsItStands) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xlsx");
    ASSERT_EQ(TableFile::formatOf(path), TableFile::Format::Xlsx);
    ASSERT_EQ(TableFile::write(path, sample()), QString());
    // No file with the ".part" suffix may remain beside the finished workbook.
    EXPECT_FALSE(QFile::exists(path + ".part"));
    QString error;
    const auto table = XlsxReader::read(readAll(path), &error);
    ASSERT_TRUE(table) << error.toStdString();
    // "30.00" is stored as a number and so reads back as "30", while "-" in the same column stays
    // text. The empty list is the blank row before the footer.
    const std::vector<QStringList> want = {
        {"Код", "Наименование", "сумма"},
        {"1", "Хліб; \"Дарницький\"", "4.75"},
        {"0401", "Сир", "-"}, // a leading zero keeps a number column's cell text
        {"20", "", "30"},
        {},
        {"Строк", "3"},
        {"Количество", "разные ед."},
    };
    ASSERT_EQ(table->rowCount, int(want.size()));
    for (size_t r = 0; r < want.size(); ++r) {
        for (int c = 0; c < 3; ++c) {
            // value(c) gives an empty string past the end of a short row, so missing cells must
            // read as empty.
            EXPECT_EQ(table->text(int(r), c), want[r].value(c)) << r << "," << c;
        }
    }
}

TEST(TableFileTest, AFileThatCannotBeWrittenSaysWhy) {
    QTemporaryDir dir;
    // The parent folders do not exist, so both formats have to report the failure through the
    // returned text.
    for (const char* name : {"no/such/folder/t.csv", "no/such/folder/t.xlsx"}) {
        const QString failure = TableFile::write(dir.filePath(name), sample());
        EXPECT_TRUE(failure.startsWith("Ошибка записи файла ")) << failure.toStdString();
    }
}

} // namespace
