// Reading the article table from the simulator with real waits: the walk's bounds, the row fill of every
// variant, "Стоп", and a register that falls silent.
#include "ArticleOpsTestSupport.h"

#include "articles/ArticleSink.h"
#include "articles/DeleteArticles.h"
#include "articles/ReadArticles.h"
#include "articles/WriteArticles.h"

#include <gtest/gtest.h>

using namespace ArticleOpsTest;
using Outcome = ArticleOutcome;

namespace {

// The boxes the user sees: those of the operation, then its final message, which the caller shows.
QStringList messages(const BasicContext& ctx, const ArticleResult& result) {
    QStringList out;
    for (const auto& m : ctx.messages()) {
        out << m.caption + ": " + m.text;
    }
    if (!result.message.isEmpty()) {
        out << "Ravik: " + result.message;
    }
    return out;
}

} // namespace

TEST(ReadArticlesSim, BoundsOfTheWalk) {
    SimProcess sim;
    ASSERT_TRUE(sim.start(lanOptions(2, "127.0.30.1", threeArticles()))) << sim.error().toStdString();

    struct Case {
        QString from;
        QString to;
        QStringList codes;
        int rowCount;
        QStringList shown;
    };
    const Case cases[] = {
        {"1", "100000", {"5", "10", "20"}, 5, {"Ravik: ВЫПОЛНЕНО"}},
        {"1", "10", {"5", "10"}, 4, {"Ravik: ВЫПОЛНЕНО"}},
        // The article that reaches the bound is read, also when it lies above "по".
        {"1", "7", {"5", "10"}, 4, {"Ravik: ВЫПОЛНЕНО"}},
        {"50", "100000", {}, 3, {"Ravik: Артикулов нет"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + ".." + c.to).toStdString());
        BasicContext ctx({"LAN", "127.0.30.1"});
        ArticleSheet sheet;
        sheet.setText(3, 9000, "старое");
        SheetSink sink(sheet);
        const auto result = ReadArticles::run(ctx, sink, c.from, c.to);
        EXPECT_EQ(messages(ctx, result), c.shown);
        EXPECT_EQ(sheet.rowCount(), c.rowCount);
        EXPECT_EQ(sheet.columnCount(), 15);
        EXPECT_EQ(result.rowsRead, c.codes.isEmpty() ? 1 : c.codes.size());
        for (int i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(sheet.text(0, i + 1), c.codes[i]);
        }
        EXPECT_EQ(ctx.brandCaption(), "КР00012345");
        EXPECT_EQ(ctx.counterText(), c.codes.isEmpty() ? "0" : c.codes.last());
    }
    sim.stop();
    const auto firsts = articleRequests(sim, "F");
    ASSERT_EQ(firsts.size(), 4);
    EXPECT_EQ(fieldsOf(firsts[3]), (QStringList{"F", "50"}));
}

// The row fill: the "#" split in every variant, the nine-digit completion of variants 1 and 2, and the
// columns of variant 0 (13 shown, no weighed flag); with the normal exchange and with "Быстрый обмен".
TEST(ReadArticlesSim, RowsOfEveryVariant) {
    struct Case {
        int variant;
        bool pty;
        QString address;
        QStringList row5, row10, row20;
        int columns;
    };
    const QStringList tail{"1.50", "3", "4", "2", "5.000", "1", "11", "12", "13", "14", "1"};
    const Case cases[] = {
        {0, false, "127.0.30.2", QStringList{"5", "1234567890", "Хліб"} + tail + QStringList{""},
         QStringList{"10", "0987654321", "Молоко"} + tail + QStringList{""},
         QStringList{"20", "123456789", "Сир"} + tail + QStringList{""}, 13},
        {2, false, "127.0.30.3", QStringList{"5", "1234567890", "Хліб"} + tail + QStringList{"1"},
         QStringList{"10", "0987654321", "Молоко"} + tail + QStringList{"1"},
         QStringList{"20", "1234567890", "Сир"} + tail + QStringList{"1"}, 15},
        {0, true, QString(), QStringList{"5", "1234567890", "Хліб"} + tail + QStringList{""},
         QStringList{"10", "0987654321", "Молоко"} + tail + QStringList{""},
         QStringList{"20", "123456789", "Сир"} + tail + QStringList{""}, 13},
    };
    for (const bool fast : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.variant);
            SCOPED_TRACE(c.pty ? "pty" : "LAN");
            SCOPED_TRACE(fast ? "fast" : "normal");
            SimProcess sim;
            SimProcess::Options o = lanOptions(c.variant, c.address, threeArticles());
            o.pty = c.pty;
            ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
            BasicContext ctx(c.pty ? LinkSettings{sim.ptyPath(), "115200", fast}
                                   : LinkSettings{"LAN", c.address, fast});
            ArticleSheet sheet;
            SheetSink sink(sheet);
            const auto result = ReadArticles::run(ctx, sink, "1", "100000");
            EXPECT_EQ(ctx.linkState().protocolVariant, c.variant);
            EXPECT_EQ(sheet.columnCount(), c.columns);
            EXPECT_EQ(rowTexts(sheet, 1), c.row5);
            EXPECT_EQ(rowTexts(sheet, 2), c.row10);
            EXPECT_EQ(rowTexts(sheet, 3), c.row20);
            EXPECT_EQ(messages(ctx, result), QStringList{"Ravik: ВЫПОЛНЕНО"});
            EXPECT_TRUE(ctx.log().contains("К О Д "));
        }
}

