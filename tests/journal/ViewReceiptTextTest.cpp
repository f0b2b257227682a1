// "Просмотр" against the simulator in the test's own process: the method row's open, 125 "0" then 125 "1" until the
// register reports the end, the lines as the viewer gets them, and every way the text can end early.
#include "InProcessRegister.h"

#include "journal/ReceiptTextSink.h"
#include "journal/ViewReceiptText.h"
#include "sim/AnswerBuilder.h"
#include "sim/SimState.h"

#include <gtest/gtest.h>

using ViewReceiptText::Outcome;

namespace {

// Three lines are what makes the expected counts below come to four: one request for each line and
// one more that the register answers with an error. The runs of blanks inside the lines are
// compared literally, so the viewer must get the spacing unchanged.
const QStringList kText{QStringLiteral("ТОВ Ромашка"), QStringLiteral("Хліб  2 x 18.50       = 37.00 А"),
                        QStringLiteral("СУМА                   37.00")};

// The journal holds document 57 and nothing else, so "57" finds a text and "58" misses. The text
// is a parameter so that a test can hand in one longer than the reader's limit.
SimState shopWithReceipt(const QStringList& text = kText) {
    SimState s;
    s.identity = QStringLiteral("КР00012345");
    SimDocument d;
    d.number = 57;
    d.date = QStringLiteral("14-12-26 09:00:00");
    d.type = QStringLiteral("F");
    d.z = 1;
    d.text = text;
    s.journal << d;
    return s;
}

// Captions and lines are kept apart so that a test can tell a viewer that was opened and stayed
// empty from one that was not opened.
struct RecordingSink : ReceiptTextSink {
    QStringList captions;
    QStringList lines;
    void begin(const QString& caption) override { captions << caption; }
    void line(const QString& text) override { lines << text; }
};

// Holds copies of messages and log, because the context they come from is local to view() and is
// gone when it returns.
struct Viewing {
    ViewReceiptText::Result result;
    RecordingSink sink;
    QStringList messages;
    QStringList log;
};

// Does one complete viewing with a fresh context. The register is attached before run() so that
// the requests reach the simulator. The row has two cells, and the number is the second one.
Viewing view(InProcessRegister& reg, const QString& number = QStringLiteral("57")) {
    ScriptedContext ctx(reg.settings());
    reg.attach(ctx);
    Viewing run;
    run.result = ViewReceiptText::run(ctx, run.sink, {QStringLiteral("cell"), number});
    for (const auto& m : ctx.messages()) {
        run.messages << m.caption + ": " + m.text;
    }
    run.log = ctx.log();
    return run;
}

// Builds the expected form of the text: the sink gets each line with two blanks in front of it.
QStringList indented(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) {
        out << QStringLiteral("  ") + l;
    }
    return out;
}

TEST(ViewReceiptText, ThreeLinesTakeFourRequestsOnEveryRoute) {
    for (const auto& [variant, lan] : {std::pair{0, true}, {1, true}, {2, true}, {0, false}, {2, false}}) {
        SCOPED_TRACE(QStringLiteral("variant %1 %2").arg(variant).arg(lan ? "LAN" : "serial").toStdString());
        InProcessRegister reg(shopWithReceipt(), variant, lan);
        const Viewing r = view(reg);
        EXPECT_EQ(r.result.outcome, Outcome::Done) << r.messages.join('\n').toStdString();
        EXPECT_TRUE(r.messages.isEmpty());
        EXPECT_EQ(r.sink.captions, QStringList{"Текст чека № 57"});
        // The fourth answer is the register's error; its field 1 (empty, a blank in variant 0) is the last line.
        EXPECT_EQ(r.sink.lines, indented(kText) << (variant == 0 ? "   " : "  "));
        // Three lines of kText plus the one made from the error answer. The line count therefore
        // equals the number of 125 "1" requests, not the length of the document.
        EXPECT_EQ(r.result.lines, 4);
        EXPECT_EQ(reg.count(125, "1"), 4);
        EXPECT_EQ(reg.count(125, "0"), 1);
        // The method row: the identity is asked once the link is up, then the document is selected.
        QStringList order;
        // Requests with a negative command number are left out, so the session packets of a LAN
        // link do not shift the order compared below.
        for (const SimRequest& q : reg.requests) {
            if (q.command >= 0) {
                order << QStringLiteral("%1 %2").arg(q.command).arg(q.fields().value(0));
            }
        }
        // Only the last six commands are compared: one identity request, one selection and four
        // reads. Whatever the link asks earlier while it is being opened does not matter here.
        EXPECT_EQ(order.mid(order.size() - 6),
                  (QStringList{"255 IDnumber", "125 0", "125 1", "125 1", "125 1", "125 1"}));
        if (lan) {
            EXPECT_EQ(reg.requests.last().kind, RequestKind::SessionClose) << "the link is closed";
        }
        // value() gives an empty string for a missing entry, so a short log fails the comparison
        // instead of reading outside the list.
        EXPECT_EQ(r.log.value(0), "cell");
        EXPECT_EQ(r.log.value(1), "57");
        // Four reads were made, yet only one log line may contain this text.
        EXPECT_TRUE(r.log.filter("Ответ 125 1=").size() == 1);
    }
}

