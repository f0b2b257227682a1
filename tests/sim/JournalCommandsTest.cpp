/*
 * Checks the register's journal and Z report commands, the journal generator and the loading of
 * journal state. A fixed JSON state is turned into a register of a given variant, and commands are
 * run on it through execute(). Command 125 is stateful: a header request selects a document, and
 * each later request for records or printed text moves on to the next piece until nothing is left.
 * The generator tests work on the state alone and compare it through its JSON dump.
 */
#include "sim/JournalEncoder.h"
#include "sim/JournalGenerator.h"
#include "sim/SimRegister.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The journal covers the cases the commands must tell apart: a full receipt, a cancelled one with
// its own printed text, a Z document without records and a raw record. Document 10 adds up: 2 x
// 12.50 + 30.00 + 0.25 x 250.00 = 117.50. A sale without "qty" counts as one piece.
const char* kState = R"({
  "identity": "КР00012345",
  "header": ["ТОВ Ромашка"],
  "nZreport": 1,
  "zReports": [
    {"z": 1, "date": "14-12-26 21:00:05", "document": 12, "receipts": 2,
     "turnover": ["100.50", "20.00", "0", "0", "0.05"], "returnReceipts": 1, "returns": ["12.50"]}
  ],
  "journal": [
    {"number": 10, "date": "14-12-26 09:00:00", "type": "F", "z": 1, "records": [
      {"kind": "sale", "code": 5, "name": "Хліб", "price": "12.50", "qty": "2.000", "tax": 1},
      {"kind": "sale", "code": 6, "name": "Молоко", "price": "30.00"},
      {"kind": "sale", "code": 7, "name": "Сир", "price": "250.00", "qty": "0.250"},
      {"kind": "payment", "amount": "117.50", "name": "Готівка"},
      {"kind": "end", "amount": "117.50"}]},
    {"number": 11, "date": "14-12-26 10:00:00", "type": "S", "z": 1, "records": [
      {"kind": "sale", "code": 5, "name": "Хліб", "price": "12.50"},
      {"kind": "cancel", "status": "X"}],
     "text": ["рядок 1", "рядок 2"]},
    {"number": 12, "date": "14-12-26 21:00:05", "type": "Z", "z": 1, "records": []},
    {"number": 13, "date": "15-12-26 08:00:00", "type": "P", "z": 2, "records": [
      {"kind": "raw", "base64": "QUJD\t"}]}
  ]
})";

SimRegister reg(int variant) {
    QString error;
    auto state = SimState::fromJson(kState, &error);
    // EXPECT is used because ASSERT needs a function returning void. On a bad state the register
    // gets an empty one, so the test fails with the message and does not crash.
    EXPECT_TRUE(state) << error.toStdString();
    return SimRegister(state.value_or(SimState()), variant);
}

TEST(JournalCommands, ZReportAnswers) {
    SimRegister r = reg(1);
    // The first field selects the part of the report, and the other two name the first and last Z
    // number.
    EXPECT_EQ(r.execute(114, {"4", "1", "1"}).values, QStringList({"1", "12", "14-12-26 21:00:05"}));
    // The receipt count comes first, then five turnovers and their total: 100.50 + 20.00 + 0.05 =
    // 120.55. Amounts given as "0" are answered as "0.00".
    EXPECT_EQ(r.execute(114, {"1", "1", "1"}).values,
              QStringList({"2", "100.50", "20.00", "0.00", "0.00", "0.05", "120.55"}));
    EXPECT_EQ(r.execute(114, {"7", "1", "1"}).values,
              QStringList({"1", "12.50", "0.00", "0.00", "0.00", "0.00", "12.50"}));
    // There is no report 2, which is a different error from the unknown selector 9 below.
    EXPECT_EQ(r.execute(114, {"4", "2", "2"}).errorCode, SimErrors::kNoSuchDocument);
    EXPECT_EQ(r.execute(114, {"9", "1", "1"}).errorCode, SimErrors::kBadParameter);
}

