// Feeds arbitrary bytes through the journal decoder: a document header, then records as Base64 texts and as
// raw decoded bytes, in both record layouts. The first byte picks the layout and the document type letter;
// the rest is split at line feeds into the header answer and the records.
#include "common/Win1251.h"
#include "journal/JournalDocumentDecoder.h"
#include "journal/JournalNumbers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const char* const letters[] = {"F", "S", "N", "P", "Z", "X"};
    const JournalFormat format = (data[0] & 1) ? JournalFormat::Format2021 : JournalFormat::Format2016;
    const QString letter = QLatin1String(letters[(data[0] >> 1) % 6]);
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\n');

    qsizetype traced = 0;
    JournalDocumentDecoder decoder(format, [&](const QString& line) { traced += line.size(); });
    if (!decoder.StartReceipt(Win1251::decode(parts.value(0))).ok()) {
        // A header that does not read still leaves the records to the rules themselves.
        decoder.StartReceipt(QStringLiteral("}0\t1\t01-01-26 00:00:00\t") + letter + QStringLiteral("\t1\t"));
    }
    JournalDocument raw;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString text = Win1251::decode(parts.at(i));
        decoder.ApplyJournalRecord(text);
        ApplyJournalRecord(format, text, parts.at(i), letter, 1, raw, {});
        JournalNumbers::ReadLeMoney(parts.at(i), 1, 8);
        JournalNumbers::SumMoneyTexts(text, text);
    }
    return 0;
}
