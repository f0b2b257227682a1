// Writing and deleting articles against the simulator with real waits: the request layouts of both variants
// (as the simulator logged them), the defaults sent back into the grid, the variant-0 code range, rejected
// articles, and the deletion.
#include "ArticleOpsTestSupport.h"

#include "articles/ArticleSink.h"
#include "articles/DeleteArticles.h"
#include "articles/WriteArticles.h"

#include <gtest/gtest.h>

using namespace ArticleOpsTest;

namespace {

const QString kName40 = QStringLiteral("Печиво вівсяне з родзинками, пачка 400 г"); // 40 characters

void setRow(ArticleSheet& sheet, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        sheet.setText(c, row, cells[c]);
    }
}

} // namespace

// Run with the normal exchange (false) and with "Быстрый обмен" (true): the same requests, grid and register.
class WriteArticlesModes : public testing::TestWithParam<bool> {
protected:
    // The simulator's address, one per mode so that the two runs never meet.
    QString address(int host) const { return QStringLiteral("127.0.31.%1").arg(host + (GetParam() ? 100 : 0)); }
    LinkSettings lan(const QString& address) const { return LinkSettings{"LAN", address, GetParam()}; }
};

INSTANTIATE_TEST_SUITE_P(Exchange, WriteArticlesModes, testing::Bool(),
                         [](const auto& info) { return info.param ? "Fast" : "Normal"; });

TEST_P(WriteArticlesModes, LongRequestsDefaultsAndRowsNotVisited) {
    ASSERT_EQ(kName40.size(), 40);
    SimProcess sim;
    ASSERT_TRUE(sim.start(lanOptions(2, address(1), {}))) << sim.error().toStdString();

    ArticleSheet sheet;
    setRow(sheet, 1,
           {"1", "1111111111", kName40, "12.50", "2", "3", "2", "1.000", "1", "482", "0", "0", "0", "2", "0"});
    setRow(sheet, 2, {"2"});
    setRow(sheet, 3, {"3", "", "Сир"});
    sheet.setChangeMark(2, 3, true);
    setRow(sheet, 6, {"9", "", "після порожнього рядка"});
    SheetSink sink(sheet);
    BasicContext ctx(lan(address(1)));
    auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");

    EXPECT_EQ(result.outcome, ArticleOutcome::Done);
    EXPECT_EQ(result.sent, 3);
    // The empty row 4 ends the walk with the article of row 6 below it: said, not skipped silently.
    const QString stoppedAtRow4 = "запись остановлена на пустом коде в строке 4; ниже ещё 1 строк";
    EXPECT_EQ(result.message, "ВЫПОЛНЕНО\r\n" + stoppedAtRow4);
    EXPECT_EQ(result.rowsBelowEmptyCode, 1);
    EXPECT_TRUE(ctx.messages().isEmpty()) << "the caller shows the final message";
    const QStringList defaults{" ", "0.00", "1", "1", "1", "0.000", "1", "0", "0", "0", "0", "0", "1"};
    EXPECT_EQ(rowTexts(sheet, 2).mid(2), defaults);
    EXPECT_EQ(sheet.text(1, 2), "");
    EXPECT_TRUE(sheet.changeMark(2, 3)) << "filling in defaults keeps the marks";
    EXPECT_EQ(ctx.journal().mid(0, 3), (QStringList{"Весовой", "Весовой10", "Весовой20"}));
    EXPECT_EQ(ctx.journal().mid(3, 3), (QStringList{"Весовой", "Весовой1", "Весовой21"}));
    // The walk stopped at the empty row 4; the article in row 6 was not visited and is kept.
    EXPECT_EQ(sheet.rowCount(), 7);
    EXPECT_EQ(sheet.text(0, 6), "9");

    // "с" = 0 visits the title row, whose "Код" is no number: it is reported, the rest is still written.
    result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "0", "100000");
    EXPECT_EQ(result.notWritten, 1);
    EXPECT_EQ(result.sent, 3);
    EXPECT_TRUE(result.message.startsWith("КОД Код не записан")) << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(";\r\n" + stoppedAtRow4)) << result.message.toStdString();
    EXPECT_FALSE(result.message.contains("ВЫПОЛНЕНО"));

    sim.stop();
    const auto writes = articleRequests(sim, "P");
    ASSERT_EQ(writes.size(), 6);
    EXPECT_EQ(fieldsOf(writes[0]), (QStringList{"P", "1", "2", "2", "3", "1", "12.50", "", "1.000", "482", "0", "0",
                                                "0", kName40, "0", "1111111111", "2"}));
    EXPECT_EQ(fieldsOf(writes[1]),
              (QStringList{"P", "2", "1", "1", "1", "1", "0.00", "", "0.000", "0", "0", "0", "0", " ", "1", "", "0"}));
    EXPECT_EQ(fieldsOf(writes[2]).mid(13), (QStringList{"Сир", "1", "", "0"}));
    // Every link was closed: two connects and two writes, each with its session close.
    int closes = 0;
    for (const QJsonObject& r : sim.requests()) {
        closes += r.value("kind").toString() == "session-close";
    }
    EXPECT_EQ(closes, 4);
    EXPECT_EQ(sim.dumpedState().value("articles").toArray().size(), 3);
}

