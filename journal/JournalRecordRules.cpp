// What each journal record type does to the document under construction, in both record layouts.
#include "JournalDocumentDecoder.h"
#include "JournalNumbers.h"

#include <span>

using namespace JournalNumbers;

namespace {

// The values are compared with the byte at position 1 of a record. The enum is unscoped so that
// its names can serve as case labels for the integer that ReadLeValue returns.
enum RecordType : int {
    kSale = 1,
    kPayment = 3,
    kDiscount = 4,
    kRecord5 = 5,
    kReversal = 8,
    kTotals = 12,
    kCancel2021 = 18,
    kEnd = 100,
};

// Rules::cancel() writes this text into the receipt and ApplyJournalRecord compares against it, so
// the text in the receipt doubles as the cancelled flag. Both sides have to use this one string.
const QString& cancelledMark() {
    static const QString mark = QStringLiteral("АН");
    return mark;
}

// A numeric field to be traced, its position counted from 1. The label is printed directly against
// the number, so a gap between them has to be part of the label.
struct Field {
    const char* label;
    int position;
    int width;
};

// The fields of a line record that both layouts keep in the same places (bcode overlaps the code by one byte).
constexpr Field kLineAmounts[] = {{"vat ", 7, 1},      {"filter1 ", 8, 1}, {"prc ", 9, 4},
                                  {"filter2 ", 13, 4}, {"summa ", 17, 8},  {"icode ", 25, 8},
                                  {"bcode ", 32, 8},   {"??? ", 40, 1},    {"qty ", 41, 4}};

// Applies one record to the document. It holds references to the record, the letter, the document
// and the log, so it must not outlive them; ApplyJournalRecord makes a new one per record.
// Whatever has to last from one record to the next is kept in the document.
class Rules {
public:
    Rules(JournalFormat format, const QByteArray& record, const QString& letter, qint64 number, JournalDocument& doc,
          const JournalLog& log)
        : m_is2016(format == JournalFormat::Format2016), m_record(record), m_letter(letter), m_number(number),
          m_doc(doc), m_log(log) {}

    // Checked before larger trace blocks so that their texts are not built when there is no log;
    // trace() tests the log again for callers that skip this.
    bool tracing() const { return bool(m_log); }
    void trace(const QString& line) const {
        if (m_log) {
            m_log(line);
        }
    }
    void traceField(const Field& f) const {
        trace(QLatin1String(f.label) + ReadLeNumber(m_record, f.position, f.width));
    }
    void traceFields(std::span<const Field> fields) const {
        for (const Field& f : fields) {
            traceField(f);
        }
    }
    // Lets callers pass a braced list. The span points into the list's temporary storage, which
    // lasts until the call ends, so it must not be kept.
    void traceFields(std::initializer_list<Field> fields) const {
        traceFields(std::span<const Field>(fields.begin(), fields.size()));
    }

    bool is(const char* letter) const { return m_letter == QLatin1String(letter); }
    bool fiscalOrReturn() const { return is("F") || is("S"); }
    QString money(int position, int width) const { return ReadLeMoney(m_record, position, width); }
    QString text(int position, int width) const { return ReadText(m_record, position, width); }

    void commonTrace() const;
    void line(int type);
    void payment();
    void discount();
    void record5();
    void totals() const;
    void cancel();
    void end();

private:
    void traceLine2016(int type) const;
    void traceLine2021(int type, const QString& name) const;

