#include "ReceiptDownload.h"

#include "JournalDocumentDecoder.h"
#include "JournalMessages.h"
#include "JournalReadSink.h"
#include "RecordCheck.h"
#include "RecordEnvelope.h"

#include "common/Formats.h"
#include "db/JournalStore.h"
#include "link/LinkMessages.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

#include <algorithm>

using ReadJournal::Outcome;
using TextFunctions::GetField;
using TextFunctions::HexDump;

namespace ReceiptDownload {

namespace {

// A document is asked for this many times (its header, then its records from the first) before the read gives
// up on it: the register has one journal cursor, so a record answer that went astray cannot be asked for again
// on its own.
constexpr int kDocumentAttempts = 3;
// No document holds this many records; a register that never ends one is not followed further.
constexpr int kMaxRecords = 100000;
// The close waits this long for the register's reply to the end of the session.
constexpr int kCloseReplyWaitMs = 200;

const QString kRefresh = QStringLiteral("Обновить");

// How one attempt at a document went.
struct Attempt {
    enum Kind {
        Whole, // the records ended the way the format ends them
        Fault, // an answer that is not the answer to the request, or a record that does not decode: ask again
        Ended, // the read has ended (the register fell silent, the link is gone)
    };
    Kind kind = Whole;
    QString why;
};

class Download {
public:
    Download(OperationContext& ctx, RegisterLink& link, JournalStore& store, JournalReadSink& sink, const QString& zn,
             ReadJournal::Result& result)
        : m_ctx(ctx), m_link(link), m_store(store), m_sink(sink), m_zn(zn), m_result(result),
          m_format(ctx.linkState().protocolVariant == 0 ? JournalFormat::Format2016 : JournalFormat::Format2021),
          m_route(RecordEnvelope::route(link.isLan(), ctx.linkState().protocolVariant)) {}

    void run();

private:
    bool is2016() const { return m_format == JournalFormat::Format2016; }
    void trace(const QString& line) { m_ctx.journalLogLine(line); }
    void fail(Outcome outcome, const QString& message);
    // Ends the read at document n, which was not read: the message says what was stored and what was not.
    void failAt(qint64 n, Outcome outcome, const QString& why);
    // Reads and stores document n; false when the read has ended.
    bool document(qint64 n);
    Attempt attempt(JournalDocumentDecoder& decoder, qint64 n);
    // Requests and applies the records of the document the decoder holds.
    Attempt records(JournalDocumentDecoder& decoder, const QString& headerNumber, qint64 n);
    // Whether the last answer is the register's to this request; a fault otherwise.
    std::optional<Attempt> unclean();

