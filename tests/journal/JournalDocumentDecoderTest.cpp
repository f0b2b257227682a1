/*
 * Builds journal records byte by byte, runs them through the decoder and compares the receipt and
 * line rows that come out. A table holds one document per case, with its records and the wanted
 * rows; the parameterised test opens the document with a header answer and then applies the
 * records in order, since later ones build on earlier ones. Separate tests cover the header
 * itself, its error texts, records that arrive without an accepted header, and the state left
 * after the document is taken out.
 */
#include "RecordBytes.h"

#include "journal/JournalDocumentDecoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace {

constexpr bool k2016 = true;
constexpr bool k2021 = false;

// Money here has kopecks as decimals, while records hold whole kopecks and thousandths: price 625,
// sum 1250 and quantity 2000 become 6.25, 12.5 and 2.0, the last two negated in a return. An empty
// optional means the row has no value, as in a service receipt, and does not pass for 0.
struct WantLine {
    QString name;
    QString code;
    double price;
    std::optional<double> qty;
    std::optional<double> sum;
    QString tax = QStringLiteral("1");
    QString dep; // 2021 only
};

// One document and the rows it must leave. Order matters: in the 2016 return the payment leaves T,
// record 5 puts 10.00 before it and the end record -25.00 before that. Cancelling a fiscal receipt
// zeroes quantity and sum but keeps the price, even for a line that comes after the mark.
struct DocumentCase {
    const char* what;
    bool is2016;
    QString letter;
    QStringList records; // Base64 texts as matched in the answers
    // sumCh takes the payment and total text, sumCh2 the 2021 rounding, sumCh3 the sum of
    // discounts and markups: 12.50 - 3.00 gives 9.50. A {} in the table compares equal to an empty
    // string.
    QString sumCh, sumCh2, sumCh3;
    QList<WantLine> lines;
    bool ends = false; // the last record ends the document
};

QString b64(const RecordBytes& r) {
    return r.base64();
}

// Positions count from 1, so text at 69 takes the last 16 of 84 bytes; «Картка Visa 1234» fills
// them exactly.
RecordBytes payment2016(const QString& name, qint64 amount) {
    return RecordBytes(84, 3).le(17, 8, amount).le(41, 8, amount).text(69, name);
}
// The name again has the last 16 bytes, here from 217 to 232.
RecordBytes payment2021(const QString& name, qint64 amount) {
    return RecordBytes(232, 3).le(17, 8, amount).text(217, name);
}
RecordBytes discount(qint64 amount) {
    return RecordBytes(32, 4).le(25, 4, amount);
}
// The short form sets byte 5 and keeps four bytes of amount at 17. The 0x7777 right after would
// spoil the result if eight bytes were read, so -150 giving -1.50 proves the width. In 2016 the
// amount goes in front of the payment name; in 2021 it replaces the whole text.
RecordBytes record5(qint64 amount, bool short32 = false) {
    RecordBytes r(24, 5);
    return short32 ? r.le(5, 1, 1).le(17, 4, amount).le(21, 4, 0x7777) : r.le(17, 8, amount);
}
// The total fills the last eight bytes and goes in front of the text collected so far, negative in
// a return.
RecordBytes end2016(qint64 total) {
    return RecordBytes(48, 100).le(41, 8, total);
}
// Two signed bytes: -1 is stored as FF FF and read as -0.01. Fiscal and return receipts keep it; a
// service receipt ends without it.
RecordBytes end2021(qint64 rounding) {
    return RecordBytes(48, 100).le(7, 2, rounding);
}

// Each layout has its own mark of cancellation: no bytes in 2016, type 18 in 2021. The table also
// gives each mark to the other layout, where it must change nothing.
const QString kCancel2016;                                          // an empty Base64 text
const QString kCancel2021 = b64(RecordBytes(16, 18));               // type 18
// 0, 3 and 2 are Base64 characters, so the text must be cut before them; skipping foreign
// characters alone would add bytes to the record.
const QString kTrailer = QString("\t") + QChar(0x04) + "0000?3<2}"; // what a serial envelope may drag along

