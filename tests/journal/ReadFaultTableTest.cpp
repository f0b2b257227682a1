// "Обновить" against a register that answers late, in pieces, twice, or with a record that does not decode, on
// every variant in both exchange modes, with real waits over loopback. Each read either ends with exit 0 and the
// database an undisturbed read gives, or with exit 1 and a prefix of it (whole documents only); an undisturbed
// read afterwards then gives exactly that database.
#include "InProcessRegister.h"

#include "support/SimProcess.h"

#include "db/Database.h"
#include "db/JournalStore.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "link/BasicContext.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Must equal the identity in the state below, because the snapshots are read from the database
// under this number.
const QString kZn = QStringLiteral("КР00012345");

// Small on purpose: every case reads it over a real socket with real waits, some of them a byte at a time. Two
// lines of one article in a row (document 1), a return with a card payment, a Z document and a cancelled sale.
const char* kState = R"({
  "identity": "КР00012345",
  "clock": "15-12-26 08:30:00",
  "nZreport": 1,
  "zReports": [
    {"z": 1, "date": "14-12-26 21:00:05", "document": 3, "receipts": 2,
     "turnover": ["122.00", "0", "0", "0", "0"], "returnReceipts": 1, "returns": ["36.90", "0", "0", "0", "0"]}
  ],
  "journal": [
    {"number": 1, "date": "14-12-26 09:00:00", "type": "F", "z": 1, "records": [
      {"kind": "sale", "code": 8, "name": "Олія", "price": "61.00"},
      {"kind": "sale", "code": 8, "name": "Олія", "price": "61.00"},
      {"kind": "discount", "amount": "-3.00"},
      {"kind": "end", "amount": "119.00"}]},
    {"number": 2, "date": "14-12-26 10:00:00", "type": "S", "z": 1, "records": [
      {"kind": "sale", "code": 3, "name": "Молоко", "price": "36.90"},
      {"kind": "payment", "amount": "36.90", "type": 1, "name": "Картка"},
      {"kind": "end", "amount": "36.90"}]},
    {"number": 3, "date": "14-12-26 21:00:05", "type": "Z", "z": 1, "records": [
      {"kind": "end", "amount": "119.00"}]},
    {"number": 4, "date": "15-12-26 08:00:00", "type": "F", "z": 2, "records": [
      {"kind": "sale", "code": 6, "name": "Сіль", "price": "9.00"},
      {"kind": "cancel"}]}
  ]
})";

// The names carry the numbers passed to the simulator: Late300 is a delay of 300, Pieces3By50 is
// three bytes at a time with pauses of 50 ms. Their order matters too, since the position of a
// fault goes into the address of its case.
enum class Fault { Late300, Late350, Late450, Pieces3By50, Pieces1By5, Repeat, BadRecord };

// The result becomes part of a test name, so it may hold only letters and digits. The switch has
// no default, which lets the compiler warn when a new fault is not handled.
const char* name(Fault f) {
    switch (f) {
    case Fault::Late300:
        return "Late300";
    case Fault::Late350:
        return "Late350";
    case Fault::Late450:
        return "Late450";
    case Fault::Pieces3By50:
        return "Pieces3By50";
    case Fault::Pieces1By5:
        return "Pieces1By5";
    case Fault::Repeat:
        return "Repeat";
    case Fault::BadRecord:
        return "BadRecord";
    }
    return "";
}

// A fault added to the enumeration needs its arguments here; with an empty list the simulator
// would run undisturbed and the case would prove nothing.
QStringList simArguments(Fault f) {
    switch (f) {
    case Fault::Late300:
        return {"--answer-delay", "300"};
    case Fault::Late350:
        return {"--answer-delay", "350"};
    case Fault::Late450:
        return {"--answer-delay", "450"};
    case Fault::Pieces3By50:
        return {"--piece-bytes", "3", "--piece-ms", "50"};
    case Fault::Pieces1By5:
        return {"--piece-bytes", "1", "--piece-ms", "5"};
    case Fault::Repeat:
        return {"--repeat-answer", "9"};
    case Fault::BadRecord:
        return {"--bad-record", "5"};
    }
    return {};
}

struct Case {
    int variant;
    bool fast;
    Fault fault;
};

// The database's journal of the register as text: the Z reports, and each document with its lines.
struct Snapshot {
    // Each entry is one row written out as text, so a failed comparison prints readable rows, and
    // the order of the entries counts as well as their content.
    QStringList zReports;
    QStringList documents;
};

// Reads everything back through JournalStore, so it sees what was really stored and not what the
// read reported. Absent numbers are written as -1 to keep the fields of an entry in place.
Snapshot snapshot(Database& db) {
    JournalStore store(db);
    Snapshot s;
    const QVector<ZReportRow> zReports = *store.zReports(kZn);
    for (const ZReportRow& z : zReports) {
        s.zReports << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(z.z)
                          .arg(z.dataZ.toString(Qt::ISODate))
                          .arg(z.nChk.value_or(-1))
                          .arg(QStringList(z.sTax.begin(), z.sTax.end()).join(','))
                          .arg(QStringList(z.sRet.begin(), z.sRet.end()).join(','));
    }
    const QVector<ReceiptRow> receipts = *store.allReceipts(kZn);
    for (const ReceiptRow& r : receipts) {
        QString doc = QStringLiteral("%1 %2 %3 z%4 [%5|%6|%7]")
                          .arg(r.diChek)
                          .arg(r.dataCh.toString(Qt::ISODate), r.typeCh)
                          .arg(r.z)
                          .arg(r.sumCh, r.sumCh2, r.sumCh3);
        // The lines go into the text of their own document, so a lost, repeated or reordered line
        // makes that document differ, and a document stored without all its lines cannot pass as
        // whole.
        const QVector<LineRow> lines = *store.lines(kZn, r.diChek);
        for (const LineRow& l : lines) {
            doc += QStringLiteral("\n  %1 %2 %3 %4 %5 %6 %7")
                       .arg(l.codePr, l.namePr, l.taxPr, l.dep)
                       .arg(l.qtyPr.value_or(-1))
                       .arg(l.pricePr.value_or(-1))
                       .arg(l.sumPr.value_or(-1));
        }
        s.documents << doc;
    }
    return s;
}