// "Стоп" pressed once article 3 is shown. Variant 2 tests the flag before each request, so one more article
// (4) is read; variant 0 also tests it right after each article, so article 3 was the one more.
TEST(ReadArticlesSim, StopReadsExactlyOneMoreArticle) {
    struct Case {
        int variant;
        int rowsRead;
    };
    for (const Case c : {Case{2, 4}, Case{0, 3}}) {
        SCOPED_TRACE(c.variant);
        const QString address = QStringLiteral("127.0.30.%1").arg(10 + c.variant);
        SimProcess sim;
        QJsonArray articles;
        for (int code = 1; code <= 30; ++code) {
            articles.append(article(code, QStringLiteral("Товар %1").arg(code)));
        }
        ASSERT_TRUE(sim.start(lanOptions(c.variant, address, articles))) << sim.error().toStdString();
        CounterContext ctx(LinkSettings{"LAN", address});
        ctx.onCounter = [&ctx](const QString& text) {
            if (text == "3") {
                ctx.linkState().requestStop();
            }
        };
        ArticleSheet sheet;
        SheetSink sink(sheet);
        const auto result = ReadArticles::run(ctx, sink, "1", "100000");
        EXPECT_EQ(result.outcome, Outcome::Done);
        EXPECT_EQ(result.rowsRead, c.rowsRead);
        EXPECT_EQ(sheet.text(0, c.rowsRead), QString::number(c.rowsRead));
        EXPECT_EQ(sheet.text(0, c.rowsRead + 1), "");
        EXPECT_EQ(sheet.rowCount(), c.rowsRead + 2);
        EXPECT_EQ(messages(ctx, result), QStringList{"Ravik: ВЫПОЛНЕНО"});
        sim.stop();
        EXPECT_EQ(articleRequests(sim, "N").size(), c.rowsRead - 1);
    }
}

// "Стоп" pressed while the connect runs counts: no operation sends an article request afterwards.
TEST(ArticleOpsSim, StopDuringTheConnectSendsNoArticleRequest) {
    class StopWhileConnecting : public BasicContext {
    public:
        using BasicContext::BasicContext;
        void reportConnection(ConnectionState state, const QString& title) override {
            BasicContext::reportConnection(state, title);
            if (state == ConnectionState::Connecting) {
                linkState().requestStop();
            }
        }
    };
    const QString address = QStringLiteral("127.0.30.40");
    SimProcess sim;
    ASSERT_TRUE(sim.start(lanOptions(2, address, threeArticles()))) << sim.error().toStdString();
    const std::function<ArticleResult(OperationContext&, ArticleSink&, ArticleSheet&)> operations[] = {
        [](OperationContext& ctx, ArticleSink& sink, ArticleSheet&) { return ReadArticles::run(ctx, sink, "1", "9"); },
        [](OperationContext& ctx, ArticleSink& sink, ArticleSheet& sheet) {
            return WriteArticles::run(ctx, sink, sheet.rows(0, 2), "1", "9");
        },
        [](OperationContext& ctx, ArticleSink& sink, ArticleSheet&) { return DeleteArticles::run(ctx, sink); },
    };
    for (const auto& operation : operations) {
        StopWhileConnecting ctx(LinkSettings{"LAN", address});
        ArticleSheet sheet;
        sheet.setText(0, 1, "7");
        SheetSink sink(sheet);
        const ArticleResult result = operation(ctx, sink, sheet);
        EXPECT_EQ(result.outcome, Outcome::Stopped);
        EXPECT_TRUE(ctx.messages().isEmpty());
        EXPECT_EQ(sheet.text(0, 1), "7");
    }
    sim.stop();
    for (const QJsonObject& r : sim.requests()) {
        EXPECT_NE(r.value("command").toInt(), 107) << "an article request went out";
    }
}

// A register that stops answering: in the middle of the walk the rows read so far stay; right after the
// connect (no answer to "F") the user is told the same instead of seeing nothing.
TEST(ReadArticlesSim, SilentRegister) {
    struct Case {
        int answered; // requests the simulator answers: the connect takes 4, the read's open and 255 two more
        QStringList codes;
        int rowCount;
    };
    const Case cases[] = {
        {9, {"5", "10"}, 10000}, // L, F, N answered; the second N not
        {7, {""}, 3},            // L answered, F not
        {6, {}, 2},              // not even L
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered);
        const QString address = QStringLiteral("127.0.30.%1").arg(20 + n++);
        SimProcess sim;
        SimProcess::Options o = lanOptions(0, address, threeArticles());
        o.silentAfter = c.answered;
        ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
        BasicContext ctx({"LAN", address});
        ArticleSheet sheet;
        SheetSink sink(sheet);
        const auto result = ReadArticles::run(ctx, sink, "1", "100000");
        EXPECT_EQ(result.outcome, Outcome::NoLink);
        EXPECT_EQ(messages(ctx, result), QStringList{"Ravik: НЕТ Связи с РРО"});
        EXPECT_EQ(sheet.rowCount(), c.rowCount);
        for (int i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(sheet.text(0, i + 1), c.codes[i]);
        }
        if (c.codes.size() == 2) {
            EXPECT_EQ(sheet.text(2, 2), "Молоко");
        }
    }
}

TEST(ReadArticles, CodeRangeThatIsNoNumberIsToldBeforeAnythingIsSent) {
    BasicContext ctx({"LAN", "127.0.30.99"}); // nothing listens there; nothing may be tried
    ArticleSheet sheet;
    sheet.setText(0, 1, "7");
    SheetSink sink(sheet);
    const auto result = ReadArticles::run(ctx, sink, "1", "10а");
    EXPECT_EQ(result.outcome, Outcome::BadRange);
    EXPECT_TRUE(ctx.messages().isEmpty()) << "the caller shows it";
    EXPECT_TRUE(result.message.contains("«по»"));
    EXPECT_EQ(sheet.text(0, 1), "7");
    EXPECT_TRUE(ctx.log().isEmpty());
}
