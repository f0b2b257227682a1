/*
 * Turns the header and records of one journal document into database rows held in memory.
 * StartReceipt() resets everything and fills the receipt row, ApplyJournalRecord() then passes
 * each record to the free function of the same name, and takeDocument() hands the result over.
 * Records are ignored until a header has been read and again after the document is taken.
 */
#include "JournalDocumentDecoder.h"

#include "JournalMessages.h"
#include "JournalNumbers.h"

#include "common/Formats.h"
#include "link/TextFunctions.h"

using TextFunctions::GetField;

QString documentTypeText(const QString& letter) {
    if (letter == QLatin1String("N")) {
        return QStringLiteral("Служебный чек ");
    }
    if (letter == QLatin1String("F")) {
        return QStringLiteral("Фискальный чек ");
    }
    if (letter == QLatin1String("S")) {
        return QStringLiteral("Возврат ");
    }
    if (letter == QLatin1String("P")) {
        return QStringLiteral("ВН/ВД ");
    }
    if (letter == QLatin1String("Z")) {
        return QStringLiteral("Z -отчёт ");
    }
    return {};
}

JournalDocumentDecoder::JournalDocumentDecoder(JournalFormat format, JournalLog log)
    : m_format(format), m_log(std::move(log)) {}

HeaderStatus JournalDocumentDecoder::StartReceipt(const QString& headerAnswer) {
    // The old document goes first, so a header that fails below leaves an empty one and no record
    // can attach to it.
    m_started = false;
    m_document = JournalDocument();
    m_letter.clear();
    const auto trace = [this](const QString& line) {
        // Calling an empty std::function throws, hence the test.
        if (m_log) {
            m_log(line);
        }
    };

    const QString numberField = GetField(headerAnswer, 1);
    const auto number = Formats::parseInteger(numberField);
    if (!number) {
        return {JournalMessages::badDocumentNumber(numberField)};
    }
    const QString dateText = GetField(headerAnswer, 2).left(Formats::kRegisterDateTimeLength);
    trace(QStringLiteral("Data ") + dateText);
    const auto date = Formats::parseRegisterDateTime(dateText);
    if (!date) {
        return {JournalMessages::badDate(numberField, dateText)};
    }
    const QString letter = GetField(headerAnswer, 3);
    trace(QStringLiteral("type ") + letter);
    const QString zField = GetField(headerAnswer, 4);
    trace(QStringLiteral("Z ") + zField);
    const auto z = Formats::parseInteger(zField);
    if (!z) {
        return {JournalMessages::badZNumber(numberField, zField)};
    }
    const QString zn = GetField(headerAnswer, 11);
    trace(QStringLiteral("zn ") + zn);

    ReceiptRow& receipt = m_document.receipt;
    receipt.diChek = *number;
    receipt.dataCh = *date;
    // A letter without a text is no error: the header still reads and the type stays null.
    receipt.typeCh = documentTypeText(letter);
    receipt.z = *z;
    receipt.zn = zn;
    m_letter = letter;
    m_started = true;
    return {};
}

bool JournalDocumentDecoder::ApplyJournalRecord(const QString& base64Text) {
    if (!m_started) {
        return false;
    }
    const QByteArray record = JournalNumbers::DecodeBase64Bytes(JournalNumbers::CutBase64Text(base64Text));
    // The leading :: is required, as the member function hides the free one. A true result does
    // not clear m_started, so the caller has to stop feeding records itself.
    return ::ApplyJournalRecord(m_format, base64Text, record, m_letter, m_document.receipt.diChek, m_document, m_log);
}

JournalDocument JournalDocumentDecoder::takeDocument() {
    m_started = false;
    m_letter.clear();
    // Leaves an empty document behind, so a second call returns no rows of the first.
    return std::exchange(m_document, JournalDocument());
}