    OperationContext& m_ctx;
    RegisterLink& m_link;
    JournalStore& m_store;
    JournalReadSink& m_sink;
    QString m_zn;
    ReadJournal::Result& m_result;
    JournalFormat m_format;
    RecordEnvelope::Route m_route;
    QString m_previousZ;
    qint64 m_highest = 0;
    qint64 m_total = 0;
};

void Download::fail(Outcome outcome, const QString& message) {
    m_link.CloseLink();
    m_sink.setRefreshCaption(kRefresh);
    m_result.outcome = outcome;
    m_result.caption = LinkMessages::ravik();
    m_result.message = message;
}

void Download::failAt(qint64 n, Outcome outcome, const QString& why) {
    trace(QStringLiteral("документ %1 не прочитан: %2").arg(n).arg(why));
    fail(outcome, JournalMessages::documentsStored(m_result.documents, m_total, n, why));
}

std::optional<Attempt> Download::unclean() {
    const ExchangeCheck& check = m_link.lastExchange();
    if (!check.fault.isEmpty()) {
        return Attempt{Attempt::Fault, JournalMessages::strangeAnswer(check.fault)};
    }
    if (check.resent) {
        return Attempt{Attempt::Fault, JournalMessages::answerRepeated()};
    }
    return std::nullopt;
}

Attempt Download::records(JournalDocumentDecoder& decoder, const QString& headerNumber, qint64 n) {
    const LinkState& state = m_ctx.linkState();
    const QString request = RegisterCommands::fields({QStringLiteral("2"), is2016() ? QString() : QString::number(n)});
    QString flag = QStringLiteral("P");
    int applied = 0;
    while (flag == QLatin1String("P")) {
        if (!is2016()) {
            m_ctx.logLine(QStringLiteral(" id_ch=") + headerNumber);
        }
        const QString answer = m_link.ExecuteCommand(QStringLiteral("125"), request);
        if (!is2016()) {
            m_ctx.logLine(QStringLiteral(" GlobalError=") + state.globalError);
            flag = state.globalError.isEmpty() ? QStringLiteral("P") : QStringLiteral("F");
            m_ctx.logLine(QStringLiteral(" GlobalError=") + state.globalError);
        }
        if (answer == TextFunctions::NoAnswer()) {
            return {Attempt::Ended, JournalMessages::notAnswered()};
        }
        // A record request moves the register's cursor: an answer that is not this request's, or a request that
        // went out twice, may have lost records in between.
        if (const auto fault = unclean()) {
            return *fault;
        }
        const QList<RecordEnvelope::Record> found = RecordEnvelope::match(answer, m_route, decoder.typeLetter());
        if (found.isEmpty()) {
            // In the 2021 layout the register's error after the last record is how a document ends; in the 2016
            // layout the last record says so itself.
            if (!state.globalError.isEmpty() && !is2016()) {
                trace(QStringLiteral("документ %1: ошибка РРО %2 вместо записей").arg(n).arg(state.globalError));
                break;
            }
            return {Attempt::Fault, state.globalError.isEmpty() ? JournalMessages::noRecords()
                                                                : JournalMessages::errorBeforeEnd(state.globalError)};
        }
        for (const RecordEnvelope::Record& record : found) {
            if (is2016()) {
                if (record.status != QLatin1String("P") && record.status != QLatin1String("F")) {
                    return {Attempt::Fault, JournalMessages::badStatus(record.status)};
                }
                flag = record.status;
            } else {
                if (record.status.isEmpty() ||
                    std::any_of(record.status.begin(), record.status.end(), [](QChar c) { return c < u' '; })) {
                    return {Attempt::Fault, JournalMessages::badStatus(record.status)};
                }
                flag = record.status == QLatin1String("0") ? QStringLiteral("P") : QStringLiteral("F");
            }
            trace(QStringLiteral("125,2 первый параметр=") + flag + QStringLiteral("       ***"));
            trace(QStringLiteral("125,2 второй параметр="));
            if (is2016()) {
                trace(QStringLiteral("dtHex=") + HexDump(record.base64));
            }
            if (const QString bad = RecordCheck::fault(m_format, record.base64); !bad.isEmpty()) {
                return {Attempt::Fault, JournalMessages::badRecord(bad)};
            }
            if (decoder.ApplyJournalRecord(record.base64)) {
                flag = QStringLiteral("F");
            }
            ++applied;
        }
        if (applied >= kMaxRecords) {
            return {Attempt::Fault, JournalMessages::endlessDocument(kMaxRecords)};
        }
    }
    return {};
}

Attempt Download::attempt(JournalDocumentDecoder& decoder, qint64 n) {
    const QString number = QString::number(n);
    trace(QStringLiteral("Чтение ") + QString::number(m_highest)); // the same number for every document
    const QString header =
        m_link.ExecuteCommand(QStringLiteral("125"), RegisterCommands::fields({QStringLiteral("0"), number}));
    if (!is2016()) {
        trace(QStringLiteral("125 0"));
    }
    if (TextFunctions::isMissingAnswer(header)) {
        return {Attempt::Ended, JournalMessages::notAnswered()};
    }
    // The header selects the document and starts its records from the first: the whole document may be asked
    // for again, but an answer that came only after a second request may be a late one to something else.
    if (const auto fault = unclean()) {
        return *fault;
    }
    const QString headerNumber = GetField(header, 1);
    const QString rule = QStringLiteral("=") + QString(33, u' ') + QStringLiteral("=");
    if (is2016()) {
        trace(rule);
        trace(QStringLiteral("длинна ") + QString::number(header.size()));
        trace(QStringLiteral("hex ") + HexDump(header));
    } else {
        trace(QStringLiteral("125 0 ") + rule);
        trace(QStringLiteral("125 0 длинна ") + QString::number(header.size()));
    }
    trace(QStringLiteral(" "));
    trace(QStringLiteral("Z ") + m_previousZ);
    trace(QStringLiteral("id_ch      ") + headerNumber);
    trace(QStringLiteral("di_ch      ") + number);
    if (headerNumber != number) {
        return {Attempt::Fault, JournalMessages::otherDocument(headerNumber)};
    }
    const HeaderStatus started = decoder.StartReceipt(header);
    if (!started.ok()) {
        return {Attempt::Fault, started.error};
    }
    m_previousZ = GetField(header, 4);
    m_sink.setRefreshCaption(kRefresh + u' ' + m_previousZ);
    if (!is2016()) {
        trace(QStringLiteral("sch P"));
    }
    return records(decoder, headerNumber, n);
}

bool Download::document(qint64 n) {
    JournalDocumentDecoder decoder(m_format, [this](const QString& line) { trace(line); });
    Attempt a;
    for (int tries = 1; tries <= kDocumentAttempts; ++tries) {
        if (tries > 1) {
            trace(QStringLiteral("документ %1: %2; читается снова").arg(n).arg(a.why));
            // Whatever the register still sends of the answer given up on is thrown away, never taken for the
            // next one.
            m_link.settle();
        }
        a = attempt(decoder, n);
        if (a.kind != Attempt::Fault || m_ctx.cancelled()) {
            break;
        }
    }
    if (a.kind == Attempt::Ended) {
        failAt(n, Outcome::NoAnswer, a.why);
        return false;
    }
    if (a.kind == Attempt::Fault) {
        failAt(n, Outcome::Incomplete, a.why);
        return false;
    }
    const JournalDocument doc = decoder.takeDocument();
    const DbStatus stored = m_store.insertDocument(doc);
    if (!stored) {
        if (stored.isDuplicate()) {
            trace(stored.error()); // another reader stored it meanwhile; nothing twice
            return true;
        }
        failAt(n, Outcome::StoreFailed, stored.error());
        return false;
    }
    ++m_result.documents;
    m_sink.stored();
    return true;
}

void Download::run() {
    m_ctx.logLine(QStringLiteral("124"));
    if (is2016()) {
        trace(QStringLiteral("124"));
        trace(QStringLiteral("обработка 2016"));
        trace(QStringLiteral("Sdata "));
        trace(QStringLiteral("Button2016NEWPPO=") + QString::number(m_ctx.linkState().protocolVariant));
    } else {
        trace(QStringLiteral("обработка 2021"));
        trace(QStringLiteral("124"));
        trace(QStringLiteral("Sdata "));
    }
    const QString range =
        m_link.ExecuteReading(QStringLiteral("124"), RegisterCommands::fields({QString(), QString()}));
    for (int f = 1; f <= 4; ++f) {
        trace(GetField(range, f));
    }
    if (TextFunctions::isMissingAnswer(range) || !m_link.lastExchange().trusted()) {
        fail(Outcome::NoAnswer, JournalMessages::noAnswer());
        return;
    }

    const auto highestStored = m_store.highestDiChek(m_zn);
    const auto lastZ = m_store.lastZ(m_zn);
    if (!highestStored || !lastZ) {
        fail(Outcome::StoreFailed, JournalMessages::storeFailed(highestStored ? lastZ.error() : highestStored.error()));
        return;
    }
    qint64 highest = *highestStored;
    trace(QStringLiteral("Z bd ") + QString::number(*lastZ));
    trace(QStringLiteral("макс чек в базе ") + QString::number(highest));
    trace(QStringLiteral("макс чек в РРО ") + GetField(range, 4));
    const auto first = Formats::parseInteger(GetField(range, 3));
    const auto last = Formats::parseInteger(GetField(range, 4));
    if (!first || !last) {
        fail(Outcome::Unreadable, JournalMessages::unreadableAnswer(QStringLiteral("номера документов журнала"),
                                                                    first ? GetField(range, 4) : GetField(range, 3)));
        return;
    }
    // Documents the journal no longer holds are not asked for.
    if (*first > highest) {
        highest = *first - 1;
    }
    m_highest = highest;
    m_total = std::max<qint64>(0, *last - highest);
    m_result.documentsTotal = m_total;
    bool stopped = m_ctx.stopRequested(); // pressed during the Z reports: no document is asked for
    for (qint64 n = highest + 1; n <= *last; ++n) {
        if (m_ctx.stopRequested()) {
            stopped = true;
            break;
        }
        m_sink.progress(JournalStage::Documents, n - highest, *last - highest);
        if (!document(n)) {
            return;
        }
    }

    const QString reply = m_link.CloseLink(kCloseReplyWaitMs);
    if (m_link.isLan()) {
        m_ctx.logLine(QStringLiteral("<Stop hex_=") + HexDump(reply));
        m_ctx.logLine(QStringLiteral("<out_a= ") + reply);
    }
    m_sink.setRefreshCaption(kRefresh);
    m_result.caption = LinkMessages::korvalt();
    if (stopped) {
        m_result.outcome = Outcome::Stopped;
        m_result.message = JournalMessages::readStopped(m_result.zReports, m_result.documents, m_total);
        return;
    }
    m_sink.finished();
    m_result.outcome = Outcome::Done;
    m_result.message = JournalMessages::readFinished(m_result.zReports, m_result.documents);
}

} // namespace

void run(OperationContext& ctx, RegisterLink& link, JournalStore& store, JournalReadSink& sink, const QString& zn,
         ReadJournal::Result& result) {
    Download(ctx, link, store, sink, zn, result).run();
}

} // namespace ReceiptDownload