TEST_P(WriteArticlesModes, Variant0NameFieldCodeRangeAndRejections) {
    SimProcess sim;
    SimProcess::Options o = lanOptions(0, address(2), {});
    o.state.insert("reject", QJsonObject{{"10", "-111002"}, {"30", "-111002"}});
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    ArticleSheet sheet;
    setRow(sheet, 1, {"10", "1234567890", kName40});
    setRow(sheet, 2, {"20", "", kName40});
    setRow(sheet, 3, {"30", "", "Сир"});
    SheetSink sink(sheet);
    BasicContext ctx(lan(address(2)));

    // Rows 2 and 3 lie outside the code range: visited, not sent, no line in WriteErrorList, but counted.
    auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "15");
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.message, "КОД 10  Ошибка -111002;\r\nне записано: 2 вне диапазона с/по");
    EXPECT_EQ(result.outOfRange, 2);

    result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");
    EXPECT_EQ(result.sent, 3);
    EXPECT_EQ(result.rejected, 2);
    // Both rejected articles, then the one written with its name cut to 32 characters.
    EXPECT_EQ(result.message, "КОД 10  Ошибка -111002;\r\nКОД 30  Ошибка -111002;\r\n"
                              "КОД 20: название сокращено до 32 символов: «" +
                                  kName40.left(32) + "»");
    EXPECT_EQ(sink.shortenedNames(), (std::vector<ShortenedName>{{1, kName40, 20}, {2, kName40, 32}}))
        << "marked before the write, rejected or not";
    EXPECT_FALSE(result.message.contains("ВЫПОЛНЕНО"));
    EXPECT_EQ(sheet.rowCount(), 5);

    sim.stop();
    const auto writes = articleRequests(sim, "P");
    ASSERT_EQ(writes.size(), 4);
    EXPECT_EQ(fieldsOf(writes[0]), (QStringList{"P", "10", "1", "1", "1", "1", "0.00", "", "0.000", "0", "0", "0", "0",
                                                "1234567890# " + kName40.left(20), "0"}));
    EXPECT_EQ(fieldsOf(writes[2]).mid(13), (QStringList{kName40.left(32), "0"}));
    const QJsonArray stored = sim.dumpedState().value("articles").toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value("code").toInt(), 20);
}

// What the probe found going astray, in one write: codes as typed, a TAB inside a name, a code past "по", a name
// the register cuts, and a blank row above the last article.
TEST_P(WriteArticlesModes, WhatReachesTheRegisterIsWhatWasMeant) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(lanOptions(0, address(3), {}))) << sim.error().toStdString();

    ArticleSheet sheet;
    setRow(sheet, 1, {"+143", "", "Плюс"});
    setRow(sheet, 2, {"0144", "", "Нуль"});
    setRow(sheet, 3, {" 142 ", "", "Пробіли"});
    setRow(sheet, 4, {"5", "", "A\tB\tC"});
    setRow(sheet, 5, {"100001", "", "Поза діапазоном"});
    setRow(sheet, 6, {"7", "", kName40});
    setRow(sheet, 8, {"9", "", "Останній"});
    SheetSink sink(sheet);
    BasicContext ctx(lan(address(3)));
    const auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");

    EXPECT_EQ(result.outcome, ArticleOutcome::Done);
    EXPECT_EQ(result.sent, 4);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.outOfRange, 1);
    EXPECT_EQ(result.rowsBelowEmptyCode, 1);
    EXPECT_EQ(result.message, "КОД 5: недопустимый символ в поле «Название»;\r\n"
                              "КОД 7: название сокращено до 32 символов: «" +
                                  kName40.left(32) +
                                  "»\r\n"
                                  "не записано: 1 вне диапазона с/по\r\n"
                                  "запись остановлена на пустом коде в строке 7; ниже ещё 1 строк");
    EXPECT_EQ(sink.shortenedNames(), (std::vector<ShortenedName>{{6, kName40, 32}}));
    EXPECT_EQ(sheet.text(0, 1), "+143") << "the grid keeps what was typed";

    sim.stop();
    QStringList codes;
    for (const QJsonObject& r : articleRequests(sim, "P")) {
        codes << fieldsOf(r).value(1);
        EXPECT_EQ(fieldsOf(r).size(), 15) << "no field shifted";
    }
    EXPECT_EQ(codes, (QStringList{"143", "144", "142", "7"}));
    EXPECT_EQ(sim.dumpedState().value("articles").toArray().size(), 4);
}

