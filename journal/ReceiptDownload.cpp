#include "ReceiptDownload.h"

#include "JournalDocumentDecoder.h"
#include "JournalMessages.h"
#include "JournalReadSink.h"
#include "RecordEnvelope.h"

#include "common/Formats.h"
#include "db/JournalStore.h"
#include "link/LinkMessages.h"
#include "link/OperationContext.h"
#include "link/RegisterCommands.h"
#include "link/RegisterLink.h"
#include "link/TextFunctions.h"

using ReadJournal::Outcome;
using TextFunctions::GetField;
using TextFunctions::HexDump;

namespace ReceiptDownload {

namespace {

// A register that keeps answering the record request with neither a record nor an error would hold the read
// for ever: after this many such answers in a row the document ends with what was read.
constexpr int kEmptyAnswersEndADocument = 3;
// No document holds this many records; a register that never ends one is not followed further.
constexpr int kMaxRecords = 100000;
// The close waits this long for the register's reply to the end of the session.
constexpr int kCloseReplyWaitMs = 200;

const QString kRefresh = QStringLiteral("Обновить");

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
    // Reads and stores document n; false when the read has ended.
    bool document(qint64 n);
    // Requests and applies the records of the document the decoder holds; false when the read has ended.
    bool records(JournalDocumentDecoder& decoder, const QString& headerNumber, qint64 n);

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
};

void Download::fail(Outcome outcome, const QString& message) {
    m_link.CloseLink();
    m_sink.setRefreshCaption(kRefresh);
    m_result.outcome = outcome;
    m_result.message = message;
    m_ctx.notify(LinkMessages::ravik(), message);
}

bool Download::records(JournalDocumentDecoder& decoder, const QString& headerNumber, qint64 n) {
    const LinkState& state = m_ctx.linkState();
    const QString request = RegisterCommands::fields({QStringLiteral("2"), is2016() ? QString() : QString::number(n)});
    QString flag = QStringLiteral("P");
    int emptyAnswers = 0;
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
            fail(Outcome::NoAnswer, JournalMessages::noAnswer());
            return false;
        }
        const QList<RecordEnvelope::Record> found = RecordEnvelope::match(answer, m_route, decoder.typeLetter());
        for (const RecordEnvelope::Record& record : found) {
            if (is2016()) {
                flag = record.status;
            } else {
                flag = record.status == QLatin1String("0") ? QStringLiteral("P") : QStringLiteral("F");
            }
            trace(QStringLiteral("125,2 первый параметр=") + flag + QStringLiteral("       ***"));
            trace(QStringLiteral("125,2 второй параметр="));
            if (is2016()) {
                trace(QStringLiteral("dtHex=") + HexDump(record.base64));
            }
            if (decoder.ApplyJournalRecord(record.base64)) {
                flag = QStringLiteral("F");
            }
            ++applied;
        }
        if (!found.isEmpty()) {
            emptyAnswers = 0;
        } else if (!state.globalError.isEmpty()) {
            // A register error instead of records ends the document, in either layout.
            trace(QStringLiteral("документ %1: ошибка РРО %2 вместо записей").arg(n).arg(state.globalError));
            flag = QStringLiteral("F");
        } else if (++emptyAnswers >= kEmptyAnswersEndADocument) {
            trace(QStringLiteral("документ %1: %2 ответа подряд без записей, документ закончен")
                      .arg(n)
                      .arg(emptyAnswers));
            flag = QStringLiteral("F");
        }
        if (applied >= kMaxRecords) {
            trace(QStringLiteral("документ %1: больше %2 записей, документ закончен").arg(n).arg(kMaxRecords));
            flag = QStringLiteral("F");
        }
    }
    return true;
}

bool Download::document(qint64 n) {
    const QString number = QString::number(n);
    trace(QStringLiteral("Чтение ") + QString::number(m_highest)); // the same number for every document
    const QString header =
        m_link.ExecuteCommand(QStringLiteral("125"), RegisterCommands::fields({QStringLiteral("0"), number}));
    if (!is2016()) {
        trace(QStringLiteral("125 0"));
    }
    if (TextFunctions::isMissingAnswer(header)) {
        fail(Outcome::NoAnswer, JournalMessages::noAnswer());
        return false;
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
        return true; // the journal handed out another document: this number is skipped
    }

    JournalDocumentDecoder decoder(m_format, [this](const QString& line) { trace(line); });
    const HeaderStatus started = decoder.StartReceipt(header);
    if (!started.ok()) {
        fail(Outcome::Unreadable, started.error);
        return false;
    }
    m_previousZ = GetField(header, 4);
    m_sink.setRefreshCaption(kRefresh + u' ' + m_previousZ);
    if (!is2016()) {
        trace(QStringLiteral("sch P"));
    }
    if (!records(decoder, headerNumber, n)) {
        return false;
    }
    const JournalDocument doc = decoder.takeDocument();
    const DbStatus stored = m_store.insertDocument(doc);
    if (!stored) {
        if (stored.isDuplicate()) {
            trace(stored.error()); // another reader stored it meanwhile; nothing twice
            return true;
        }
        fail(Outcome::StoreFailed, JournalMessages::storeFailed(stored.error()));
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
        m_link.ExecuteCommand(QStringLiteral("124"), RegisterCommands::fields({QString(), QString()}));
    for (int f = 1; f <= 4; ++f) {
        trace(GetField(range, f));
    }
    if (TextFunctions::isMissingAnswer(range)) {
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
    for (qint64 n = highest + 1; n <= *last; ++n) {
        if (m_ctx.stopRequested()) {
            m_result.stopped = true;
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
    m_sink.finished();
    m_sink.setRefreshCaption(kRefresh);
    m_result.outcome = Outcome::Done;
    m_result.message = JournalMessages::readFinished();
    m_ctx.notify(LinkMessages::korvalt(), m_result.message);
}

} // namespace

void run(OperationContext& ctx, RegisterLink& link, JournalStore& store, JournalReadSink& sink, const QString& zn,
         ReadJournal::Result& result) {
    Download(ctx, link, store, sink, zn, result).run();
}

} // namespace ReceiptDownload