// Some cases turn on small numbers. A dep of 0xFF00 reads as 65280 - 65536 = -256, while 0xFEFF
// stays 65279: a high byte of FF makes the value negative. The 12-byte line has tax 3 at 7 and
// price 150 at 9, and what lies past its end reads as 0 or empty.
const DocumentCase kCases[] = {
    {"return receipt: a sale line gives money back",
     k2016,
     "S",
     {b64(lineRecord(k2016, 1, 625, 1250, 2000, 42, "Хліб"))},
     {},
     {},
     {},
     {{"Хліб", "42", 6.25, -2.0, -12.5}}},
    {"fiscal receipt: a reversal takes a line back",
     k2021,
     "F",
     {b64(lineRecord(k2021, 1, 1000, 1000, 1000, 7, "Сіль", 2, 3)),
      b64(lineRecord(k2021, 8, 1000, 1000, 1000, 7, "Сіль", 2, 3))},
     {},
     {},
     {},
     {{"Сіль", "7", 10.0, 1.0, 10.0, "2", "3"}, {"Сіль", "7", 10.0, -1.0, -10.0, "2", "3"}}},
    {"return receipt: a reversal is positive",
     k2016,
     "S",
     {b64(lineRecord(k2016, 8, 100, 100, 1000, 1, "A"))},
     {},
     {},
     {},
     {{"A", "1", 1.0, 1.0, 1.0}}},
    {"service receipt lines carry no amounts",
     k2016,
     "N",
     {b64(lineRecord(k2016, 1, 250, 500, 2000, 9, "Послуга")), b64(lineRecord(k2016, 8, 250, 500, 2000, 9, "Б"))},
     {},
     {},
     {},
     {{"Послуга", "9", 2.5, std::nullopt, std::nullopt}, {"Б", "9", 2.5, std::nullopt, std::nullopt}}},
    {"price 5 is 0.05",
     k2021,
     "F",
     {b64(lineRecord(k2021, 1, 5, 5, 1000, 1, "Пакет"))},
     {},
     {},
     {},
     {{"Пакет", "1", 0.05, 1.0, 0.05, "1", "1"}}},
    {"discount and markup add up", k2016, "F", {b64(discount(1250)), b64(discount(-300))}, {}, {}, "9.50", {}},
    {"2016 return: payment name, record 5, end total, cut to twenty",
     k2016,
     "S",
     {b64(payment2016("T", 2500)), b64(record5(1000)), b64(end2016(2500))},
     "-25.00 10.00 T",
     {},
     {},
     {},
     true},
    {"2016 long payment name is cut by the column, not here",
     k2016,
     "F",
     {b64(payment2016("Картка Visa 1234", 999)), b64(end2016(99999))},
     "999.99 Картка Visa 1234",
     {},
     {},
     {},
     true},
    {"2016 record 5 with a 32-bit amount",
     k2016,
     "F",
     {b64(payment2016("Готівка", 100)), b64(record5(-150, true))},
     "-1.50 Готівка",
     {},
     {},
     {}},
    {"2021 rounding FF FF in a fiscal receipt",
     k2021,
     "F",
     {b64(payment2021("Готівка", 1999)), b64(end2021(-1))},
     "19.99 Готівка",
     "-0.01",
     {},
     {},
     true},
    {"2021 rounding is kept for fiscal and return receipts only", k2021, "N", {b64(end2021(-2))}, {}, {}, {}, {}, true},
    {"2021 return payment gets a minus, unless it is zero",
     k2021,
     "S",
     {b64(payment2021("Готівка", 0)), b64(payment2021("Картка", 1250))},
     "-12.50 Картка",
     {},
     {},
     {}},
    {"2021 return payment of zero has no minus",
     k2021,
     "S",
     {b64(payment2021("Готівка", 0))},
     "0.00 Готівка",
     {},
     {},
     {}},
    {"2021 record 5 replaces the total",
     k2021,
     "F",
     {b64(payment2021("Готівка", 100)), b64(record5(4200))},
     "42.00",
     {},
     {},
     {}},
    {"2016 cancelled fiscal receipt: every line zeroed, also one after the mark",
     k2016,
     "F",
     {b64(lineRecord(k2016, 1, 100, 100, 1000, 1, "A")), b64(lineRecord(k2016, 1, 200, 400, 2000, 2, "B")), kCancel2016,
      b64(lineRecord(k2016, 1, 300, 300, 1000, 3, "C"))},
     "АН",
     {},
     {},
     {{"A", "1", 1.0, 0.0, 0.0}, {"B", "2", 2.0, 0.0, 0.0}, {"C", "3", 3.0, 0.0, 0.0}}},
    {"2021 cancelled return receipt, then its end",
     k2021,
     "S",
     {b64(lineRecord(k2021, 1, 100, 100, 1000, 1, "A")), kCancel2021, b64(end2021(0))},
     "АН",
     "0.00",
     {},
     {{"A", "1", 1.0, 0.0, 0.0, "1", "1"}},
     true},
    {"cancellation of a service receipt leaves a blank",
     k2016,
     "N",
     {b64(payment2016("X", 1)), kCancel2016},
     " ",
     {},
     {},
     {}},
    {"cancellation of a cash in/out changes nothing",
     k2021,
     "P",
     {b64(payment2021("Готівка", 100)), kCancel2021},
     "1.00 Готівка",
     {},
     {},
     {}},
    {"type 18 is no cancellation in the 2016 layout", k2016, "F", {kCancel2021}, {}, {}, {}, {}},
    {"two-byte fields FF00..FFFF",
     k2021,
     "F",
     {b64(lineRecord(k2021, 1, 1, 1, 1, 1, "x", 1, 0xFF00)), b64(lineRecord(k2021, 1, 1, 1, 1, 1, "y", 1, 0xFEFF))},
     {},
     {},
     {},
     {{"x", "1", 0.01, 0.001, 0.01, "1", "-256"}, {"y", "1", 0.01, 0.001, 0.01, "1", "65279"}}},
    {"a line above 21,474,836.47 keeps its money and a 64-bit code",
     k2016,
     "F",
     {b64(lineRecord(k2016, 1, 2147483647, 3000000000LL, 1000, 4294967297LL, "Авто"))},
     {},
     {},
     {},
     {{"Авто", "4294967297", 21474836.47, 1.0, 30000000.0}}},
    {"short records read missing fields as 0 and empty",
     k2021,
     "F",
     {b64(RecordBytes(12, 1).le(7, 1, 3).le(9, 4, 150)), b64(RecordBytes(1, 4)), b64(RecordBytes(3, 3))},
     "0.00 ",
     {},
     "0.00",
     {{"", "0", 1.5, 0.0, 0.0, "3", "0"}}},
    {"Windows-1251 name with zero padding, 72 bytes in 2021",
     k2021,
     "F",
     {b64(lineRecord(k2021, 1, 100, 100, 1000, 1, "Молоко 2,5% «Галичина» ґєїі"))},
     {},
     {},
     {},
     {{"Молоко 2,5% «Галичина» ґєїі", "1", 1.0, 1.0, 1.0, "1", "1"}}},
    {"an envelope's trailer after the Base64 text is no part of the record",
     k2021,
     "F",
     {b64(lineRecord(k2021, 1, 100, 100, 1000, 1, "A")) + kTrailer, b64(end2021(3)) + kTrailer},
     {},
     "0.03",
     {},
     {{"A", "1", 1.0, 1.0, 1.0, "1", "1"}},
     true},
    {"unlisted types and an empty 2021 record change nothing",
     k2021,
     "F",
     {b64(RecordBytes(64, 2).le(17, 8, 5)), b64(RecordBytes(40, 12).le(17, 8, 5)), QString(), "QUJD"},
     {},
     {},
     {},
     {}},
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of DocumentCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.what;
}

class JournalDocumentDecoderTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(JournalDocumentDecoderTest, RecordsBecomeRows) {
    const DocumentCase& c = GetParam();
    QStringList trace;
    JournalDocumentDecoder decoder(c.is2016 ? JournalFormat::Format2016 : JournalFormat::Format2021,
                                   [&](const QString& line) { trace << line; });
    // The number 121, the time and the register number from this header come back in each line row
    // checked below.
    ASSERT_TRUE(decoder.StartReceipt(headerAnswer("121", "14-12-26 10:15:30", c.letter, "12")).ok());
    bool ended = false;
    for (int i = 0; i < c.records.size(); ++i) {
        ended = decoder.ApplyJournalRecord(c.records[i]);
        // Just the last record may report the end, and just where the case says so; an earlier
        // true fails with its index.
        EXPECT_EQ(ended, c.ends && i == c.records.size() - 1) << "record " << i;
    }
    const JournalDocument& doc = decoder.document();
    EXPECT_EQ(doc.receipt.sumCh, c.sumCh);
    EXPECT_EQ(doc.receipt.sumCh2, c.sumCh2);
    EXPECT_EQ(doc.receipt.sumCh3, c.sumCh3);
    ASSERT_EQ(doc.lines.size(), c.lines.size());
    for (int i = 0; i < c.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const LineRow& got = doc.lines[i];
        const WantLine& want = c.lines[i];
        EXPECT_EQ(got.namePr, want.name);
        EXPECT_EQ(got.codePr, want.code);
        // diPr is the code as a number; even 4294967297 is exact in a double.
        EXPECT_EQ(got.diPr, want.code.toDouble());
        EXPECT_DOUBLE_EQ(*got.pricePr, want.price);
        EXPECT_EQ(got.qtyPr, want.qty);
        EXPECT_EQ(got.sumPr, want.sum);
        EXPECT_EQ(got.taxPr, want.tax);
        EXPECT_EQ(got.dep, want.dep);
        EXPECT_EQ(got.diChek, 121);
        EXPECT_EQ(got.zn, QStringLiteral("КР00012345"));
        EXPECT_EQ(got.dataPr, QDateTime(QDate(2026, 12, 14), QTime(10, 15, 30)));
    }
    // Every record writes at least the common trace, ending with the rule of 40 underscores.
    EXPECT_GE(trace.count(QString(40, u'_')), c.records.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalDocumentDecoderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 // GoogleTest names may hold just letters, digits and underscores
                                 // and must be unique, so two descriptions have to differ by more
                                 // than punctuation. The cast is needed because isalnum is
                                 // undefined for negative char values.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The date is cut after the seconds: " extra" reaches neither the row nor the trace. The unknown
// letter X is no error, it gives a null type.
TEST(JournalDocumentDecoder, HeaderBecomesTheReceiptRow) {
    struct Case {
        QString letter, typeCh;
    } cases[] = {
        {"N", "Служебный чек "}, {"F", "Фискальный чек "}, {"S", "Возврат "},
        {"P", "ВН/ВД "},         {"Z", "Z -отчёт "},       {"X", QString()},
    };
    for (const Case& c : cases) {
        QStringList trace;
        JournalDocumentDecoder decoder(JournalFormat::Format2016, [&](const QString& line) { trace << line; });
        const HeaderStatus st = decoder.StartReceipt(headerAnswer("57", "01-02-26 08:09:10 extra", c.letter, "3"));
        ASSERT_TRUE(st.ok()) << st.error.toStdString();
        const ReceiptRow& r = decoder.document().receipt;
        EXPECT_EQ(r.diChek, 57);
        EXPECT_EQ(r.dataCh, QDateTime(QDate(2026, 2, 1), QTime(8, 9, 10)));
        EXPECT_EQ(r.typeCh, c.typeCh);
        // QString treats null and empty as equal in ==, so nullness is checked on its own.
        EXPECT_EQ(r.typeCh.isNull(), c.typeCh.isNull());
        EXPECT_EQ(r.z, 3);
        EXPECT_EQ(r.zn, QStringLiteral("КР00012345"));
        EXPECT_EQ(decoder.typeLetter(), c.letter);
        EXPECT_EQ(trace, QStringList({"Data 01-02-26 08:09:10", "type " + c.letter, "Z 3", "zn КР00012345"}));
    }
}

// An unreadable document number gives a message without it; a bad date or Z report number is told
// together with the document number, here 12. An answer with none of the fields fails on the
// number.
TEST(JournalDocumentDecoder, HeaderThatDoesNotReadIsAnError) {
    struct Case {
        QString answer;
        QString error;
    } cases[] = {
        {headerAnswer("12a", "01-02-26 08:09:10", "F", "3"),
         "Заголовок документа не читается: номер документа «12a» не является целым числом"},
        {headerAnswer("12", "32-13-26 08:09:10", "F", "3"),
         "Заголовок документа 12 не читается: «32-13-26 08:09:10» не является датой"},
        {headerAnswer("12", "", "F", "3"), "Заголовок документа 12 не читается: «» не является датой"},
        {headerAnswer("12", "01-02-26 08:09:10", "F", "Z3"),
         "Заголовок документа 12 не читается: номер Z-отчёта «Z3» не является целым числом"},
        {QString(QChar(0x2122)), "Заголовок документа не читается: номер документа «» не является целым числом"},
        {QStringLiteral("}"), "Заголовок документа не читается: номер документа «» не является целым числом"},
    };
    for (const Case& c : cases) {
        JournalDocumentDecoder decoder(JournalFormat::Format2021);
        EXPECT_EQ(decoder.StartReceipt(c.answer).error, c.error);
        EXPECT_FALSE(decoder.started());
        // Records without a document are not applied anywhere.
        EXPECT_FALSE(decoder.ApplyJournalRecord(b64(end2021(1))));
        // Had the record been applied, its rounding of 1 would stand here as "0.01".
        EXPECT_TRUE(decoder.document().receipt.sumCh2.isEmpty());
    }
}

// Taking hands over the lines and resets the decoder, which then needs a new StartReceipt before
// it applies records again.
TEST(JournalDocumentDecoder, TakingTheDocumentLeavesNone) {
    JournalDocumentDecoder decoder(JournalFormat::Format2016);
    ASSERT_TRUE(decoder.StartReceipt(headerAnswer("5", "01-02-26 08:09:10", "F", "1")).ok());
    decoder.ApplyJournalRecord(b64(lineRecord(k2016, 1, 1, 1, 1, 1, "A")));
    const JournalDocument doc = decoder.takeDocument();
    EXPECT_EQ(doc.lines.size(), 1);
    EXPECT_FALSE(decoder.started());
    EXPECT_TRUE(decoder.document().lines.isEmpty());
}

} // namespace