    bool m_is2016;
    const QByteArray& m_record;
    const QString& m_letter;
    qint64 m_number;
    JournalDocument& m_doc;
    const JournalLog& m_log;
};

void Rules::commonTrace() const {
    if (!tracing()) {
        return;
    }
    trace(QStringLiteral("Тип Чека ") + m_letter);
    trace(QStringLiteral("dt размер =") + QString::number(m_record.size()));
    trace(QStringLiteral("dt Decode Hex=") + QString::fromLatin1(m_record.toHex().toUpper()));
    trace(QStringLiteral("Тип Пакета="));
    trace(QStringLiteral("Hex=") + QString::fromLatin1(m_record.left(1).toHex().toUpper()));
    trace(QString(40, QLatin1Char('_')));
}

// Types 1 (sale) and 8 (reversal) differ only in the sign: a reversal in a fiscal receipt takes a line back,
// a sale line of a return receipt gives money back. Other documents carry no amounts on their lines.
void Rules::line(int type) {
    // Zero means that the letter is neither "F" nor "S"; the sum and quantity then stay as LineRow
    // initialises them, while price, code and name are still filled in.
    int sign = 0;
    if (is("F")) {
        sign = type == kSale ? 1 : -1;
    } else if (is("S")) {
        sign = type == kSale ? -1 : 1;
    }

    LineRow row;
    row.dataPr = m_doc.receipt.dataCh;
    row.diChek = m_number;
    row.zn = m_doc.receipt.zn;
    row.taxPr = ReadLeNumber(m_record, 7, 1);
    row.pricePr = double(ReadLeValue(m_record, 9, 4)) / 100.0;
    // A sum field of 1250 and a quantity field of 2000 in an "F" sale give 12.50 and 2.0; the same
    // fields in a reversal give -12.50 and -2.0. Quantities are in thousandths, sums in
    // hundredths.
    if (sign != 0) {
        // Signed as a number: the lowest eight-byte value has no negative counterpart among integers.
        row.sumPr = sign * (double(ReadLeValue(m_record, 17, 8)) / 100.0);
        row.qtyPr = sign * (double(ReadLeValue(m_record, 41, 4)) / 1000.0);
    }
    const qint64 code = ReadLeValue(m_record, 25, 8);
    row.codePr = QString::number(code);
    // A double holds whole numbers exactly up to 2^53, so a longer code is rounded here; codePr
    // keeps its digits in full.
    row.diPr = double(code);
    // The name starts at byte 45 in both layouts but differs in length. Reading 72 bytes from a
    // 2016 record would run into the fields from byte 77 on whenever the name fills its 32 bytes.
    row.namePr = text(45, m_is2016 ? 32 : 72);
    if (!m_is2016) {
        row.dep = ReadLeNumber(m_record, 134, 2);
    }

    if (tracing()) {
        if (m_is2016) {
            traceLine2016(type);
        } else {
            traceLine2021(type, row.namePr);
        }
    }
    // Moved last, because the trace above still reads the row's name.
    m_doc.lines.append(std::move(row));
}

void Rules::traceLine2016(int type) const {
    if (type == kSale) {
        trace(QStringLiteral("Фискальный Чек"));
    }
    trace(QString::fromLatin1(m_record.toHex().toUpper()));
    trace(QString::number(m_record.size()));
    traceFields({{"type ", 1, 1}, {"filter0 ", 2, 1}, {"operation ", 3, 2}, {"cancel ", 5, 1}, {"Myplu ", 6, 1}});
    traceFields(kLineAmounts);
    trace(text(45, 32));
    traceFields({{"ClPetc ", 77, 1},
                 {"dep ", 78, 1},
                 {"filter3 ", 79, 2},
                 {"IncDec", 81, 4},
                 {"grp ", 85, 1},
                 {"vatGrp", 86, 1}});
}

void Rules::traceLine2021(int type, const QString& name) const {
    if (type == kSale) {
        trace(QStringLiteral("Фискальный Чек"));
        traceFields(kLineAmounts);
        trace(QStringLiteral("     название"));
        // mid() counts from 0, so 44 is the same place as position 45 of the name.
        trace(QString::fromLatin1(m_record.mid(44, 72).toHex().toUpper()));
    } else {
        traceFields({{"filter1 ", 8, 1}, {"prc ", 9, 4}});
    }
    trace(name);
    traceField({"dep ", 134, 2});
}

// Sets the receipt's payment text, replacing what stood there. In the 2016 layout this is just the
// name at byte 69, and record5() and end() later put amounts in front of it; in the 2021 layout
// amount and name come from this one record.
void Rules::payment() {
    ReceiptRow& receipt = m_doc.receipt;
    if (m_is2016) {
        if (tracing()) {
            traceFields({{"type ", 1, 1},
                         {"filter0 ", 2, 1},
                         {"operation ", 3, 2},
                         {"ClPay ", 5, 1},
                         {"filter1 ", 6, 11},
                         {"sInput ", 17, 8},
                         {"sResto ", 25, 8},
                         {"sRestoFor ", 33, 8},
                         {"sPYN ", 41, 8}});
            trace(QStringLiteral("RRN ") + text(49, 16));
            traceField({"filter2 ", 65, 4});
            trace(QStringLiteral("     оплачено"));
            trace(QStringLiteral("pay_name ") + text(69, 16));
        }
        receipt.sumCh = text(69, 16);
        return;
    }
    const QString amount = money(17, 8);
    QString sum = amount + QLatin1Char(' ') + text(217, 16);
    // Without the zero test a return with no amount would read "-0.00". A return of 1250
    // hundredths starts with "-12.50".
    if (is("S") && amount != QLatin1String("0.00")) {
        sum.prepend(QLatin1Char('-'));
    }
    receipt.sumCh = sum;
    traceField({"Rounding ", 223, 2});
}

void Rules::discount() {
    ReceiptRow& receipt = m_doc.receipt;
    const QString amount = money(25, 4);
    // Discounts add up over the receipt's records: the first is taken as it is, and "1.00"
    // followed by "0.50" leaves "1.50".
    receipt.sumCh3 = receipt.sumCh3.isEmpty() ? amount : SumMoneyTexts(receipt.sumCh3, amount);
}

void Rules::record5() {
    // With byte 5 set the register keeps a 32-bit amount; otherwise the whole eight bytes.
    const QString amount = ReadLeValue(m_record, 5, 1) == 1 ? money(17, 4) : money(17, 8);
    ReceiptRow& receipt = m_doc.receipt;
    if (m_is2016) {
        // Puts the amount before the text already there, so the payment record has to come first,
        // as payment() would overwrite it. An amount of 500 before a text "X" gives "5.00 X".
        receipt.sumCh = amount + QLatin1Char(' ') + receipt.sumCh;
        return;
    }
    receipt.sumCh = amount;
    traceField({"#$05 sum_ch ", 17, 8});
}

// Writes to the log alone and leaves the document unchanged; the 2016 layout traces nothing here.
void Rules::totals() const {
    if (m_is2016 || !tracing()) {
        return;
    }
    trace(QStringLiteral("итог #$0C"));
    trace(QStringLiteral("17"));
    trace(money(17, 8));
    trace(QStringLiteral("32"));
    trace(money(33, 8));
}

// Receipts of type "F" and "S" get the mark that makes ApplyJournalRecord zero their lines. A "P"
// document keeps its text, and other types get a single blank.
void Rules::cancel() {
    if (fiscalOrReturn()) {
        m_doc.receipt.sumCh = cancelledMark();
    } else if (!is("P")) {
        m_doc.receipt.sumCh = QStringLiteral(" ");
    }
}

void Rules::end() {
    ReceiptRow& receipt = m_doc.receipt;
    if (m_is2016) {
        trace(QStringLiteral("                   конец чека"));
        traceField({"sTL ", 41, 8});
        // The total goes in front of what payment() and record5() have gathered: "5.00 X" and a
        // total of 2000 become "20.00 5.00 X", with a leading minus on a return.
        QString sum = money(41, 8) + QLatin1Char(' ') + receipt.sumCh;
        if (is("S")) {
            sum.prepend(QLatin1Char('-'));
        }
        receipt.sumCh = sum;
        return;
    }
    if (tracing()) {
        trace(QStringLiteral("                   итог чека"));
        traceField({"u8 tagRClass type ", 1, 1});
        trace(QStringLiteral("округление ") + AmountText(ReadLeValue(m_record, 7, 2), 2));
        trace(QStringLiteral("округление2 ") + money(7, 2));
    }
    if (fiscalOrReturn()) {
        // The two-byte field can be negative: FB FF reads as -5 and is stored as "-0.05".
        receipt.sumCh2 = money(7, 2);
    }
}

} // namespace

