// ravikpro-cli articles read / write / delete, in-process against the simulator over loopback LAN.
#include "CliRun.h"
#include "support/SimProcess.h"

#include "articles/ArticleWorkbook.h"
#include "cli/ArticleCommandOptions.h"
#include "cli/Cli.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds options for a variant 2 simulator whose state holds the given articles. Tests change
// single fields of the result, such as the variant, the rejections or the silence, and must do so
// before start().
SimProcess::Options simOptions(const QString& address, const QJsonArray& articles) {
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = address;
    o.state = QJsonObject{{"identity", "КР00012345"}, {"articles", articles}};
    return o;
}

// "P" requests the simulator received.
qsizetype articleRequestCount(const SimProcess& sim) {
    qsizetype n = 0;
    for (const QJsonObject& r : sim.requests()) {
        const QJsonArray f = r.value("fields").toArray();
        // The whole && chain is the condition of ?:, so a request adds 1 if all three parts hold,
        // and one without fields adds 0.
        n += r.value("command").toInt() == 107 && !f.isEmpty() && f[0].toString() == "P" ? 1 : 0;
    }
    return n;
}

// Gives empty bytes for a file that cannot be opened. A missing file then fails the caller's line
// count, since splitting empty bytes yields one piece and not five.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ArticlesCommand, ReadToCsvWriteFromCsvAndDelete) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
    const QJsonArray articles{QJsonObject{{"code", 5}, {"name", "Хліб"}, {"price", "12.50"}},
                              QJsonObject{{"code", 10}, {"name", "Молоко"}, {"ukt", "0401201100"}}};
    ASSERT_TRUE(sim.start(simOptions("127.0.32.1", articles))) << sim.error().toStdString();
    // The articles commands below name just the register; its address comes from this entry in the
    // working folder, so the add has to run first.
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР00012345", "LAN", "127.0.32.1"}).rc, 0);

    // Read: a fresh grid of 10000 rows, cut to the articles read plus the title and one empty row,
    // written to exactly the file named.
    const QString csv = QDir(wd).filePath("коди");
    CliRun r = runCli({"--workdir", wd, "articles", "read", "КР00012345", "--csv", csv});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Ravik: ВЫПОЛНЕНО")) << r.out.toStdString();
    const QByteArray bytes = readAll(csv);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5) << bytes.toStdString(); // four lines and the empty text after the last CR LF
    // The name is compared in Windows-1251, one byte for each of the four letters of "Хліб". UTF-8
    // output would take eight bytes and fail here.
    EXPECT_TRUE(lines[1].startsWith("5;;\xD5\xEB\xB3\xE1;12.50;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("10;0401201100;")) << lines[2].toStdString();
    // The empty last row still has all its separators: 14 semicolons for 15 columns. The CR
    // remains because the split removes just the LF.
    EXPECT_EQ(lines[3], QByteArray(14, ';') + "\r");

    // Write the file back after the register forgot its articles; a third article is added in the file.
    r = runCli({"--workdir", wd, "articles", "delete", "КР00012345"});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString();
    EXPECT_EQ(r.out, "Ravik: ВЫПОЛНЕНО\n");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The kept lines still end in CR, so adding LF restores their line ends. Opening with
    // WriteOnly dropped the old content, and with it the empty last row. The added line has 4 of
    // the 15 cells, so short rows must be accepted too.
    f.write(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n7;;Сир;1.00\r\n");
    f.close();
    r = runCli({"--workdir", wd, "articles", "write", "КР00012345", "--csv", csv});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Ravik: ВЫПОЛНЕНО"));

    sim.stop();
    const QJsonArray stored = sim.dumpedState().value("articles").toArray();
    // The delete emptied the register before the write, so all three articles must have come from
    // the file, code 7 among them.
    ASSERT_EQ(stored.size(), 3);
}

TEST(ArticlesCommand, FailuresExitWithOne) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
    SimProcess::Options o = simOptions("127.0.32.2", {QJsonObject{{"code", 5}}, QJsonObject{{"code", 6}}});
    // Keyed by article code: the simulator answers article 6 with this error, and the text turns
    // up unchanged in the message checked below. Code 5 has no entry and is accepted.
    o.state.insert("reject", QJsonObject{{"6", "-111002"}});
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    SimProcess silent;
    SimProcess::Options s = simOptions("127.0.32.3", {});
    // Silent from the first request on, unlike silentAfter, which lets a number of requests
    // through first.
    s.silent = true;
    ASSERT_TRUE(silent.start(s)) << silent.error().toStdString();
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР1", "LAN", "127.0.32.2"}).rc, 0);
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР2", "LAN", "127.0.32.3"}).rc, 0);

    const QString csv = QDir(wd).filePath("a.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line is taken as titles, so the codes start on the second. A single column is
    // enough; the empty line at the end is where the walk stops.
    f.write("Код\r\n5\r\n6\r\n\r\n");
    f.close();

    CliRun r = runCli({"--workdir", wd, "articles", "write", "КР1", "--csv", csv});
    // One rejected article is enough for exit code 1, although article 5 went through.
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.contains("Ravik: КОД 6  Ошибка -111002;")) << r.out.toStdString();

    r = runCli({"--workdir", wd, "articles", "read", "КР2", "--csv", QDir(wd).filePath("b.csv")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_FALSE(QFile::exists(QDir(wd).filePath("b.csv"))) << "nothing was read";

    // КР1 does answer, so the 2 comes from the missing argument alone; 1 is kept for commands that
    // were well formed but failed.
    EXPECT_EQ(runCli({"--workdir", wd, "articles", "read", "КР1"}).rc, 2) << "--csv is required";
}

// Bounds that cannot make sense end the command before the database or the register is asked.
TEST(ArticlesCommand, RangesThatMakeNoSenseExitWithTwo) {
    struct Case {
        QStringList range;
        QString message;
    };
    // The bounds fail in three ways: text that is no whole number, two valid numbers in the wrong
    // order, and negative numbers. The last two share one message, so just the common part is
    // compared.
    const Case cases[] = {
        {{"--from", "x"}, "--from: нужно целое число, а не «x»"},
        {{"--to", "1.5"}, "--to: нужно целое число, а не «1.5»"},
        {{"--from", "5", "--to", "2"}, "--from 5 больше --to 2"},
        {{"--from", "-1"}, "не могут быть отрицательными"},
        {{"--to", "-3"}, "не могут быть отрицательными"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        for (const char* command : {"read", "write"}) {
            SCOPED_TRACE((c.range.join(' ') + " " + command).toStdString());
            // КР1 was not added in this folder and a.csv does not exist. If the bounds were
            // checked after the register or the file, the command would end with a different error
            // than the one expected here.
            const CliRun r = runCli(QStringList{"--workdir", dir.path(), "articles", command, "КР1"} + c.range +
                                    QStringList{"--csv", dir.filePath("a.csv")});
            EXPECT_EQ(r.rc, 2);
            EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("bazes/bazess.db"))) << "refused before the database was opened";
    const CliRun help = runCli({"articles", "write", "--help"});
    EXPECT_TRUE(help.out.contains("Строка 1 файла — заголовки столбцов")) << help.out.toStdString();
    EXPECT_TRUE(runCli({"articles", "read", "--help"}).out.contains("Строка 1 файла — заголовки столбцов"));
}

// A write that sent less than the file holds exits with 1 and says why; a file that cannot be read sends nothing.
TEST(ArticlesCommand, WhatIsNotWrittenIsToldAndFails) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
    SimProcess::Options o = simOptions("127.0.32.5", {});
    // The variant decides what happens to code 100001: as the WritePlan cases show, variant 0
    // leaves it out as outside the range, while variant 2 sends it.
    o.variant = 0;
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    SimProcess silent;
    SimProcess::Options s = simOptions("127.0.32.6", {});
    s.variant = 0;
    s.silentAfter = 6; // the connect takes 4, the write's session 1, the first article 1
    ASSERT_TRUE(silent.start(s)) << silent.error().toStdString();
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР1", "LAN", "127.0.32.5"}).rc, 0);
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР2", "LAN", "127.0.32.6"}).rc, 0);
    // Writes a file into the working folder and returns its full path. The QFile is closed when
    // the lambda returns, so the bytes are on disk before the command reads them. It uses
    // EXPECT_TRUE because ASSERT_TRUE needs a function returning void.
    auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(wd).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray titles = "Код;УкТ ВэД;Название\r\n";

    // Grid rows count from 0, the titles. Row 1 is sent as 143, row 2 is refused for the TAB in
    // its name, row 3 is out of range, and row 4 is empty and ends the walk, which leaves code 7
    // in row 5 as the one row below. One article is sent in all.
    CliRun r = runCli({"--workdir", wd, "articles", "write", "КР1", "--csv",
                       file("a.csv", titles + "+143;;P\r\n5;;\"A\tB\tC\"\r\n100001;;X\r\n\r\n7;;Y\r\n")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.contains("Ravik: КОД 5: недопустимый символ в поле «Название»;\r\n"
                               "не записано: 1 вне диапазона с/по\r\n"
                               "запись остановлена на пустом коде в строке 4; ниже ещё 1 строк"))
        << r.out.toStdString();
    // The row refused for its TAB does not count as rejected, since that number is for articles
    // the register itself turned down.
    EXPECT_TRUE(r.out.contains("Отправлено артикулов: 1, отклонено: 0")) << r.out.toStdString();

    // The quote opened before the name swallows the price and the line end. This message counts
    // lines of the file from 1, titles included, whereas the empty row 4 above was counted from 0.
    r = runCli({"--workdir", wd, "articles", "write", "КР1", "--csv", file("b.csv", titles + "1;;\"Хлеб;1.00\r\n")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("В строке 2 не закрыта кавычка.")) << r.err.toStdString();

    r = runCli({"--workdir", wd, "articles", "write", "КР2", "--csv", file("c.csv", titles + "1\r\n2\r\n3\r\n")});
    EXPECT_EQ(r.rc, 1);
    // The first article is answered and the second is not, so the walk ends there: 1 written out
    // of the 3 planned.
    EXPECT_TRUE(r.out.contains("Ravik: НЕТ Связи с РРО\nзаписано 1 из 3\n")) << r.out.toStdString();

    sim.stop();
    EXPECT_EQ(articleRequestCount(sim), 1) << "one article of the first file; nothing of the unreadable one";
    const QJsonArray stored = sim.dumpedState().value("articles").toArray();
    ASSERT_EQ(stored.size(), 1);
    // The plus sign typed in the file is gone: "+143" is stored as the number 143.
    EXPECT_EQ(stored[0].toObject().value("code").toInt(), 143);
}

// The file a read goes to is checked before the register is asked: a pipe or a missing folder ends it at once.
TEST(ArticlesCommand, ReadRefusesAFileItCannotWrite) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
    ASSERT_TRUE(sim.start(simOptions("127.0.32.7", {QJsonObject{{"code", 5}}}))) << sim.error().toStdString();
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР1", "LAN", "127.0.32.7"}).rc, 0);
    const QString fifo = QDir(wd).filePath("pipe.csv");
    // Opening a pipe for writing blocks until somebody reads from it, and nobody does here. The
    // command has to look at the kind of file before opening it, or this test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QStringList file;
        QString message;
    };
    // Two paths exist but are not regular files, and two lie in a folder that does not exist. The
    // workbook case shows that the same check covers --xlsx.
    const Case cases[] = {
        {{"--csv", fifo}, "не обычный файл"},
        {{"--csv", "/dev/null"}, "не обычный файл"},
        {{"--csv", QDir(wd).filePath("no/a.csv")}, "не существует"},
        {{"--xlsx", QDir(wd).filePath("no/a")}, "не существует"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.join(' ').toStdString());
        const CliRun r = runCli(QStringList{"--workdir", wd, "articles", "read", "КР1"} + c.file);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith("Ошибка записи файла ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    sim.stop();
    // This also covers the "registers add" above: it must not send anything to the register
    // either.
    EXPECT_TRUE(sim.requests().isEmpty()) << "the register was never asked";
}

TEST(ArticlesCommand, ReadToWorkbookAndWriteFromWorkbook) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
    // Code 10 is seeded before code 5, so the rows checked below prove that the articles come out
    // in order of code and not in the order given here.
    const QJsonArray articles{QJsonObject{{"code", 10}, {"name", "Молоко"}, {"ukt", "0401201100"}},
                              QJsonObject{{"code", 5}, {"name", "Хліб"}, {"price", "12.50"}}};
    ASSERT_TRUE(sim.start(simOptions("127.0.32.4", articles))) << sim.error().toStdString();
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР00012345", "LAN", "127.0.32.4"}).rc, 0);

    // A workbook gets ".xlsx" and a sheet named after the register, as in the window.
    const QString base = QDir(wd).filePath("коди");
    CliRun r = runCli({"--workdir", wd, "articles", "read", "КР00012345", "--xlsx", base});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("файл " + base + ".xlsx")) << r.out.toStdString();
    QString error;
    const auto table = ArticleWorkbook::readWorkbook(base + ".xlsx", &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->sheetName, QStringLiteral("КР00012345"));
    // The table takes the row first and the column second, the other way round from
    // ArticleSheet::text.
    EXPECT_EQ(table->text(0, 2), QStringLiteral("Название"));
    EXPECT_EQ(table->text(1, 0), QStringLiteral("5"));
    EXPECT_EQ(table->text(1, 2), QStringLiteral("Хліб"));
    EXPECT_EQ(table->text(2, 0), QStringLiteral("10"));
    // The leading zero survives, which it would not if the cell were stored as a number.
    EXPECT_EQ(table->text(2, 1), QStringLiteral("0401201100"));

    // Back into a register that forgot its articles.
    ASSERT_EQ(runCli({"--workdir", wd, "articles", "delete", "КР00012345"}).rc, 0);
    r = runCli({"--workdir", wd, "articles", "write", "КР00012345", "--xlsx", base + ".xlsx"});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Отправлено артикулов: 2, отклонено: 0")) << r.out.toStdString();

    // The extension suggests a workbook, but the file is judged by its content.
    const QString notWorkbook = TestSupport::sourceDir() + "/tests/data/workbooks/text.xls";
    r = runCli({"--workdir", wd, "articles", "write", "КР00012345", "--xlsx", notWorkbook});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("Ошибка чтения файла " + notWorkbook + ": Файл не является книгой Excel."))
        << r.err.toStdString();
    // Neither file exists, so exit code 2 shows that the two options are refused together before
    // either file is opened.
    EXPECT_EQ(runCli({"--workdir", wd, "articles", "write", "КР00012345", "--xlsx", "a", "--csv", "b"}).rc, 2);

    sim.stop();
    const QJsonArray stored = sim.dumpedState().value("articles").toArray();
    ASSERT_EQ(stored.size(), 2);
}

TEST(ArticlesCommand, FilesNamedAsTheWindowNamesThem) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("папка");
    // The folder must really exist, because an existing folder is what makes outputFile add a name
    // of its own. The /d/ paths are taken as file names.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QStringList args;
        QString file;
    };
    // A CSV name is kept as given, while a workbook name gets .xlsx, replacing .xls and not
    // following it. In a folder the name is the register, an underscore and the date as
    // day-month-year, so 14 December 2025 gives 14-12-25.
    const std::vector<Case> cases = {
        {{"--csv", "/d/коди"}, "/d/коди"},
        {{"--xlsx", "/d/коди"}, "/d/коди.xlsx"},
        {{"--xlsx", "/d/коди.xls"}, "/d/коди.xlsx"},
        {{"--csv", folder}, folder + "/КР 1_14-12-25.csv"},
        {{"--xlsx", folder}, folder + "/КР 1_14-12-25.xlsx"},
    };
    for (const Case& c : cases) {
        ArticleCommandOptions options;
        ASSERT_EQ(options.parse(c.args, true, true), QString());
        EXPECT_EQ(options.outputFile(QStringLiteral("КР 1"), QDate(2025, 12, 14)), c.file)
            << c.args.join(' ').toStdString();
    }
}