// Parses the JSON afresh on each call, so every register starts from the same state whatever an
// earlier read did.
SimState state() {
    return *SimState::fromJson(kState);
}

// The undisturbed read: the simulator in the test's process, every answer at once and whole.
void readUndisturbed(Database& db, int variant) {
    InProcessRegister reg(state(), variant, true);
    ScriptedContext ctx(reg.settings());
    // The register has to be attached to the context before the read starts, as it is what answers
    // the commands.
    reg.attach(ctx);
    JournalReadSink sink;
    const ReadJournal::Result r = ReadJournal::run(ctx, db, sink, {kZn, "1"});
    // A fatal check inside a helper leaves only the helper; the calling test goes on and needs
    // checks of its own.
    ASSERT_FALSE(r.failed()) << r.message.toStdString();
}

class ReadFaultTable : public testing::TestWithParam<Case> {};

// Three reads take part. An undisturbed one fills a reference database, the disturbed one goes to
// a simulator process and a second database, and a last undisturbed one runs over that second
// database as the disturbed read left it.
TEST_P(ReadFaultTable, EndsWholeOrAsAPrefixThatTheNextReadCompletes) {
    const Case c = GetParam();
    QTemporaryDir refDir;
    Database reference(DatabaseConfig::fromWorkingFolder(refDir.path()));
    ASSERT_TRUE(reference.open().ok());
    readUndisturbed(reference, c.variant);
    const Snapshot whole = snapshot(reference);
    // Guards the comparisons below: with an empty reference, an empty result would count as
    // complete.
    ASSERT_EQ(whole.documents.size(), 4);

    SimProcess sim;
    SimProcess::Options o;
    o.variant = c.variant;
    o.state = QJsonDocument::fromJson(kState).object();
    // Every case gets an address of its own: variants are 20 apart, the modes 10 apart, and the
    // fault adds 0 to 6. The highest is 10 + 40 + 10 + 6 = 66. More than ten faults would run into
    // the numbers of the other mode.
    o.lanAddress = QStringLiteral("127.0.52.%1").arg(10 + c.variant * 20 + (c.fast ? 10 : 0) + int(c.fault));
    o.extraArgs = simArguments(c.fault);
    ASSERT_TRUE(sim.start(o)) << sim.error().toStdString();

    QTemporaryDir dir;
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    ASSERT_TRUE(db.open().ok());
    // Only the address and the mode are given; the variant is not set on the context here.
    BasicContext ctx(LinkSettings{"LAN", o.lanAddress, c.fast});
    JournalReadSink sink;
    const ReadJournal::Result r = ReadJournal::run(ctx, db, sink, {kZn, "1"});
    const int exitCode = r.failed() ? 1 : 0;
    const Snapshot after = snapshot(db);
    // Both outcomes are accepted, so a passing test does not tell which one occurred. This line
    // records it for every case.
    std::cout << "FIGURE variant " << c.variant << (c.fast ? " fast " : " normal ") << name(c.fault) << ": exit "
              << exitCode << ", documents " << after.documents.size() << " of " << whole.documents.size()
              << ", Z reports " << after.zReports.size() << " — " << r.message.toStdString() << std::endl;

    // A read that reports success must have stored everything; a partial journal is allowed only
    // together with a failure.
    if (exitCode == 0) {
        EXPECT_EQ(after.zReports, whole.zReports);
        EXPECT_EQ(after.documents, whole.documents);
        EXPECT_TRUE(r.message.startsWith("Чтение завершено: "));
    } else {
        EXPECT_FALSE(r.message.startsWith("Чтение завершено"));
        // Takes as many entries from the reference as were stored, so two stored documents must
        // equal the first two. None at all also passes, while more than the reference holds fails
        // because the cut list stays shorter.
        EXPECT_EQ(after.zReports, whole.zReports.mid(0, after.zReports.size()));
        EXPECT_EQ(after.documents, whole.documents.mid(0, after.documents.size())) << "whole documents, in order";
    }
    sim.stop();

    // The database is not emptied first, so this read must add what is missing without doubling
    // what is there. After a disturbed read that succeeded, it checks that reading again changes
    // nothing.
    readUndisturbed(db, c.variant);
    const Snapshot healed = snapshot(db);
    EXPECT_EQ(healed.zReports, whole.zReports);
    EXPECT_EQ(healed.documents, whole.documents);
}

// Three variants, two modes and seven faults make 42 cases.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (int variant : {0, 1, 2}) {
        for (bool fast : {false, true}) {
            for (Fault f : {Fault::Late300, Fault::Late350, Fault::Late450, Fault::Pieces3By50, Fault::Pieces1By5,
                            Fault::Repeat, Fault::BadRecord}) {
                out.push_back({variant, fast, f});
            }
        }
    }
    return out;
}

// Builds names such as Variant0FastLate300, which are unique because they hold all three fields of
// the case.
INSTANTIATE_TEST_SUITE_P(Faults, ReadFaultTable, testing::ValuesIn(cases()), [](const auto& info) {
    return "Variant" + std::to_string(info.param.variant) + (info.param.fast ? "Fast" : "Normal") +
           name(info.param.fault);
});

} // namespace