// A price typed with a comma, or a fraction in a whole-number column, would reach the register as it stands: such a
// row is not sent, and the final message names it.
TEST(WriteArticlesSim, CellsThatAreNotNumbersKeepTheirRowOffTheWire) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(lanOptions(2, "127.0.61.1", {}))) << sim.error().toStdString();

    ArticleSheet sheet;
    setRow(sheet, 1, {"1", "", "Хліб", "19,99"});
    setRow(sheet, 2, {"2", "", "Молоко", "19.99", "1.5"});
    setRow(sheet, 3, {"3", "", "Сир", "12.50", "1", "1", "1", "0.5"});
    setRow(sheet, 4, {"4", "", "Вода", "8.00", "", "", "", "1 л"});
    SheetSink sink(sheet);
    BasicContext ctx({"LAN", "127.0.61.1"});
    const auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");

    EXPECT_EQ(result.outcome, ArticleOutcome::Done);
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.refused, 3);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.message, "КОД 1 не записан: в поле «Цена» не число «19,99» (строка 1);\r\n"
                              "КОД 2 не записан: в поле «Отдел» не число «1.5» (строка 2);\r\n"
                              "КОД 4 не записан: в поле «Кол-во» не число «1 л» (строка 4);\r\n");
    sim.stop();
    QStringList codes;
    for (const QJsonObject& r : articleRequests(sim, "P")) {
        codes << fieldsOf(r).value(1);
    }
    EXPECT_EQ(codes, QStringList{"3"});
}

TEST(DeleteArticlesSim, DeletesEverythingAndLeavesTheGrid) {
    struct Case {
        int silentAfter;
        QString shown;
        int left;
    };
    const Case cases[] = {{-1, "ВЫПОЛНЕНО", 0}, {5, "НЕТ Связи с РРО", 3}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silentAfter);
        const QString address = QStringLiteral("127.0.31.%1").arg(10 + n++);
        SimProcess sim;
        SimProcess::Options o = lanOptions(0, address, threeArticles());
        o.silentAfter = c.silentAfter;
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
        ArticleSheet sheet;
        sheet.setText(0, 1, "77");
        const ArticleSheet before = sheet;
        SheetSink sink(sheet);
        BasicContext ctx({"LAN", address});
        const auto result = DeleteArticles::run(ctx, sink);
        EXPECT_TRUE(ctx.messages().isEmpty());
        EXPECT_EQ(result.message, c.shown);
        EXPECT_EQ(result.failed(), c.silentAfter >= 0);
        EXPECT_TRUE(sink.ukzVisible());
        EXPECT_EQ(ctx.counterText(), "0");
        EXPECT_EQ(sheet.rows(0, sheet.rowCount() - 1), before.rows(0, before.rowCount() - 1));
        const int at = ctx.log().indexOf("Удаление ТОВАРОВ результат");
        ASSERT_GE(at, 0);
        EXPECT_TRUE(ctx.log()[at + 1].startsWith("<Stop hex_="));
        EXPECT_TRUE(ctx.log()[at + 2].startsWith("<out_a= "));
        sim.stop();
        EXPECT_EQ(fieldsOf(articleRequests(sim, "D").value(0)), (QStringList{"D", "A", ""}));
        EXPECT_EQ(sim.dumpedState().value("articles").toArray().size(), c.left);
    }
}

// The register falls silent at the second article: the rows after it are not sent, the defaults already
// written stay, and the grid keeps the extra row the write added at its start.
TEST(WriteArticlesSim, RegisterFallingSilentEndsTheWalk) {
    SimProcess sim;
    SimProcess::Options o = lanOptions(0, "127.0.31.20", {});
    o.silentAfter = 6; // the connect takes 4, the write's session 1, the first article 1
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    ArticleSheet sheet;
    setRow(sheet, 1, {"1"});
    setRow(sheet, 2, {"2"});
    setRow(sheet, 3, {"3"});
    SheetSink sink(sheet);
    BasicContext ctx({"LAN", "127.0.31.20"});
    const auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");

    EXPECT_EQ(result.outcome, ArticleOutcome::NoLink);
    EXPECT_EQ(result.message, "НЕТ Связи с РРО");
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.toWrite, 3);
    EXPECT_EQ(sheet.rowCount(), ArticleSheet::kInitialRows + 1);
    EXPECT_EQ(sheet.text(3, 2), "0.00");
    EXPECT_EQ(sheet.text(3, 3), "");
    sim.stop();
    for (const QJsonObject& r : articleRequests(sim, "P")) {
        EXPECT_NE(fieldsOf(r).value(1), "3");
    }
}