// Applies one record and returns true when it was the end record (type 100), so the caller can
// tell that the document is complete. Records must come in the order of the journal, because
// several rules replace or extend the text left by earlier ones.
bool ApplyJournalRecord(JournalFormat format, const QString& base64Text, const QByteArray& record,
                        const QString& typeLetter, qint64 documentNumber, JournalDocument& document,
                        const JournalLog& log) {
    Rules rules(format, record, typeLetter, documentNumber, document, log);
    rules.commonTrace();
    bool ends = false;
    // In the 2016 layout an empty text is itself the cancel signal; the 2021 layout uses record
    // type 18 for it. The text is tested, not the bytes, so a text that merely fails to decode
    // does not cancel the receipt.
    if (format == JournalFormat::Format2016 && base64Text.isEmpty()) {
        rules.cancel();
    } else if (!record.isEmpty()) {
        switch (ReadLeValue(record, 1, 1)) {
        case kSale:
        case kReversal:
            rules.line(int(ReadLeValue(record, 1, 1)));
            break;
        case kPayment:
            rules.payment();
            break;
        case kDiscount:
            rules.discount();
            break;
        case kRecord5:
            rules.record5();
            break;
        case kTotals:
            rules.totals();
            break;
        case kCancel2021:
            if (format == JournalFormat::Format2021) {
                rules.cancel();
            }
            break;
        case kEnd:
            rules.end();
            ends = true;
            break;
        default:
            break; // other record types carry nothing the database keeps
        }
    }
    // A cancelled receipt keeps its lines, with nothing sold: also those that came after the mark.
    if (document.receipt.sumCh == cancelledMark()) {
        // Runs after every record, so the call that sets the mark clears the lines gathered so far
        // and later calls clear new ones. It cannot wait for the end record: in the 2016 layout
        // end() puts a total before the mark, and the comparison no longer matches. Price, code
        // and name stay.
        for (LineRow& line : document.lines) {
            line.qtyPr = 0.0;
            line.sumPr = 0.0;
        }
    }
    return ends;
}