// Only answers to 125 "1" after the first `answered` ones stay away.
std::function<std::optional<QByteArray>(const SimRequest&)> silentAfter(int answered) {
    // The counter sits behind a shared_ptr because std::function may copy the lambda, and all
    // copies must go on counting together. The increment comes last in the condition, so only 125
    // "1" requests are counted. With answered = 2 the third one gets an empty answer, which stands
    // for silence, while std::nullopt leaves the request to the simulator.
    auto seen = std::make_shared<int>(0);
    return [seen, answered](const SimRequest& q) -> std::optional<QByteArray> {
        if (q.command == 125 && q.fields().value(0) == "1" && ++*seen > answered) {
            return QByteArray();
        }
        return std::nullopt;
    };
}

TEST(ViewReceiptText, EarlyEnds) {
    QStringList endless;
    // Numbering starts at 1, so the line at which reading must stop carries the number kMaxLines
    // itself. The five lines beyond it make sure that the limit is met before the text ends.
    for (int i = 0; i < ViewReceiptText::kMaxLines + 5; ++i) {
        endless << QStringLiteral("строка %1").arg(i + 1);
    }
    struct Case {
        const char* name;
        QStringList text;
        QString number;
        int answered; // answers to 125 "1" before the register falls silent; -1: never
        Outcome outcome;
        QStringList messages;
        // Lines the sink must hold, which can be more than the register sent: two answers followed
        // by silence give three, because the missing answer adds an empty line.
        int lines;
    };
    const Case cases[] = {
        {"silent mid-text keeps the lines", kText, "57", 2, Outcome::NoAnswer, {"Ravik: РРО не отвечает"}, 3},
        {"silent at once shows nothing", kText, "57", 0, Outcome::NoAnswer, {"Ravik: РРО не отвечает"}, 0},
        {"a number the journal does not hold",
         kText,
         "58",
         -1,
         Outcome::NoText,
         {"Ravik: РРО не выдал текст документа № 58 (ошибка РРО -111005): такого документа нет в КЛЭФ РРО или он не "
          "читается."},
         0},
        {"a text that never ends",
         endless,
         "57",
         -1,
         Outcome::TooLong,
         {"Ravik: РРО не закончил текст документа № 57 за 10000 строк; чтение остановлено, показаны первые 10000 "
          "строк."},
         ViewReceiptText::kMaxLines},
        {"no number", kText, "", -1, Outcome::NoReceipt, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessRegister reg(shopWithReceipt(c.text), 1, true);
        // With -1 no override is set and the simulator answers by itself. With 0 the very first
        // read already stays unanswered.
        if (c.answered >= 0) {
            reg.override = silentAfter(c.answered);
        }
        const Viewing r = view(reg, c.number);
        EXPECT_EQ(r.result.outcome, c.outcome);
        EXPECT_TRUE(r.result.failed());
        EXPECT_EQ(r.messages, c.messages);
        // An ASSERT, because last() further down needs a list that is not empty.
        ASSERT_EQ(r.sink.lines.size(), c.lines);
        EXPECT_EQ(r.sink.captions.size(), c.lines > 0 ? 1 : 0) << "the viewer opens with the first line only";
        if (c.outcome == Outcome::NoAnswer && c.lines > 0) {
            // The two lines that came, then the empty field of the missing answer.
            EXPECT_EQ(r.sink.lines, indented(kText.mid(0, 2)) << "  ");
        }
        if (c.outcome == Outcome::TooLong) {
            // Checks the content as well as the count: a skipped or repeated line would leave
            // another number at the end.
            EXPECT_EQ(r.sink.lines.last(), QStringLiteral("  строка %1").arg(ViewReceiptText::kMaxLines));
        }
        // An empty number has to be turned down before the link is opened, so not even a session
        // packet may show up.
        if (c.outcome == Outcome::NoReceipt) {
            EXPECT_TRUE(reg.requests.isEmpty());
        } else {
            EXPECT_TRUE(reg.requests.isEmpty() || reg.requests.last().kind == RequestKind::SessionClose)
                << "the link is closed";
        }
    }
}

TEST(ViewReceiptText, LinkThatDoesNotOpenIsToldAndNothingIsSent) {
    InProcessRegister reg(shopWithReceipt(), 0, true);
    ScriptedContext ctx(reg.settings());
    reg.attach(ctx);
    // Set after attach() and before run(), so the failure hits the opening that run() does itself.
    ctx.peer.openFails = true;
    RecordingSink sink;
    const ViewReceiptText::Result r = ViewReceiptText::run(ctx, sink, {QString(), QStringLiteral("57")});
    EXPECT_EQ(r.outcome, Outcome::LinkFailed);
    ASSERT_TRUE(r.linkError.has_value());
    // Exactly one message is required, and the ASSERT also guards the access to element 0 below.
    ASSERT_EQ(ctx.messages().size(), 1);
    EXPECT_EQ(ctx.messages()[0].caption, "Korvalt");
    EXPECT_TRUE(sink.lines.isEmpty());
    EXPECT_TRUE(reg.requests.isEmpty());
}

} // namespace