TEST(JournalCommands, JournalSearch) {
    SimRegister r = reg(0);
    // Without dates the answer is the count, then the first and last number. With dates the second
    // value is the date of the first document found. When both ends are 21:00:05, document 10 from
    // 09:00 that day is still found. An empty period is a success with zero numbers, not an error.
    struct Case {
        QStringList fields;
        QStringList values;
    } cases[] = {
        {{"", ""}, {"0", "4", "10", "13"}},
        {{"", "", ""}, {"0", "4", "10", "13"}},
        {{"14-12-26 21:00:05", "14-12-26 21:00:05"}, {"0", "14-12-26 09:00:00", "10", "12"}},
        {{"15-12-26 00:00:00", "16-12-26 00:00:00"}, {"0", "15-12-26 08:00:00", "13", "13"}},
        {{"13-12-26 21:00:05", "13-12-26 21:00:05"}, {"0", "Немає даних", "0", "0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.execute(124, c.fields).values, c.values) << c.fields.join('|').toStdString();
    }
    EXPECT_EQ(r.execute(124, {"x", "y"}).errorCode, SimErrors::kBadParameter);
    r.journalFault = true;
    // The fault shows as -1 in the first value of a search by date, while the search without dates
    // is unaffected.
    EXPECT_EQ(r.execute(124, {"14-12-26 21:00:05", "14-12-26 21:00:05"}).values.value(0), "-1");
    EXPECT_EQ(r.execute(124, {"", ""}).values.value(3), "13") << "the range still reads";
}

TEST(JournalCommands, HeaderSelectsTheDocument) {
    SimRegister r = reg(2);
    const CommandResult h = r.execute(125, {"0", "11"});
    ASSERT_TRUE(h.ok);
    // The count is asserted because the identity is then read at index 10.
    ASSERT_EQ(h.values.size(), 11);
    EXPECT_EQ(h.values.mid(0, 4), QStringList({"11", "14-12-26 10:00:00", "S", "1"}));
    EXPECT_EQ(h.values.at(10), "КР00012345");
    EXPECT_EQ(r.execute(125, {"0", "99"}).errorCode, SimErrors::kNoSuchDocument);
    EXPECT_EQ(r.execute(125, {"7", "11"}).errorCode, SimErrors::kBadParameter);
}

QByteArray b64(const SimRegister& r, int document, int record, bool format2021) {
    // Document and record are positions from 0, not journal numbers: document 10 of the state is
    // index 0.
    return JournalEncoder::base64(r.state().journal.at(document).records.at(record), format2021);
}

TEST(JournalCommands, Records2016SeveralPerAnswer) {
    SimRegister r = reg(0);
    EXPECT_EQ(r.execute(125, {"2", ""}).errorCode, SimErrors::kNoSuchDocument) << "nothing selected yet";
    ASSERT_TRUE(r.execute(125, {"0", "10"}).ok);
    // Three 2016 lines of 119 bytes each do not share an answer; payment and end do.
    QList<QByteArray> answers;
    // Each call returns the next group of records, and the loop ends at the first error, which
    // here means the document is used up.
    for (CommandResult a = r.execute(125, {"2", ""}); a.ok; a = r.execute(125, {"2", ""}))
        answers << *a.rawData;
    // Five records fit into four answers: one for each sale, and one shared by payment and end.
    // Two sale lines would take at least 2 x 119 = 238 bytes, above the limit of 219 checked
    // below.
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers[0], "P\t" + b64(r, 0, 0, false) + "\t");
    EXPECT_EQ(answers[2], "P\t" + b64(r, 0, 2, false) + "\t");
    // A closing brace separates the two records, each with its own status and text.
    EXPECT_EQ(answers[3], "P\t" + b64(r, 0, 3, false) + "\t}F\t" + b64(r, 0, 4, false) + "\t");
    for (const QByteArray& a : answers)
        EXPECT_LE(a.size(), 219);
    EXPECT_EQ(r.execute(125, {"2", ""}).errorCode, SimErrors::kNothingLeft);

    // A cancellation is an empty text; a status of the state's own is sent as given.
    ASSERT_TRUE(r.execute(125, {"0", "11"}).ok);
    // Selecting document 11 starts at its first record, although document 10 had been read to the
    // end.
    EXPECT_EQ(*r.execute(125, {"2", ""}).rawData, "P\t" + b64(r, 1, 0, false) + "\t}X\t\t");
}

TEST(JournalCommands, Records2021OnePerAnswer) {
    SimRegister r = reg(1);
    ASSERT_TRUE(r.execute(125, {"0", "11"}).ok);
    // The document number is repeated in each request; naming the same one continues with its next
    // record and does not start over.
    EXPECT_EQ(*r.execute(125, {"2", "11"}).rawData, "0\t" + b64(r, 1, 0, true) + "\t");
    EXPECT_EQ(*r.execute(125, {"2", "11"}).rawData, "X\t" + b64(r, 1, 1, true) + "\t");
    // In this format a cancellation is 16 bytes, the first 0x12 and the rest zero, and not an
    // empty text as in the 2016 one.
    EXPECT_EQ(b64(r, 1, 1, true), QByteArray(16, '\0').replace(0, 1, "\x12").toBase64());
    EXPECT_EQ(r.execute(125, {"2", "11"}).errorCode, SimErrors::kNothingLeft);
    // Naming another document starts on its records; a raw Base64 text goes out as it stands.
    EXPECT_EQ(*r.execute(125, {"2", "13"}).rawData, "1\tQUJD\t\t");
    EXPECT_EQ(r.execute(125, {"2", "12"}).errorCode, SimErrors::kNothingLeft) << "a document without records";
    EXPECT_EQ(r.execute(125, {"2", "99"}).errorCode, SimErrors::kNoSuchDocument);
}

TEST(JournalCommands, PrintedTextLineByLine) {
    SimRegister r = reg(2);
    ASSERT_TRUE(r.execute(125, {"0", "11"}).ok);
    // Printed text is read by the same command with selector 1, one line for each request.
    EXPECT_EQ(r.execute(125, {"1", "11"}).values, QStringList{"рядок 1"});
    EXPECT_EQ(r.execute(125, {"1", "11"}).values, QStringList{"рядок 2"});
    EXPECT_EQ(r.execute(125, {"1", "11"}).errorCode, SimErrors::kNothingLeft);
    // Without a text of its own the document prints its records under the receipt header.
    QStringList made;
    for (CommandResult a = r.execute(125, {"1", "10"}); a.ok; a = r.execute(125, {"1", "10"}))
        made << a.values.value(0);
    EXPECT_EQ(made.first(), "ТОВ Ромашка");
    // The line is made from the sale record: quantity, price and their product, 2 x 12.50 = 25.00.
    EXPECT_TRUE(made.contains("  2.000 x 12.50 = 25.00"));
    EXPECT_TRUE(made.contains("Готівка 117.50"));
    EXPECT_EQ(made.last(), "ФН КР00012345");
}

TEST(JournalGenerator, DeterministicRealisticAndDumped) {
    // Each call starts from a fresh demo state, so two runs with one seed can differ only if the
    // generator itself does.
    auto make = [](quint32 seed) {
        SimState s = SimState::demo();
        JournalGenerator::generate(s, {300, 0, seed, QDate(2026, 11, 1)});
        return s;
    };
    const SimState a = make(7);
    EXPECT_EQ(a.toJson(), make(7).toJson());
    EXPECT_NE(a.toJson(), make(8).toJson());
    ASSERT_EQ(a.journal.size(), 300);
    EXPECT_EQ(a.journal.first().number, 1);
    EXPECT_EQ(a.journal.last().number, 300);
    // mid(8) takes the time after the eight characters of the date, so the test fixes the day and
    // leaves the time open.
    EXPECT_EQ(a.journal.first().date, "01-11-26" + a.journal.first().date.mid(8));

    QMap<QString, int> types;
    int cancelled = 0, reversals = 0, discounts = 0;
    for (const SimDocument& d : a.journal) {
        ++types[d.type];
        for (const SimRecord& rec : d.records) {
            // The comparison gives 0 or 1, so adding it counts the records of that kind.
            cancelled += rec.kind == SimRecord::Kind::Cancel;
            reversals += rec.kind == SimRecord::Kind::Reversal;
            discounts += rec.kind == SimRecord::Kind::Discount;
        }
    }
    for (const char* type : {"F", "S", "N", "P", "Z"})
        EXPECT_GT(types.value(type), 0) << type;
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(reversals, 0);
    EXPECT_GT(discounts, 0);
    // Every closed day has its Z document and Z report; nZreport names the last.
    ASSERT_EQ(a.zReports.size(), types.value("Z"));
    EXPECT_EQ(a.nZreport, QString::number(a.zReports.last().z));
    for (const SimZReport& z : a.zReports) {
        // Numbers run from 1 without gaps, so document N stands at index N - 1.
        const SimDocument& doc = a.journal.at(int(z.document - 1));
        EXPECT_EQ(doc.type, "Z");
        EXPECT_EQ(doc.date, z.date);
        EXPECT_EQ(doc.z, z.z);
    }

    // The dump keeps the journal, and a second generation numbers on from it.
    auto again = SimState::fromJson(QJsonDocument(a.toJson()).toJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toJson(), a.toJson());
    // Five more documents are added to the 300, so the first new one is at index 300 with number
    // 301. Its day follows the last closed one, hence the next Z number.
    JournalGenerator::generate(*again, {5, 0, 1, QDate(2027, 1, 1)});
    EXPECT_EQ(again->journal.at(300).number, 301);
    EXPECT_EQ(again->journal.at(300).z, a.zReports.last().z + 1);
}

TEST(JournalState, LastZReportIsTheRegistersUnlessGiven) {
    // Without "nZreport" the number comes from the last report, 3; a given 9 is kept even though
    // it differs.
    EXPECT_EQ(SimState::fromJson(R"({"zReports":[{"z":3,"date":"14-12-26 21:00:00"}]})")->nZreport, "3");
    EXPECT_EQ(SimState::fromJson(R"({"nZreport":9,"zReports":[{"z":3,"date":"14-12-26 21:00:00"}]})")->nZreport, "9");
}

TEST(JournalState, BadJournalEntriesAreRefused) {
    // Each text has one fault: number 0, a date that is no date, an unknown record kind, a decimal
    // comma, a letter that is no hex digit, and a turnover that is no number.
    for (const char* json :
         {R"({"journal":[{"number":0,"date":"14-12-26 09:00:00"}]})",
          R"({"journal":[{"number":1,"date":"yesterday"}]})",
          R"({"journal":[{"number":1,"date":"14-12-26 09:00:00","records":[{"kind":"gift"}]}]})",
          R"({"journal":[{"number":1,"date":"14-12-26 09:00:00","records":[{"kind":"sale","price":"1,5"}]}]})",
          R"({"journal":[{"number":1,"date":"14-12-26 09:00:00","records":[{"kind":"raw","hex":"0G"}]}]})",
          R"({"zReports":[{"z":1,"date":"14-12-26 21:00:00","turnover":["x"]}]})"}) {
        // Declared inside the loop so that a message left by an earlier case cannot pass for this
        // one's.
        QString error;
        EXPECT_FALSE(SimState::fromJson(json, &error)) << json;
        EXPECT_FALSE(error.isEmpty()) << json;
    }
}

} // namespace
