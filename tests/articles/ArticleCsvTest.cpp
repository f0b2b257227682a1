/*
 * Pins how an article grid goes to a semicolon-separated file and back. Some tests call the pure
 * steps directly (file name, cell quoting, decoding, parsing), others save or load whole files in
 * a temporary folder owned by the fixture. The load tests expect bytes to be decoded, split into
 * lines and checked for bad numbers, with the sheet left as it was when a file is refused. Error
 * texts are compared with literal Russian messages, so rewording a message means changing the
 * expectation here too.
 */
#include "articles/ArticleCsv.h"
#include "common/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture object for each test, so files of one test are not seen by
// another even where the names repeat.
class ArticleCsvFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Returns the full path, so a call can stand directly as the argument of a load. The local
    // QFile closes on return, which flushes the bytes before the caller opens the file. WriteOnly
    // truncates, so a loop may reuse one name for its cases.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Opened without QIODevice::Text, so CR LF pairs arrive as they lie on disk and line ends can
    // be checked byte by byte.
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Removes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ArticleCsvFile, OneArticleGridSavesTenThousandCrLfLinesInWindows1251) {
    ArticleSheet s;
    // One value for each of the 15 columns; the empty second one must come out as two separators
    // in a row.
    const QStringList article = {"1", "", "Хлеб", "12.50", "1", "1", "1", "0.000", "1", "0", "0", "0", "0", "0", "1"};
    for (int c = 0; c < 15; ++c) {
        s.setText(c, 1, article[c]);
    }
    // The name has no extension here: the result has to report the name really written, codes.csv.
    const ArticleCsv::Result r = ArticleCsv::saveGridCsv(s, path("codes"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.fileName, path("codes.csv"));

    const QByteArray bytes = read("codes.csv");
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Splitting at LF leaves the CR at the end of each piece and one empty piece after the last
    // break. That piece is taken off first, so 10000 real lines remain.
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.takeLast(), QByteArray());
    // Must stop the test on failure: the lines below index the list and start counting at its
    // third element.
    ASSERT_EQ(lines.size(), 10000);
    for (const QByteArray& l : lines) {
        ASSERT_TRUE(l.endsWith('\r'));
    }
    EXPECT_EQ(lines[0], Win1251::encode(ArticleSheet::titles().join(u';')) + '\r');
    EXPECT_EQ(lines[1], Win1251::encode(article.join(u';')) + '\r');
    // An empty row is 14 separators between 15 empty cells. 10000 lines less the titles and the
    // one article leave 9998.
    EXPECT_EQ(std::count(lines.begin() + 2, lines.end(), QByteArray(14, ';') + '\r'), 9998);
}

TEST_F(ArticleCsvFile, QuotesAndSemicolonsRoundTrip) {
    ArticleSheet s;
    // Inner quotes, the separator, a lone quote and both mixed; the padded name shows that spaces
    // at the ends are not trimmed.
    const QStringList names = {"Сок \"Сад\"", "a;b", "\"", ";", "  spaced  ", "\"\";;\""};
    for (int i = 0; i < names.size(); ++i) {
        s.setText(2, i + 1, names[i]);
    }
    ASSERT_TRUE(ArticleCsv::saveGridCsv(s, path("q.csv")).ok);
    // The cell is wrapped in quotes and each inner quote is doubled: Сок "Сад" becomes "Сок
    // ""Сад""" between its two separators.
    EXPECT_TRUE(read("q.csv").contains(Win1251::encode(QStringLiteral(";\"Сок \"\"Сад\"\"\";"))));

    ArticleSheet back;
    // The mark sits on a cell that the load overwrites, and the check after the load expects it to
    // be cleared.
    back.setChangeMark(2, 1, true);
    ASSERT_TRUE(ArticleCsv::loadGridCsv(back, path("q.csv")).ok);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(back.text(2, i + 1), names[i]);
    }
    EXPECT_FALSE(back.changeMark(2, 1));
    EXPECT_EQ(back.rowCount(), 10000);
    EXPECT_EQ(back.columnCount(), 15);
}

// The extension is recognised in either case. Another extension counts as part of the name, so
// x.txt becomes x.txt.csv.
TEST(ArticleCsv, CsvIsAppendedOnlyWhenMissing) {
    EXPECT_EQ(ArticleCsv::csvFileName("x"), QStringLiteral("x.csv"));
    EXPECT_EQ(ArticleCsv::csvFileName("x.csv"), QStringLiteral("x.csv"));
    EXPECT_EQ(ArticleCsv::csvFileName("X.CSV"), QStringLiteral("X.CSV"));
    EXPECT_EQ(ArticleCsv::csvFileName("x.txt"), QStringLiteral("x.txt.csv"));
}

