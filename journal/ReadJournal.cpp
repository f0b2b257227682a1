/*
 * Reads one register's journal into the database: it parses the start number, takes the register's
 * lock, connects, learns the register's last Z number, stores the missing Z reports and then lends
 * the open link to ReceiptDownload for the documents. ZReportReader holds the link, the store and
 * the Result of one read. Its helpers end a read through fail(), which closes the link and fills
 * m_result, so their callers only pass that result on. lastExchange() and globalError speak of the
 * latest command, so a check has to come before the next one is sent.
 */
#include "ReadJournal.h"

#include "JournalMessages.h"
#include "JournalReadSink.h"
#include "ReceiptDownload.h"

#include "common/Formats.h"
#include "db/JournalStore.h"
#include "db/ReadHistoryStore.h"
#include "db/RegisterReadLock.h"
#include "link/CheckRegister.h"
#include "link/LinkMessages.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <QRegularExpression>

using TextFunctions::GetField;
using TextFunctions::HexDump;

namespace ReadJournal {

namespace {

// group k is field k - 1; only the first match counts, and fewer TAB-ended fields leave the columns empty.
const QRegularExpression kTurnover(QStringLiteral("(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t"),
                                   QRegularExpression::DotMatchesEverythingOption);
// Eight TAB-ended fields must be there although only groups 3 to 7 are used; an answer with seven
// leaves the returns columns empty.
const QRegularExpression kReturns(QStringLiteral("(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t(.*?)\\t"),
                                  QRegularExpression::DotMatchesEverythingOption);

class ZReportReader {
public:
    ZReportReader(OperationContext& ctx, Database& db, JournalReadSink& sink, const Request& request)
        : m_ctx(ctx), m_db(db), m_store(db), m_sink(sink), m_request(request), m_link(ctx, LinkOperation::ReadJournal) {
    }

    Result run();

private:
    // Ends the read with its message (caption "Ravik") and the link closed.
    Result& fail(Outcome outcome, const QString& message);
    // Sends one 114 request and logs its answer; empty when the register did not answer (the read has ended).
    std::optional<QString> request114(const QString& kind, qint64 z, const QString& logPrefix);
    bool startMarker(qint64 start, qint64& lastStored);
    bool readZReport(qint64 z);
    // The last command got its own, error-free answer.
    bool answered(const QString& answer) const {
        return !TextFunctions::isMissingAnswer(answer) && m_link.lastExchange().trusted() &&
               m_ctx.linkState().globalError.isEmpty();
    }

