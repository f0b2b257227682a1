// The simulator's journal through the real link, with real waits: Z reports, the journal search, document
// headers, record envelopes and printed text on each transport, decoded back with the journal decoder.
#include "support/ExchangeModes.h"
#include "support/SimProcess.h"

#include "journal/JournalDocumentDecoder.h"
#include "journal/JournalNumbers.h"
#include "link/BasicContext.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"
#include "sim/JournalEncoder.h"
#include "sim/SimState.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using TextFunctions::GetField;
using TextFunctions::NoAnswer;

namespace {

// The assertions below repeat numbers from here, so change both together. Document 1 adds up to
// 37.00 + 72.25 - 18.50 - 3.00 = 87.75, and the rounding of 0.05 makes the 87.80 paid. The code
// 4294967297 is one more than 2 to the power 32 and would come back as 1 if it were cut to 32
// bits. Document 4 is the one with printed text.
const char* kState = R"({
  "identity": "КР00012345",
  "clock": "15-12-26 08:30:00",
  "nZreport": 1,
  "zReports": [
    {"z": 1, "date": "14-12-26 21:00:05", "document": 3, "receipts": 1,
     "turnover": ["107.50", "0", "0", "0", "0"], "returnReceipts": 0, "returns": ["0", "0", "0", "0", "0"]}
  ],
  "journal": [
    {"number": 1, "date": "14-12-26 09:00:00", "type": "F", "z": 1, "records": [
      {"kind": "sale", "code": 5, "name": "Хліб білий", "price": "18.50", "qty": "2.000"},
      {"kind": "sale", "code": 4294967297, "name": "Сир твердий «Звенигора»", "price": "289.00", "qty": "0.250"},
      {"kind": "reversal", "code": 5, "name": "Хліб білий", "price": "18.50", "qty": "1.000"},
      {"kind": "discount", "amount": "-3.00"},
      {"kind": "totals", "amount": "87.75"},
      {"kind": "payment", "amount": "87.80", "given": "100.00", "change": "12.20", "name": "Готівка"},
      {"kind": "end", "amount": "87.75", "rounding": "0.05"}]},
    {"number": 2, "date": "14-12-26 10:00:00", "type": "S", "z": 1, "records": [
      {"kind": "sale", "code": 3, "name": "Молоко", "price": "36.90"},
      {"kind": "cancel"}]},
    {"number": 3, "date": "14-12-26 21:00:05", "type": "Z", "z": 1, "records": [
      {"kind": "totals", "amount": "87.75", "second": "0"},
      {"kind": "end", "amount": "87.75"}]},
    {"number": 4, "date": "15-12-26 08:00:00", "type": "N", "z": 2, "records": [
      {"kind": "sale", "code": 9, "name": "Копія чека", "price": "0.00"},
      {"kind": "end", "amount": "0"}],
     "text": ["СЛУЖБОВИЙ ЧЕК", "Копія чека"]}
  ]
})";

struct Route {
    int variant;
    bool lan;
    bool fast = false;
};

// GoogleTest finds this overload by the type of its argument and uses it to show the parameter in
// failure messages.
void PrintTo(const Route& r, std::ostream* os) {
    *os << (r.lan ? "LAN" : "serial") << " variant " << r.variant << (r.fast ? " fast" : "");
}

// GoogleTest needs names that are unique and made of letters and digits, hence no spaces: variant
// 2 over LAN in fast mode is Lan2Fast.
std::string routeName(const testing::TestParamInfo<Route>& info) {
    return (info.param.lan ? "Lan" : "Serial") + std::to_string(info.param.variant) + (info.param.fast ? "Fast" : "");
}

using Match = std::pair<QString, QString>; // status, Base64 text

// The pattern must have two groups, the status first and the text second. One answer may hold
// several envelopes, and they are returned in the order they arrived.
QList<Match> matches(const QString& answer, const QString& pattern) {
    QList<Match> out;
    auto it = QRegularExpression(pattern).globalMatch(answer);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2)});
    }
    return out;
}

// The record envelope the PC looks for on this route.
QString envelope(const Route& route, const QString& letter) {
    if (route.variant == 0 || route.lan) {
        return QStringLiteral("}(.*?)\t(.*?)\t");
    }
    // For F and S the text stops at the first TAB. For other letters it runs on to the closing
    // brace, so it can carry a TAB and a trailer after the Base64 part, which CutBase64Text
    // removes before the comparison.
    return letter == "F" || letter == "S" ? QStringLiteral("7=(.*?)\t(.*?)\t") : QStringLiteral("7=(.*?)\t(.*?)}");
}

class JournalSim : public testing::TestWithParam<Route> {};

