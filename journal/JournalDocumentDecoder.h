#pragma once

#include "db/Records.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The two record layouts of the register's journal: variant-0 registers keep the 2016 one, variants 1 and 2
// the 2021 one.
enum class JournalFormat { Format2016, Format2021 };

// One line of the journal trace (the journal log of the operation context); an empty function traces nothing.
using JournalLog = std::function<void(const QString&)>;

// Why a document header did not read; ok() when it did.
struct HeaderStatus {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Turns one journal document, as the register hands it out, into the rows the database stores: the header
// answer of 125 "0" becomes the receipt row, and each record (a Base64 text from an answer to 125 "2") changes
// that row or adds a line. Nothing here talks to the register or the database: the download feeds the texts
// in the order received and stores document() in one step once the records end.
//
//     JournalDocumentDecoder decoder(JournalFormat::Format2016, [&](const QString& s) { ctx.journalLogLine(s); });
//     const HeaderStatus header = decoder.StartReceipt(answer);    // the answer text of 125 "0"
//     if (!header.ok()) -> tell the user header.error; the download ends
//     for each record matched in an answer:
//         if (decoder.ApplyJournalRecord(base64)) -> the document ends (end-of-document record)
//     journalStore.insertDocument(decoder.document());
//
// A cancelled fiscal or return receipt gets sum_ch "АН" and keeps its lines with quantity 0 and sum 0 (lines
// that arrive after the mark included). Every rule writes its lines to the journal trace.
class JournalDocumentDecoder {
public:
    explicit JournalDocumentDecoder(JournalFormat format, JournalLog log = {});

    // Reads the header (field 1 document number, 2 date and time, 3 type letter, 4 Z number, 11 the register's
    // factory number) into a fresh receipt row. A number or date that does not read leaves no document.
    HeaderStatus StartReceipt(const QString& headerAnswer);

    // Applies one record given as the Base64 text of its envelope; anything after the Base64 characters (a TAB,
    // 0x04, a frame trailer) is not part of it. Returns true when the record ends the document. Ignored (false)
    // before a header has been read.
    bool ApplyJournalRecord(const QString& base64Text);

    bool started() const { return m_started; }
    // The type letter of the header (field 3): F fiscal, S return, N service, P cash in/out, Z Z report.
    const QString& typeLetter() const { return m_letter; }
    // The document as far as it has been read: its receipt row and its lines (which carry di_chek and zn).
    const JournalDocument& document() const { return m_document; }
    JournalDocument takeDocument();

private:
    JournalFormat m_format;
    JournalLog m_log;
    JournalDocument m_document;
    QString m_letter;
    bool m_started = false;
};

// The record rules on their own, for a caller that holds the document: `record` is what the Base64 text decodes
// to, `base64Text` the text as received (an empty one is the 2016 cancellation mark). Adds lines to `document`,
// changes its receipt row, zeroes its lines when it is cancelled, and returns true at the end of the document.
bool ApplyJournalRecord(JournalFormat format, const QString& base64Text, const QByteArray& record,
                        const QString& typeLetter, qint64 documentNumber, JournalDocument& document,
                        const JournalLog& log);

// type_ch of a type letter: "Служебный чек ", "Фискальный чек ", "Возврат ", "ВН/ВД ", "Z -отчёт "; a null
// text for any other letter.
QString documentTypeText(const QString& letter);