TEST(ArticleCsv, CellsWithLineBreaksStayOnOneLine) {
    // CR and LF turn into one space each, hence two spaces for one CR LF.
    EXPECT_EQ(ArticleCsv::quoteCell("a\r\nb"), QStringLiteral("a  b"));
    EXPECT_EQ(ArticleCsv::quoteCell("a b"), QStringLiteral("a b"));
    EXPECT_EQ(ArticleCsv::quoteCell(""), QString());
}

// The lines of a file as the reader splits them: fields, quoting, and quoted line breaks that belong to a field.
TEST(ArticleCsv, LinesAndFields) {
    struct Case {
        QByteArray bytes;
        std::vector<QStringList> lines;
    };
    // No bytes give no lines, but a lone line break gives one line without fields, and a lone
    // separator gives two empty fields. Text after a closing quote joins the field: "ab"cd reads
    // as abcd.
    const std::vector<Case> cases = {
        {"", {}},
        {"\r\n", {{}}},
        {"a", {{"a"}}},
        {"a;\r\n", {{"a", ""}}},
        {";", {{"", ""}}},
        {"\"a;b\";c", {{"a;b", "c"}}},
        {"\"say \"\"hi\"\"\";x", {{"say \"hi\"", "x"}}},
        {"\"ab\"cd;e", {{"abcd", "e"}}},
        {"a\"b;c", {{"a\"b", "c"}}}, // a quote inside bare text is just a character
        // A quoted field runs over line breaks; the next line of the grid starts after it.
        {"1;\"two\r\nlines\";x\r\n2;y\r\n", {{"1", "two\r\nlines", "x"}, {"2", "y"}}},
        {"1;\"A\tB\tC\";2\n", {{"1", "A\tB\tC", "2"}}},
        {"1;;\"\"\n\n3", {{"1", "", ""}, {}, {"3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        QString error;
        const auto table = ArticleCsv::parse(c.bytes, &error);
        // Has to be an ASSERT, since the next check dereferences the optional result.
        ASSERT_TRUE(table) << error.toStdString();
        EXPECT_EQ(table->lines, c.lines);
    }
}

// Messages name the file's own line, also after quoted line breaks.
TEST(ArticleCsv, UnterminatedQuoteIsRefusedWithItsLine) {
    struct Case {
        QByteArray bytes;
        QString error;
    };
    const std::vector<Case> cases = {
        // The probe's file: the rest of the line became the name and the price went out as 0.00.
        {"Код;УкТ ВэД;Название;Цена\r\n5;;\"Хлеб;12.50\r\n", "В строке 2 не закрыта кавычка."},
        {"1;\"a\r\nb\";x\r\n2;\"c\r\n3;d\r\n", "В строке 3 не закрыта кавычка."},
        {"\"", "В строке 1 не закрыта кавычка."},
        {"1;\"a\nb\nc\";x\n" + QByteArray(ArticleCsv::kMaxFields + 1, ';') + "\n",
         QStringLiteral("В строке 4 больше %1 полей.").arg(ArticleCsv::kMaxFields)},
    };
    for (const Case& c : cases) {
        // Cut to 60 bytes because one case holds more than kMaxFields separators.
        SCOPED_TRACE(c.bytes.left(60).toStdString());
        QString error;
        EXPECT_FALSE(ArticleCsv::parse(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
}

// The row count becomes the number of lines in the file, titles included, while columns only grow.
// A cell is replaced only where its line has a field for it, so short and empty lines leave old
// text and marks in place.
TEST_F(ArticleCsvFile, LoadReplacesRowsAndGrowsColumns) {
    ArticleSheet s;
    s.setText(5, 1, QStringLiteral("kept"));
    s.setText(0, 2, QStringLiteral("kept"));
    s.setChangeMark(0, 2, true);
    QByteArray wide;
    // Builds 0;1;…;19, which is 20 fields against the 15 columns of a new sheet.
    for (int k = 0; k < 20; ++k) {
        wide += (k ? ";" : "") + QByteArray::number(k);
    }
    // Four lines: titles, one article, an empty line and the wide one, which therefore lands in
    // row 3.
    write("a.csv", Win1251::encode(QStringLiteral("Код;Имя\r\n1;Хлеб\r\n\r\n")) + wide + "\r\n");
    const ArticleCsv::Result r = ArticleCsv::loadGridCsv(s, path("a.csv"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(s.rowCount(), 4);
    EXPECT_EQ(s.columnCount(), 20);
    EXPECT_EQ(s.text(1, 0), QStringLiteral("Имя"));      // the first line is the title row
    EXPECT_EQ(s.text(2, 0), QStringLiteral("Название")); // past its fields: kept
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Хлеб"));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("kept"));
    EXPECT_EQ(s.text(0, 2), QStringLiteral("kept")); // an empty line leaves its row unchanged
    EXPECT_TRUE(s.changeMark(0, 2));
    EXPECT_EQ(s.text(19, 3), QStringLiteral("19"));

    write("narrow.csv", "1\r\n");
    ASSERT_TRUE(ArticleCsv::loadGridCsv(s, path("narrow.csv")).ok);
    EXPECT_EQ(s.columnCount(), 20); // never shrinks
    EXPECT_EQ(s.rowCount(), 1);
}

TEST_F(ArticleCsvFile, EncodingsAndLineEndsAreRecognised) {
    const QString text = QStringLiteral("Код;Название\n1;Хлеб ґ\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray utf16le("\xFF\xFE", 2);
    // Low byte first, as the mark FF FE announces: U+041A goes out as 1A 04.
    for (QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
    }
    // The fifth form loses its last CR LF through chopped(2). It must still give two rows, just as
    // the final break of the others must not add a third.
    const std::vector<Case> cases = {
        {"utf-8 bom", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf-16le bom", utf16le},
        {"cp1251 lf", Win1251::encode(text)},
        {"cp1251 cr", Win1251::encode(QString(text).replace(u'\n', u'\r'))},
        {"cp1251 crlf no final break", Win1251::encode(QString(text).replace("\n", "\r\n").chopped(2))},
        // What most spreadsheets and editors write: UTF-8 without a byte-order mark.
        {"utf-8 without bom", text.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleSheet s;
        ASSERT_TRUE(ArticleCsv::loadGridCsv(s, write("e.csv", c.bytes)).ok);
        EXPECT_EQ(s.rowCount(), 2);
        EXPECT_EQ(s.text(1, 0), QStringLiteral("Название"));
        EXPECT_EQ(s.text(1, 1), QStringLiteral("Хлеб ґ"));
    }
}

TEST(ArticleCsv, EncodingWithoutAByteOrderMark) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The pair D0 B8 is one letter in UTF-8 but two in Windows-1251. The bytes after it are not
    // valid UTF-8, so the whole text is read as Windows-1251, the pair included. A lone D0 is a
    // lead byte with nothing after it and falls back the same way.
    const std::vector<Case> cases = {
        {"ascii", "1;Milk", "1;Milk"},
        {"utf-8", QStringLiteral("1;Молоко ґ").toUtf8(), QStringLiteral("1;Молоко ґ")},
        {"windows-1251", Win1251::encode(QStringLiteral("1;Молоко ґ")), QStringLiteral("1;Молоко ґ")},
        // Valid UTF-8 only by its first pair of bytes: the rest decides for Windows-1251.
        {"utf-8 start, then 1251", QByteArray("\xD0\xB8") + Win1251::encode(QStringLiteral("Хлеб")),
         QStringLiteral("Рё") + QStringLiteral("Хлеб")},
        {"broken utf-8", QByteArray("\xD0"), QStringLiteral("Р")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArticleCsv::decodeText(c.bytes), c.text);
    }
}

TEST_F(ArticleCsvFile, BadInputIsRefusedAndLeavesTheGridUnchanged) {
    QByteArray manyFields(100000, ';');
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end.
    QByteArray binary("PK\x03\x04\x00\x00\x08\x00", 8);
    binary += QByteArray(1000, '\x01');
    struct Case {
        const char* name;
        // A callable, so each file is made only when its own case runs.
        std::function<QString()> makeFile;
    };
    const std::vector<Case> cases = {
        {"missing file", [&] { return path("none.csv"); }},
        {"binary", [&] { return write("bin.csv", binary); }},
        {"100000 fields", [&] { return write("wide.csv", "a\r\n" + manyFields + "\r\n"); }},
        {"200 MB",
         [&] {
             QFile f(path("big.csv"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             EXPECT_TRUE(f.resize(200LL * 1024 * 1024)); // sparse: nothing is really written
             return f.fileName();
         }},
        {"too many lines", [&] { return write("lines.csv", QByteArray(ArticleCsv::kMaxLines + 1, '\n')); }},
        {"unterminated quote", [&] { return write("quote.csv", "Код;УкТ ВэД;Название\r\n1;;\"Хлеб;1.00\r\n"); }},
        {"a folder", [&] { return m_dir.path(); }},
        {"a pipe",
         [&] {
             // Opening a pipe for reading normally waits for a writer, and none comes here. A load
             // that opened it that way would hang the test instead of failing it.
             const QString fifo = path("pipe.csv");
             EXPECT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             return fifo;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleSheet s;
        s.setText(0, 1, QStringLiteral("1"));
        const ArticleCsv::Result r = ArticleCsv::loadGridCsv(s, c.makeFile());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        // 10000 by 15 is the size of a new sheet, so a refused file may neither shrink nor widen
        // it, even if it is the line or field count that is wrong.
        EXPECT_EQ(s.rowCount(), 10000);
        EXPECT_EQ(s.columnCount(), 15);
        EXPECT_EQ(s.text(0, 1), QStringLiteral("1"));
        EXPECT_EQ(s.text(0, 0), QStringLiteral("Код"));
    }
}

// A save never waits on a pipe or replaces what is not a file; nothing is written where the check fails.
TEST_F(ArticleCsvFile, SaveWhereNoFileCanBeWrittenFails) {
    const QString fifo = path("pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder.csv")));
    // Four ways to have no writable file: a missing parent folder, a pipe, a directory and a
    // device.
    for (const QString& target :
         {path("no/such/folder/x.csv"), fifo, path("folder.csv"), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        const ArticleCsv::Result r = ArticleCsv::writeCsvFile(ArticleSheet(), target);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    // isFile() is false for a pipe; it would turn true if a save had put a regular file in its
    // place.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "the pipe stays a pipe";
    // The pipe is not counted because QDir::System is not set, nor the directory because only
    // files are listed. Hidden is set so that a leftover with a dot name would show up.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no probe file is left";
}

// A file in another code page is refused, not read as mojibake; bad prices and quantities name their line.
TEST_F(ArticleCsvFile, ForeignCodePagesAndBadNumbersAreRefused) {
    // Spelled as bytes, so these cases do not depend on Win1251::encode being right.
    const QByteArray title =
        "\xCA\xEE\xE4;\xD3\xEA\xD2 \xC2\xFD\xC4;\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5;\xD6\xE5\xED\xE0\r\n";
    // Only the start of the message; the check below accepts more text after it.
    const QString foreign = QStringLiteral("Файл не в кодировке UTF-8 и не в Windows-1251");
    const struct {
        const char* name;
        QByteArray bytes;
        QString error; // empty: read
    } cases[] = {
        {"Windows-1251",
         title +
             "1;;\xCC\xEE\xEB\xEE\xEA\xEE \xF1\xE2\xE5\xE6\xE5\xE5;12.50\r\n2;;\xD5\xEB\xE5\xE1 \xE1\xE5\xEB\xFB\xE9 "
             "\xED\xE0\xF0\xE5\xE7\xED\xEE\xE9;8.20\r\n",
         {}},
        {"KOI8-R",
         "\xEB\xCF\xC4;\xF5\xCB\xF4 "
         "\xF7\xDC\xE4;\xEE\xC1\xDA\xD7\xC1\xCE\xC9\xC5;\xE3\xC5\xCE\xC1\r\n1;;\xED\xCF\xCC\xCF"
         "\xCB\xCF \xD3\xD7\xC5\xD6\xC5\xC5;12.50\r\n2;;\xE8\xCC\xC5\xC2 \xC2\xC5\xCC\xD9\xCA \xCE\xC1\xD2\xC5\xDA\xCE"
         "\xCF\xCA;8.20\r\n",
         foreign},
        {"DOS 866",
         "\x8A\xAE\xA4;\x93\xAA\x92 "
         "\x82\xED\x84;\x8D\xA0\xA7\xA2\xA0\xAD\xA8\xA5;\x96\xA5\xAD\xA0\r\n1;;\x8C\xAE\xAB\xAE"
         "\xAA\xAE \xE1\xA2\xA5\xA6\xA5\xA5;12.50\r\n",
         foreign},
        {"undefined byte", title + "1;;\x98\x98\x98;1\r\n", foreign},
        {"negative price", title + "1;;a;10\r\n2;;b;-5\r\n", "Строка 3 файла: цена -5 отрицательная."},
        {"three decimals", title + "1;;a;12.505\r\n", "Строка 2 файла: у цены 12.505 больше двух знаков после точки."},
        {"trailing zeros", title + "1;;a;12.500;;;;1.2500\r\n", {}},
        {"quantity after a quoted line break", title + "1;;\"a\r\nb\";1\r\n2;;c;1;;;;0.0001\r\n",
         "Строка 4 файла: у количества 0.0001 больше трёх знаков после точки."},
        {"text is judged when written", title + "1;;a;abc;;;;x\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleSheet s;
        const ArticleCsv::Result r = ArticleCsv::loadGridCsv(s, write("a.csv", c.bytes));
        EXPECT_EQ(r.ok, c.error.isEmpty());
        // An empty expectation is a prefix of every message, so the second half is needed: both
        // texts must be empty or neither.
        EXPECT_TRUE(r.error.startsWith(c.error) && r.error.isEmpty() == c.error.isEmpty()) << r.error.toStdString();
    }
}