// The same JSON is used twice: the simulator process serves it, and a SimState parsed here says
// what must come back. Each document is requested as a header and then record by record, checked
// first as raw Base64 and status, then as decoded lines.
TEST_P(JournalSim, JournalReadsBackThroughTheLink) {
    const Route route = GetParam();
    // Variant 0 speaks the 2016 format and the others the 2021 one; this choice also decides the
    // record request and the status letters below.
    const bool format2021 = route.variant != 0;
    const SimState state = *SimState::fromJson(kState);

    SimProcess sim;
    SimProcess::Options o;
    o.variant = route.variant;
    o.state = QJsonDocument::fromJson(kState).object();
    if (route.lan) {
        // The last number differs for each LAN case, 11 for variant 1 and 21 for the same variant
        // in fast mode, so no two cases share an address.
        o.lanAddress = QStringLiteral("127.0.43.%1").arg(10 + route.variant + (route.fast ? 10 : 0));
    } else {
        o.pty = true;
    }
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    // Comes after the start because the serial route takes its port name from the simulator.
    BasicContext ctx(route.lan ? LinkSettings{"LAN", o.lanAddress, route.fast}
                               : LinkSettings{sim.ptyPath(), "115200", route.fast});
    // Set before the link is made, so that it speaks the simulator's protocol from the first
    // command.
    ctx.linkState().protocolVariant = route.variant;
    RegisterLink link(ctx, LinkOperation::ReadJournal);
    ASSERT_TRUE(link.OpenLink());

    EXPECT_EQ(GetField(link.ExecuteCommand("255", "Fiscalized\t\t\t"), 1), "1");
    EXPECT_EQ(GetField(link.ExecuteCommand("255", "nZreport\t\t\t"), 1), "1");

    // Z report 1: its date in field 3; turnover and returns as the PC's patterns take them.
    EXPECT_EQ(GetField(link.ExecuteCommand("114", "4\t1\t1\t"), 3).left(17), "14-12-26 21:00:05");
    const auto turnover = QRegularExpression("(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t")
                              .match(link.ExecuteCommand("114", "1\t1\t1\t"));
    // Group 2 is the count of receipts and group 3 the first of the turnover amounts.
    ASSERT_TRUE(turnover.hasMatch());
    EXPECT_EQ(turnover.captured(2), "1");
    EXPECT_EQ(turnover.captured(3), "107.50");
    const auto returns = QRegularExpression("(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t(.*?)\t")
                             .match(link.ExecuteCommand("114", "7\t1\t1\t"));
    // The pattern matches only if an eighth TAB is there. The state's plain "0" has to arrive with
    // two decimals.
    ASSERT_TRUE(returns.hasMatch()) << "eight TAB-ended fields";
    EXPECT_EQ(returns.captured(7), "0.00");

    // Both bounds are the time of the Z report, yet the answer starts with the document of 09:00,
    // so the search goes by day. Documents 1 to 3 belong to that day and document 4 to the next.
    const QString day = link.ExecuteCommand("124", "14-12-26 21:00:05\t14-12-26 21:00:05\t");
    EXPECT_EQ(GetField(day, 1), "0");
    EXPECT_EQ(GetField(day, 2), "14-12-26 09:00:00");
    EXPECT_EQ(GetField(day, 4), "3");
    // Empty bounds cover the whole journal, documents 1 to 4.
    const QString range = link.ExecuteCommand("124", "\t\t");
    EXPECT_EQ(GetField(range, 3), "1");
    EXPECT_EQ(GetField(range, 4), "4");

    for (const SimDocument& doc : state.journal) {
        SCOPED_TRACE(doc.number);
        const QString n = QString::number(doc.number);
        JournalDocumentDecoder decoder(format2021 ? JournalFormat::Format2021 : JournalFormat::Format2016);
        ASSERT_TRUE(decoder.StartReceipt(link.ExecuteCommand("125", "0\t" + n + "\t")).ok());
        EXPECT_EQ(decoder.document().receipt.zn, "КР00012345");

        QStringList texts, statuses;
        bool more = true;
        // The limit keeps a document that never reports its end from looping forever. The longest
        // one here has seven records.
        for (int request = 0; more && request < 20; ++request) {
            // The 2016 request carries no document number and so depends on the header request
            // just before it; the 2021 one repeats the number.
            const QString answer = link.ExecuteCommand("125", format2021 ? "2\t" + n + "\t" : "2\t\t");
            ASSERT_NE(answer, NoAnswer());
            const QList<Match> found = matches(answer, envelope(route, doc.type));
            ASSERT_FALSE(found.isEmpty()) << answer.toStdString();
            for (const auto& [status, text] : found) {
                QString s = status;
                if (route.lan && route.variant == 2) {
                    // LAN frames keep the command's nibbles in front of the status (the download strips them).
                    EXPECT_TRUE(s.startsWith("007=")) << s.toStdString();
                    s = s.mid(4);
                }
                statuses << s;
                texts << JournalNumbers::CutBase64Text(text);
                // The decoder gets the text uncut, with whatever trailer the envelope pattern let
                // through, so it has to cope with that itself.
                const bool ends = decoder.ApplyJournalRecord(text);
                // Reading goes on only while the status announces more and the decoder has not met
                // an end: 0 and P mean more, 1 and F mark the last record.
                more = format2021 ? s == "0" && !ends : s == "P" && !ends;
            }
        }
        QStringList wantTexts, wantStatuses;
        // The wanted texts come from the encoder run in this process. If the loop above stopped
        // too early, the lists differ in length and the comparison fails.
        for (int i = 0; i < doc.records.size(); ++i) {
            const bool last = i + 1 == doc.records.size();
            wantTexts << QString::fromLatin1(JournalEncoder::base64(doc.records.at(i), format2021));
            wantStatuses << (format2021 ? (last ? "1" : "0") : (last ? "F" : "P"));
        }
        EXPECT_EQ(texts, wantTexts);
        EXPECT_EQ(statuses, wantStatuses);

        // The lines decode to what the state sold.
        const JournalDocument& got = decoder.document();
        QList<const SimRecord*> sold;
        for (const SimRecord& r : doc.records) {
            // Only sales and reversals become lines. Document 1 has seven records but three lines;
            // its discount, totals, payment and end do not add any.
            if (r.kind == SimRecord::Kind::Sale || r.kind == SimRecord::Kind::Reversal) {
                sold << &r;
            }
        }
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(got.lines.size(), sold.size());
        for (int i = 0; i < sold.size(); ++i) {
            EXPECT_EQ(got.lines[i].namePr, sold[i]->name);
            EXPECT_EQ(got.lines[i].codePr, QString::number(sold[i]->code));
            // The state holds prices in hundredths, so 28900 is compared as 289.00.
            EXPECT_DOUBLE_EQ(*got.lines[i].pricePr, sold[i]->price / 100.0);
        }
        if (doc.number == 1) {
            EXPECT_EQ(got.receipt.sumCh3, "-3.00");
            EXPECT_DOUBLE_EQ(*got.lines[2].sumPr, -18.50) << "the reversal takes a line back";
            // The formats disagree by the rounding of 0.05: the 2021 one gives the 87.80 paid, the
            // 2016 one the 87.75 before rounding.
            EXPECT_EQ(got.receipt.sumCh, format2021 ? "87.80 Готівка" : "87.75 Готівка");
        }
        // Cancelling keeps the line and its price of 36.90, checked above, but sets its sum to
        // zero and replaces the receipt's sum with a mark.
        if (doc.number == 2) {
            EXPECT_EQ(got.receipt.sumCh, "АН");
            EXPECT_EQ(got.lines[0].sumPr, 0.0);
        }
    }

    // The printed text, line by line, then an error.
    link.ExecuteCommand("125", "0\t4\t");
    // The same request returns the next line each time, so the order of these calls matters.
    EXPECT_EQ(GetField(link.ExecuteCommand("125", "1\t4\t"), 1), "СЛУЖБОВИЙ ЧЕК");
    EXPECT_EQ(GetField(link.ExecuteCommand("125", "1\t4\t"), 1), "Копія чека");
    EXPECT_TRUE(ctx.linkState().globalError.isEmpty());
    // Document 4 has two lines of text, so the third request must set the error. The check before
    // it shows that the error was not already there.
    link.ExecuteCommand("125", "1\t4\t");
    EXPECT_FALSE(ctx.linkState().globalError.isEmpty());
    link.CloseLink();
}

