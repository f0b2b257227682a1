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

namespace {

SimProcess::Options simOptions(const QString& address, const QJsonArray& articles) {
    SimProcess::Options o;
    o.variant = 2;
    o.lanAddress = address;
    o.state = QJsonObject{{"identity", "КР00012345"}, {"articles", articles}};
    return o;
}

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
    EXPECT_TRUE(lines[1].startsWith("5;;\xD5\xEB\xB3\xE1;12.50;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("10;0401201100;")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QByteArray(14, ';') + "\r");

    // Write the file back after the register forgot its articles; a third article is added in the file.
    r = runCli({"--workdir", wd, "articles", "delete", "КР00012345"});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString();
    EXPECT_EQ(r.out, "Ravik: ВЫПОЛНЕНО\n");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n7;;Сир;1.00\r\n");
    f.close();
    r = runCli({"--workdir", wd, "articles", "write", "КР00012345", "--csv", csv});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Ravik: ВЫПОЛНЕНО"));

    sim.stop();
    const QJsonArray stored = sim.dumpedState().value("articles").toArray();
    ASSERT_EQ(stored.size(), 3);
}

TEST(ArticlesCommand, FailuresExitWithOne) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
    SimProcess::Options o = simOptions("127.0.32.2", {QJsonObject{{"code", 5}}, QJsonObject{{"code", 6}}});
    o.state.insert("reject", QJsonObject{{"6", "-111002"}});
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    SimProcess silent;
    SimProcess::Options s = simOptions("127.0.32.3", {});
    s.silent = true;
    ASSERT_TRUE(silent.start(s)) << silent.error().toStdString();
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР1", "LAN", "127.0.32.2"}).rc, 0);
    ASSERT_EQ(runCli({"--workdir", wd, "registers", "add", "КР2", "LAN", "127.0.32.3"}).rc, 0);

    const QString csv = QDir(wd).filePath("a.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Код\r\n5\r\n6\r\n\r\n");
    f.close();

    CliRun r = runCli({"--workdir", wd, "articles", "write", "КР1", "--csv", csv});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.contains("Ravik: КОД 6  Ошибка -111002;")) << r.out.toStdString();

    r = runCli({"--workdir", wd, "articles", "read", "КР2", "--csv", QDir(wd).filePath("b.csv")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_FALSE(QFile::exists(QDir(wd).filePath("b.csv"))) << "nothing was read";

    r = runCli({"--workdir", wd, "articles", "read", "КР1", "--from", "x", "--csv", QDir(wd).filePath("c.csv")});
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(r.out.contains("«с»")) << r.out.toStdString();
    EXPECT_EQ(runCli({"--workdir", wd, "articles", "read", "КР1"}).rc, 2) << "--csv is required";
}

TEST(ArticlesCommand, ReadToWorkbookAndWriteFromWorkbook) {
    QTemporaryDir dir;
    const QString wd = dir.path();
    SimProcess sim;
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
    EXPECT_EQ(table->text(0, 2), QStringLiteral("Название"));
    EXPECT_EQ(table->text(1, 0), QStringLiteral("5"));
    EXPECT_EQ(table->text(1, 2), QStringLiteral("Хліб"));
    EXPECT_EQ(table->text(2, 0), QStringLiteral("10"));
    EXPECT_EQ(table->text(2, 1), QStringLiteral("0401201100"));

    // Back into a register that forgot its articles.
    ASSERT_EQ(runCli({"--workdir", wd, "articles", "delete", "КР00012345"}).rc, 0);
    r = runCli({"--workdir", wd, "articles", "write", "КР00012345", "--xlsx", base + ".xlsx"});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Отправлено артикулов: 2, отклонено: 0")) << r.out.toStdString();

    const QString notWorkbook = TestSupport::sourceDir() + "/tests/data/workbooks/text.xls";
    r = runCli({"--workdir", wd, "articles", "write", "КР00012345", "--xlsx", notWorkbook});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("Ошибка чтения файла " + notWorkbook + ": Файл не является книгой Excel."))
        << r.err.toStdString();
    EXPECT_EQ(runCli({"--workdir", wd, "articles", "write", "КР00012345", "--xlsx", "a", "--csv", "b"}).rc, 2);

    sim.stop();
    const QJsonArray stored = sim.dumpedState().value("articles").toArray();
    ASSERT_EQ(stored.size(), 2);
}

TEST(ArticlesCommand, FilesNamedAsTheWindowNamesThem) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("папка");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QStringList args;
        QString file;
    };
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