    OperationContext& m_ctx;
    Database& m_db;
    JournalStore m_store;
    JournalReadSink& m_sink;
    const Request& m_request;
    RegisterLink m_link;
    Result m_result;
};

// The counts in m_result stay, so the caller still learns what was stored. run() also calls this
// before the link is opened, for a bad start number or a busy register.
Result& ZReportReader::fail(Outcome outcome, const QString& message) {
    m_link.CloseLink();
    m_result.outcome = outcome;
    m_result.caption = LinkMessages::ravik();
    m_result.message = message;
    return m_result;
}

std::optional<QString> ZReportReader::request114(const QString& kind, qint64 z, const QString& logPrefix) {
    const QString number = QString::number(z);
    const QString answer =
        m_link.ExecuteReading(QStringLiteral("114"), RegisterCommands::fields({kind, number, number}));
    m_ctx.logLine(logPrefix + HexDump(answer));
    if (TextFunctions::isMissingAnswer(answer)) {
        fail(Outcome::NoAnswer, JournalMessages::noAnswer());
        return std::nullopt;
    }
    // Nothing of a Z report is stored from an answer that is not its own.
    if (const ExchangeCheck& check = m_link.lastExchange(); !check.trusted()) {
        fail(Outcome::Incomplete,
             JournalMessages::zReportNotRead(m_result.zReports, z,
                                             check.fault.isEmpty() ? JournalMessages::answerRepeated()
                                                                   : JournalMessages::strangeAnswer(check.fault)));
        return std::nullopt;
    }
    // An answer can be the register's own and still carry its error, so this is checked apart from
    // the exchange.
    if (!m_ctx.linkState().globalError.isEmpty()) {
        fail(Outcome::Incomplete,
             JournalMessages::zReportNotRead(m_result.zReports, z,
                                             QStringLiteral("ошибка РРО ") + m_ctx.linkState().globalError));
        return std::nullopt;
    }
    return answer;
}

// The start marker: a "Z -отчёт " row at the last document of the day before the chosen Z report, so that the
// receipt download skips the documents before it.
bool ZReportReader::startMarker(qint64 start, qint64& lastStored) {
    // With Z 100 stored and start 120 this becomes 119, so run() reads from 120 on and Z 101 to
    // 119 are passed over.
    lastStored = start - 1;
    m_ctx.logLine(QStringLiteral(" Запрос z даты ") + QString::number(lastStored));
    const auto dateAnswer = request114(QStringLiteral("4"), lastStored, QStringLiteral("Получено z Дата1 "));
    if (!dateAnswer) {
        return false;
    }
    m_ctx.logLine(QString::number(lastStored));
    const QString dateText = GetField(*dateAnswer, 3).left(Formats::kRegisterDateTimeLength);
    m_ctx.logLine(QStringLiteral("Z-1 ") + dateText);

    // The same date text fills both fields; ReceiptDownload sends this command with both empty and
    // likewise takes field 4 as the last document number.
    const QString search = m_link.ExecuteReading(QStringLiteral("124"), RegisterCommands::fields({dateText, dateText}));
    if (TextFunctions::isMissingAnswer(search) || !m_link.lastExchange().trusted()) {
        fail(Outcome::NoAnswer, JournalMessages::noAnswer());
        return false;
    }
    m_ctx.logLine(QStringLiteral("N1 ") + GetField(search, 1));
    if (GetField(search, 1) == QLatin1String("-1")) {
        fail(Outcome::JournalFault, JournalMessages::journalFault());
        return false;
    }
    m_ctx.logLine(QStringLiteral("N2 ") + GetField(search, 2));
    m_ctx.logLine(QStringLiteral("N3 ") + GetField(search, 3));
    m_ctx.logLine(QStringLiteral("N4 ") + GetField(search, 4));
    const QString documentField = GetField(search, 4);
    if (documentField.isEmpty()) {
        fail(Outcome::JournalFault, JournalMessages::journalFault());
        return false;
    }
    // Not a failure: the read goes on without a marker. An empty field 4 is ruled out first, so
    // this text beside an empty number still ends as JournalFault.
    if (GetField(search, 2) == QStringLiteral("Немає даних")) {
        return true;
    }
    const auto document = Formats::parseInteger(documentField);
    const auto date = Formats::parseRegisterDateTime(dateText);
    if (!document || !date) {
        fail(Outcome::Unreadable, JournalMessages::unreadableAnswer(QStringLiteral("Z-отчёт %1").arg(lastStored),
                                                                    document ? dateText : documentField));
        return false;
    }
    // If field 4 is 5400, no higher document is stored and the journal still holds the next one,
    // the download asks for 5401 first.
    JournalDocument marker;
    marker.receipt.z = lastStored;
    marker.receipt.zn = m_request.zn;
    marker.receipt.dataCh = *date;
    marker.receipt.diChek = *document;
    marker.receipt.typeCh = QStringLiteral("Z -отчёт ");
    const DbStatus stored = m_store.insertDocument(marker);
    // A marker that is already there (a start number chosen twice) is no failure.
    if (!stored && !stored.isDuplicate()) {
        fail(Outcome::StoreFailed, JournalMessages::storeFailed(stored.error()));
        return false;
    }
    // Told for a duplicate marker too; zReports stays as it is, because the marker is a document
    // row and not a Z report.
    m_sink.stored();
    return true;
}

// Asks for kinds 4, 1 and 7 in turn and inserts one row only when all three answers are in hand,
// so a read broken off halfway leaves nothing of this Z report behind.
bool ZReportReader::readZReport(qint64 z) {
    const QString number = QString::number(z);
    m_ctx.logLine(QString());
    m_ctx.logLine(QString());
    m_ctx.logLine(QStringLiteral(" Запрос даты ") + number);
    const auto date = request114(QStringLiteral("4"), z, QStringLiteral("Получено Дата1 "));
    if (!date) {
        return false;
    }
    m_ctx.logLine(QString());
    m_ctx.logLine(QStringLiteral(" Запрос оборота ") + number);
    const auto turnoverAnswer = request114(QStringLiteral("1"), z, QStringLiteral("Получено оборот "));
    if (!turnoverAnswer) {
        return false;
    }
    // The prefix holds no TAB, so it only lengthens group 1: if the answer starts with 57, TAB,
    // 12, TAB, group 1 ends in 57 and group 2 is 12, the number of receipts. A TAB in the prefix
    // would shift the columns.
    const QString turnover = QStringLiteral("оборот  ") + *turnoverAnswer;
    m_ctx.logLine(QString());
    m_ctx.logLine(QStringLiteral(" Запрос возврата ") + number);
    const auto returnsAnswer = request114(QStringLiteral("7"), z, QStringLiteral("Получено возврат "));
    if (!returnsAnswer) {
        return false;
    }
    const QString returns = QStringLiteral("возврат ") + *returnsAnswer;

    m_ctx.logLine(QStringLiteral(" Запись данных в таблицу ") + number);
    ZReportRow row;
    row.zn = m_request.zn;
    row.z = z;
    const QString dateText = GetField(*date, 3).left(Formats::kRegisterDateTimeLength);
    if (const auto when = Formats::parseRegisterDateTime(dateText)) {
        row.dataZ = *when;
    } else {
        fail(Outcome::Unreadable,
             JournalMessages::unreadableAnswer(QStringLiteral("дата Z-отчёта %1").arg(z), dateText));
        return false;
    }
    m_ctx.journalLogLine(QStringLiteral("str  ") + turnover);
    m_ctx.journalLogLine(QStringLiteral("Hex   ") + HexDump(turnover));
    m_ctx.journalLogLine(QString());
    const QRegularExpressionMatch t = kTurnover.match(turnover);
    if (t.hasMatch()) {
        const QString receipts = t.captured(2);
        const auto count = Formats::parseInteger(receipts);
        // An empty field is allowed and leaves nChk without a value; other text that is no number
        // ends the read rather than being stored as a missing count.
        if (!count && !receipts.isEmpty()) {
            fail(Outcome::Unreadable,
                 JournalMessages::unreadableAnswer(QStringLiteral("число чеков Z-отчёта %1").arg(z), receipts));
            return false;
        }
        row.nChk = count;
        for (int i = 0; i < 5; ++i) {
            row.sTax[size_t(i)] = t.captured(3 + i);
        }
    }
    // An answer that does not match is no error: the row is stored with sRet untouched. Group 8 is
    // required for a match but not kept.
    const QRegularExpressionMatch r = kReturns.match(returns);
    if (r.hasMatch()) {
        for (int i = 0; i < 5; ++i) {
            row.sRet[size_t(i)] = r.captured(3 + i);
        }
    }
    const DbStatus stored = m_store.insertZReport(row);
    if (stored.isDuplicate()) {
        m_ctx.journalLogLine(stored.error()); // another reader stored it meanwhile; nothing twice
        return true;
    }
    if (!stored) {
        fail(Outcome::StoreFailed, JournalMessages::storeFailed(stored.error()));
        return false;
    }
    ++m_result.zReports;
    m_sink.stored();
    return true;
}

// Each step returns at once when it ends the read. The start number and the lock come first, so a
// bad start or a busy register costs no connection.
Result ZReportReader::run() {
    // The start number is read before anything is sent.
    const auto start = Formats::parseInteger(m_request.startNumber);
    if (!start) {
        return fail(Outcome::BadStart, JournalMessages::badStartNumber(m_request.startNumber));
    }

    // One read per register: a second one would move the register's journal cursor under this one's feet.
    RegisterReadLock lock(m_db, m_request.zn);
    // An empty error means another read holds the lock, and its holder is named; a text means the
    // database failed. The lock object lives until run() returns, so it also covers the documents.
    if (!lock.acquire()) {
        return fail(Outcome::Busy, lock.error().isEmpty()
                                       ? JournalMessages::alreadyReading(m_request.zn, lock.holder(), lock.since())
                                       : JournalMessages::storeFailed(lock.error()));
    }

    const CheckRegister::Result connect = CheckRegister::run(m_ctx);
    m_ctx.sleepMs(LinkTable::row(LinkOperation::ReadJournal).afterConnectMs);
    // Only a title equal to the requested number goes on, so another register's journal is not
    // stored under this zn.
    if (connect.title != m_request.zn) {
        m_ctx.logLine(QStringLiteral("vid ") + connect.title);
        m_result.linkError = connect.linkError;
        m_result.outcome = connect.linkError ? Outcome::LinkFailed : Outcome::NotConnected;
        // fail() replaces the outcome set just above; without a connection the message stays empty
        // and status() falls back on the link error.
        if (connect.connected) {
            return fail(Outcome::OtherRegister, JournalMessages::otherRegister());
        }
        return m_result;
    }

    const auto lastStoredZ = m_store.lastZ(m_request.zn);
    if (!lastStoredZ) {
        return fail(Outcome::StoreFailed, JournalMessages::storeFailed(lastStoredZ.error()));
    }
    qint64 lastStored = *lastStoredZ;

    if (const LinkOpen open = m_link.OpenLink(); !open) {
        reportLinkError(m_ctx, open.error());
        m_result.outcome = Outcome::LinkFailed;
        m_result.linkError = open.error();
        return m_result;
    }
    m_ctx.setPhase(OperationPhase::Reading);
    m_ctx.logLine(QStringLiteral("  "));
    const QString fiscalizedAnswer =
        m_link.ExecuteReading(RegisterCommands::readParameter(QStringLiteral("Fiscalized")));
    const QString fiscalized = GetField(fiscalizedAnswer, 1);
    m_ctx.logLine(QStringLiteral("Фискализация ") + fiscalized);
    // Only the register's own answer says it is not fiscalized; silence, an error or a stranger's bytes do not.
    if (!answered(fiscalizedAnswer)) {
        return fail(Outcome::NoAnswer, JournalMessages::noAnswer());
    }
    if (fiscalized != QLatin1String("1")) {
        return fail(Outcome::NotFiscalized, JournalMessages::notFiscalized());
    }

    const QString lastAnswer = m_link.ExecuteReading(RegisterCommands::readParameter(QStringLiteral("nZreport")));
    if (!answered(lastAnswer)) {
        return fail(Outcome::NoAnswer, JournalMessages::noAnswer());
    }
    const QString lastField = GetField(lastAnswer, 1);
    m_ctx.journalLogLine(QStringLiteral("z bd ") + QString::number(lastStored));
    m_ctx.journalLogLine(QStringLiteral("z ppo ") + lastField);
    m_ctx.journalLogLine(QStringLiteral("z edit ") + m_request.startNumber);
    const auto registerLast = Formats::parseInteger(lastField);
    if (!registerLast) {
        return fail(Outcome::Unreadable,
                    JournalMessages::unreadableAnswer(QStringLiteral("номер последнего Z-отчёта"), lastField));
    }
    // A start number right after the last stored Z report is no jump ahead: a register that has made no Z report
    // yet still hands out the receipts of its open day.
    if ((*start > *registerLast && *start > lastStored + 1) || *registerLast < lastStored) {
        m_link.CloseLink();
        m_result.outcome = Outcome::NothingToRead;
        return m_result;
    }

    // A start at or below the stored Z changes nothing: with 40 stored, start 10 still reads from
    // 41. Start 50 with the register at 60 calls startMarker, which moves lastStored to 49. The
    // call must stay last in the condition, since it sends commands and may write a row.
    if (*start > lastStored && *start != lastStored + 1 && !startMarker(*start, lastStored)) {
        return m_result;
    }

    m_ctx.logLine(QString::number(lastStored));
    const qint64 total = *registerLast - lastStored;
    for (qint64 z = lastStored + 1; z <= *registerLast; ++z) {
        if (m_ctx.stopRequested()) {
            break; // the documents' loop ends at once too, once it knows how many there were
        }
        m_sink.progress(JournalStage::ZReports, z - lastStored, total);
        if (!readZReport(z)) {
            return m_result;
        }
    }

    // Runs even when there was no Z report to read, for the open day's receipts. It sets the
    // outcome and message and closes the link on every path.
    ReceiptDownload::run(m_ctx, m_link, m_store, m_sink, m_request.zn, m_result);
    return m_result;
}

} // namespace

// Stopped is tested first because failed() is true for it too. NothingToRead gives success like
// Done.
OpStatus Result::status() const {
    if (outcome == Outcome::Stopped) {
        return OpStatus::cancelled(message);
    }
    if (failed()) {
        // The first text at hand wins: NotConnected has neither message nor link error and so
        // reads as no answer.
        return OpStatus::failure(!message.isEmpty() ? message
                                 : linkError        ? linkError->message.simplified()
                                                    : JournalMessages::noAnswer());
    }
    return {};
}

Result run(OperationContext& ctx, Database& db, JournalReadSink& sink, const Request& request) {
    Result result = ZReportReader(ctx, db, sink, request).run();
    // A bad start or a busy register leaves no history row, as the register was not contacted. A
    // stopped read is recorded as unsuccessful, since failed() is true for it, while NothingToRead
    // counts as a success.
    if (result.outcome != Outcome::BadStart && result.outcome != Outcome::Busy) {
        // What "journal status" tells from; a read is not failed for want of this row.
        const DbStatus recorded = ReadHistoryStore(db).record(request.zn, QDateTime::currentDateTime(),
                                                              !result.failed(), result.status().error());
        if (!recorded) {
            ctx.journalLogLine(recorded.error());
        }
    }
    return result;
}

} // namespace ReadJournal