// Variant 1 is run over LAN only; the other two variants use both transports.
INSTANTIATE_TEST_SUITE_P(
    Routes, JournalSim,
    testing::ValuesIn(inBothModes<Route>({{0, true}, {1, true}, {2, true}, {0, false}, {2, false}})), routeName);

// With the fault switched on, the first field of the search answer is -1 instead of the 0 seen
// above, both for a day that has documents and for one that has none.
TEST(JournalSimFault, DateSearchReportsTheFault) {
    SimProcess sim;
    SimProcess::Options o;
    o.variant = 1;
    o.lanAddress = QStringLiteral("127.0.43.30");
    o.state = QJsonDocument::fromJson(kState).object();
    o.extraArgs << "--journal-fault";
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();
    BasicContext ctx({"LAN", o.lanAddress});
    ctx.linkState().protocolVariant = 1;
    RegisterLink link(ctx, LinkOperation::ReadJournal);
    ASSERT_TRUE(link.OpenLink());
    EXPECT_EQ(GetField(link.ExecuteCommand("124", "14-12-26 21:00:05\t14-12-26 21:00:05\t"), 1), "-1");
    EXPECT_EQ(GetField(link.ExecuteCommand("124", "13-12-26 21:00:05\t13-12-26 21:00:05\t"), 1), "-1");
    link.CloseLink();
}

} // namespace
