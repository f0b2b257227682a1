// Commands 114 (a Z report), 124 (journal search) and 125 (journal documents: header, records, printed text).
#include "JournalEncoder.h"
#include "ReceiptText.h"
#include "SimRegister.h"

#include "common/Formats.h"
#include "common/Win1251.h"

namespace {

// A variant-0 register answers in short frames, whose data part the PC cannot frame beyond 219 bytes; it puts
// into one answer as many records as fit (at least one).
constexpr int kShortFrameData = 219;

// Amounts are integers in hundredths throughout; they become decimal text just here, on the way
// out.
QString money(qint64 value) {
    return Formats::fixedPoint(value, 2);
}

// The result points into the state's list and holds until that list changes. A field that is not a
// number matches nothing.
const SimZReport* findZReport(const SimState& state, const QString& field) {
    const auto z = Formats::parseInteger(field);
    for (const SimZReport& report : state.zReports)
        if (z && report.z == *z)
            return &report;
    return nullptr;
}

// Gives an index, not a pointer, because the journal cursor keeps it between requests. Returns -1
// for an unknown number or unreadable text.
int findDocument(const SimState& state, const QString& field) {
    const auto number = Formats::parseInteger(field);
    for (int i = 0; number && i < state.journal.size(); ++i)
        if (state.journal.at(i).number == *number)
            return i;
    return -1;
}

// Seven fields: the count, the five tax groups and their sum. Groups of 1000, 500, 0, 0 and 0 end
// with a total field for 1500.
QStringList amounts(qint64 count, const std::array<qint64, 5>& values) {
    QStringList out{QString::number(count)};
    qint64 total = 0;
    for (qint64 v : values) {
        out << money(v);
        total += v;
    }
    return out << money(total);
}

CommandResult zReport(SimRegister& reg, const QStringList& fields) {
    // The report is looked up before the sub-command is read, so an unknown number wins over a bad
    // sub-command.
    const SimZReport* report = findZReport(reg.state(), fields.value(1));
    if (!report)
        return CommandResult::error(SimErrors::kNoSuchDocument);
    const QString what = fields.value(0);
    if (what == QLatin1String("4"))
        return CommandResult::success({QString::number(report->z), QString::number(report->document), report->date});
    if (what == QLatin1String("1"))
        return CommandResult::success(amounts(report->receipts, report->turnover));
    if (what == QLatin1String("7"))
        return CommandResult::success(amounts(report->returnReceipts, report->returns));
    return CommandResult::error(SimErrors::kBadParameter);
}

// With two dates: the documents of those days. With empty fields: the journal's whole range.
CommandResult journalSearch(SimRegister& reg, const QStringList& fields) {
    const QList<SimDocument>& journal = reg.state().journal;
    // Joining the fields lets a request with several blank fields count as empty, just like one
    // with none.
    if (fields.join(QString()).trimmed().isEmpty()) {
        if (journal.isEmpty())
            return CommandResult::success({"0", "0", "0", "0"});
        // The second field is the number of documents held, which can be smaller than the span
        // from first to last number when the journal has a gap.
        return CommandResult::success({"0", QString::number(journal.size()), QString::number(journal.first().number),
                                       QString::number(journal.last().number)});
    }
    const auto from = Formats::parseRegisterDateTime(fields.value(0));
    const auto to = Formats::parseRegisterDateTime(fields.value(1));
    if (!from || !to)
        return CommandResult::error(SimErrors::kBadParameter);
    // The simulated fault shows up in searches by date, once both dates have parsed; the
    // whole-range answer above is not affected.
    if (reg.journalFault)
        return CommandResult::success({"-1", "", "", ""});
    const SimDocument* first = nullptr;
    const SimDocument* last = nullptr;
    for (const SimDocument& document : journal) {
        const auto when = Formats::parseRegisterDateTime(document.date);
        // Whole days are compared and both ends count, so the time of day in the request has no
        // effect. Documents whose date cannot be read are skipped.
        if (when && when->date() >= from->date() && when->date() <= to->date()) {
            // The first match is kept while last moves on, so the two numbers follow journal
            // order.
            first = first ? first : &document;
            last = &document;
        }
    }
    // An empty result is still a success, with a text in the place of the date.
    if (!first)
        return CommandResult::success({"0", QStringLiteral("Немає даних"), "0", "0"});
    return CommandResult::success({"0", first->date, QString::number(first->number), QString::number(last->number)});
}

CommandResult header(SimRegister& reg, int index) {
    const SimDocument& d = reg.state().journal.at(index);
    // headerNumber, when set, lets the header claim a number other than the one the document is
    // found by.
    QStringList values{QString::number(d.headerNumber.value_or(d.number)), d.date, d.type, QString::number(d.z)};
    // Five blank fields hold their places between the record count and the identity.
    values << QString::number(d.records.size()) << QString() << QString() << QString() << QString() << QString();
    values << reg.state().identity;
    return CommandResult::success(values);
}

// Records in their envelopes. 2016 layout: STATUS TAB BASE64 TAB for the first record of an answer and
// "}" STATUS TAB BASE64 TAB for each further one, STATUS "P" while records follow and "F" for the document's
// last. 2021 layout: one record per answer, STATUS "0" while records follow and "1" for the last.
CommandResult records(SimRegister& reg, const QStringList& fields) {
    SimRegister::JournalCursor& cursor = reg.journalCursor;
    const bool format2021 = reg.variant() != 0;
    // A 2021 request names its document each time. A new one starts at its first record, while the
    // same one continues where the last answer stopped. The 2016 layout relies on the document
    // already under the cursor.
    if (format2021) {
        const int index = findDocument(reg.state(), fields.value(1));
        if (index < 0)
            return CommandResult::error(SimErrors::kNoSuchDocument);
        if (index != cursor.document)
            cursor = {index, 0, 0};
    }
    if (cursor.document < 0)
        return CommandResult::error(SimErrors::kNoSuchDocument);
    const QList<SimRecord>& list = reg.state().journal.at(cursor.document).records;
    // Once the last record has gone out, further requests end here until the cursor is set anew.
    if (cursor.record >= list.size())
        return CommandResult::error(SimErrors::kNothingLeft);

    QByteArray data;
    while (cursor.record < list.size()) {
        const SimRecord& record = list.at(cursor.record);
        const bool last = cursor.record + 1 == list.size();
        // A status stored with the record replaces the computed one, so a state can hold records
        // with unusual envelopes.
        const QByteArray status = record.status ? Win1251::encode(*record.status)
                                                : QByteArray(format2021 ? (last ? "1" : "0") : (last ? "F" : "P"));
        QByteArray piece = status + '\t' + JournalEncoder::base64(record, format2021) + '\t';
        if (!data.isEmpty()) {
            piece.prepend('}');
            // The first record goes out whatever its size. A 2016 sale of 86 bytes makes 116
            // Base64 characters, 119 with status and tabs. A discount adds 48 with its brace, 167
            // in all, but the totals record would add 60 and reach 227, so it waits. Breaking
            // before the cursor moves makes it the first of the next answer.
            if (data.size() + piece.size() > kShortFrameData)
                break;
        }
        data += piece;
        ++cursor.record;
        if (format2021)
            break;
    }
    return CommandResult::raw(data);
}

CommandResult textLine(SimRegister& reg, const QStringList& fields) {
    SimRegister::JournalCursor& cursor = reg.journalCursor;
    const int index = findDocument(reg.state(), fields.value(1));
    if (index < 0)
        return CommandResult::error(SimErrors::kNoSuchDocument);
    // Another document resets both positions. For the same one the line and record positions
    // advance separately, so reading text does not disturb reading records.
    if (index != cursor.document)
        cursor = {index, 0, 0};
    // The text is built afresh for each line asked for; cursor.line is just an index into it.
    const QStringList text = ReceiptText::lines(reg.state().journal.at(index), reg.state());
    if (cursor.line >= text.size())
        return CommandResult::error(SimErrors::kNothingLeft);
    return CommandResult::success({text.at(cursor.line++)});
}

CommandResult document(SimRegister& reg, const QStringList& fields) {
    const QString what = fields.value(0);
    if (what == QLatin1String("0")) {
        const int index = findDocument(reg.state(), fields.value(1));
        if (index < 0)
            return CommandResult::error(SimErrors::kNoSuchDocument);
        // Asking for the header rewinds both positions, even if the document is the current one.
        // This is how a document is read again from the start.
        reg.journalCursor = {index, 0, 0};
        return header(reg, index);
    }
    if (what == QLatin1String("2"))
        return records(reg, fields);
    if (what == QLatin1String("1"))
        return textLine(reg, fields);
    return CommandResult::error(SimErrors::kBadParameter);
}

} // namespace

void addJournalCommands(QHash<int, SimRegister::Handler>& table) {
    table.insert(114, zReport);
    table.insert(124, journalSearch);
    table.insert(125, document);
}
