// "Обновить" against the simulator as a process, with real waits, on every transport and variant: the same Z
// reports, documents and lines land in the database.
#include "support/ExchangeModes.h"
#include "support/SimProcess.h"

#include "db/Database.h"
#include "db/JournalStore.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "link/BasicContext.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each document brings out one rule checked below: a reversal and a discount in a sale, a return,
// a Z document, and a cancelled sale. The expected numbers are worked out from these values, so
// change both together.
const char* kState = R"({
  "identity": "КР00012345",
  "clock": "15-12-26 08:30:00",
  "nZreport": 1,
  "zReports": [
    {"z": 1, "date": "14-12-26 21:00:05", "document": 3, "receipts": 2,
     "turnover": ["107.50", "12.00", "0", "0", "0"], "returnReceipts": 1, "returns": ["36.90", "0", "0", "0", "0"]}
  ],
  "journal": [
    {"number": 1, "date": "14-12-26 09:00:00", "type": "F", "z": 1, "records": [
      {"kind": "sale", "code": 5, "name": "Хліб білий", "price": "18.50", "qty": "2.000"},
      {"kind": "sale", "code": 7, "name": "Сир твердий", "price": "289.00", "qty": "0.250"},
      {"kind": "reversal", "code": 5, "name": "Хліб білий", "price": "18.50", "qty": "1.000"},
      {"kind": "discount", "amount": "-3.00"},
      {"kind": "payment", "amount": "87.80", "given": "100.00", "change": "12.20", "name": "Готівка"},
      {"kind": "end", "amount": "87.75", "rounding": "0.05"}]},
    {"number": 2, "date": "14-12-26 10:00:00", "type": "S", "z": 1, "records": [
      {"kind": "sale", "code": 3, "name": "Молоко", "price": "36.90"},
      {"kind": "payment", "amount": "36.90", "name": "Готівка"},
      {"kind": "end", "amount": "36.90"}]},
    {"number": 3, "date": "14-12-26 21:00:05", "type": "Z", "z": 1, "records": [
      {"kind": "end", "amount": "87.75"}]},
    {"number": 4, "date": "15-12-26 08:00:00", "type": "F", "z": 2, "records": [
      {"kind": "sale", "code": 6, "name": "Сіль", "price": "9.00"},
      {"kind": "cancel"}]}
  ]
})";

// The route list below fills this by position, transport first and then variant.
struct Route {
    bool lan;
    int variant;
    bool fast = false;
};

// Lets GoogleTest show the route in words when a case fails.
void PrintTo(const Route& r, std::ostream* os) {
    *os << (r.lan ? "LAN" : "pty") << " variant " << r.variant << (r.fast ? " fast" : "");
}

class ReadJournalSim : public testing::TestWithParam<Route> {};

// One read fills an empty database, and everything after it is checked through JournalStore, so
// the test covers the whole way from the wire to the stored rows.
TEST_P(ReadJournalSim, StoresTheRegistersJournal) {
    const Route route = GetParam();
    SimProcess sim;
    SimProcess::Options o;
    o.variant = route.variant;
    o.state = QJsonDocument::fromJson(kState).object();
    if (route.lan) {
        // Normal mode uses 10 to 12 and fast mode 20 to 22 as the last number, so the LAN cases do
        // not share an address.
        o.lanAddress = QStringLiteral("127.0.50.%1").arg(10 + route.variant + (route.fast ? 10 : 0));
    } else {
        o.pty = true;
    }
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    QTemporaryDir dir;
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    ASSERT_TRUE(db.open().ok());
    // The context gets the port or address and the mode, but not the variant.
    BasicContext ctx(route.lan ? LinkSettings{"LAN", o.lanAddress, route.fast}
                               : LinkSettings{sim.ptyPath(), "115200", route.fast});
    JournalReadSink sink;
    const ReadJournal::Result r = ReadJournal::run(ctx, db, sink, {QStringLiteral("КР00012345"), "1"});
    // Stops the test here, since the stored rows mean little after a read that did not finish.
    ASSERT_EQ(r.outcome, ReadJournal::Outcome::Done) << r.message.toStdString();
    EXPECT_TRUE(ctx.messages().isEmpty()) << "the caller shows the final message";
    EXPECT_EQ(r.caption, "Korvalt");
    // The count in the message is compared with the result's own count; the number of documents
    // really stored is checked separately below.
    EXPECT_EQ(r.message, QStringLiteral("Чтение завершено: Z-отчётов 1, документов %1").arg(r.documents));

    JournalStore store(db);
    const auto z = *store.zReports("КР00012345");
    ASSERT_EQ(z.size(), 1);
    // The count and the amounts come from the Z report itself and are not added up from the
    // documents.
    EXPECT_EQ(z[0].nChk, 2);
    EXPECT_EQ(z[0].sTax[0], "107.50");
    EXPECT_EQ(z[0].sRet[0], "36.90");
    const auto documents = *store.allReceipts("КР00012345");
    // The Z document and the cancelled receipt are stored along with the sale and the return.
    ASSERT_EQ(documents.size(), 4);
    const auto sale = *store.lines("КР00012345", 1);
    // Six records give three lines: the two sales and the reversal. The discount goes to the
    // receipt's third sum instead.
    ASSERT_EQ(sale.size(), 3);
    // Price times quantity: 18.50 for 2.000 is 37.00. The reversal of 1.000 is stored as a line of
    // its own with -18.50, and the first line keeps its full sum.
    EXPECT_DOUBLE_EQ(*sale[0].sumPr, 37.0);
    EXPECT_DOUBLE_EQ(*sale[2].sumPr, -18.5) << "a reversal in a fiscal receipt";
    EXPECT_EQ(documents[0].sumCh3, "-3.00");
    const auto refund = *store.lines("КР00012345", 2);
    ASSERT_EQ(refund.size(), 1);
    // The state gives no quantity for this sale, so it counts as one, and the return receipt turns
    // the sign.
    EXPECT_DOUBLE_EQ(*refund[0].qtyPr, -1.0) << "a sale in a return receipt";
    // Relies on the documents coming back in the order of their numbers, so index 3 is document 4.
    EXPECT_EQ(documents[3].sumCh, "АН");
    const auto cancelled = *store.lines("КР00012345", 4);
    ASSERT_EQ(cancelled.size(), 1);
    // The cancelled line stays in the database, but its sum is zero although the price was 9.00.
    EXPECT_DOUBLE_EQ(*cancelled[0].sumPr, 0.0);
}

// Variant 1 is read over LAN only. The names, such as Serial2Fast, are unique because they hold
// all three fields of the route.
INSTANTIATE_TEST_SUITE_P(
    Routes, ReadJournalSim,
    testing::ValuesIn(inBothModes<Route>({{true, 0}, {true, 1}, {true, 2}, {false, 0}, {false, 2}})),
    [](const auto& info) {
        return std::string(info.param.lan ? "Lan" : "Serial") + std::to_string(info.param.variant) +
               (info.param.fast ? "Fast" : "");
    });

} // namespace
