// Golden files under tests/data/journal: a document header and its raw records (hexadecimal, grouped by field)
// beside the rows they must become and the journal trace they must write, line for line.
#include "support/TestSupport.h"

#include "common/Formats.h"
#include "journal/JournalDocumentDecoder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// An absent number becomes JSON null, so a golden row has to spell the key out as null; leaving
// the key out would not compare equal.
QJsonValue number(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonObject receiptJson(const ReceiptRow& r) {
    return {{"di_chek", r.diChek},
            {"type_ch", r.typeCh},
            {"data_ch", Formats::dateTimeText(r.dataCh)},
            {"z", r.z},
            {"sum_ch", r.sumCh},
            {"sum_ch2", r.sumCh2},
            {"sum_ch3", r.sumCh3},
            {"zn", r.zn}};
}

QJsonObject lineJson(const LineRow& l) {
    return {{"di_chek", l.diChek},
            {"data_pr", Formats::dateTimeText(l.dataPr)},
            {"code_pr", l.codePr},
            {"di_pr", number(l.diPr)},
            {"name_pr", l.namePr},
            {"qty_pr", number(l.qtyPr)},
            {"price_pr", number(l.pricePr)},
            {"sum_pr", number(l.sumPr)},
            {"tax_pr", l.taxPr},
            {"zn", l.zn},
            {"dep", l.dep}};
}

// The hexadecimal is grouped with spaces for the reader, so they are dropped before it becomes
// bytes. The result is the Base64 form that ApplyJournalRecord takes.
QString base64OfHex(const QString& grouped) {
    return QString::fromLatin1(QByteArray::fromHex(grouped.toLatin1().replace(' ', "")).toBase64());
}

TEST(JournalGolden, RecordsBesideTheirRowsAndTrace) {
    const QDir dir(TestSupport::sourceDir() + QStringLiteral("/tests/data/journal"));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Without this lower bound a missing or empty folder would give no files, and the loop below
    // would pass without checking anything.
    ASSERT_GE(files.size(), 2);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject golden = QJsonDocument::fromJson(file.readAll()).object();

        // The file lists only the fields after the leading }0. Fields a and b become }0, a and b,
        // each followed by a TAB, and the character 05 closes the text.
        QStringList header{QStringLiteral("}0")};
        for (const QJsonValue& f : golden.value("header").toArray()) {
            header << f.toString();
        }
        QJsonArray trace;
        // The callback gathers the trace while the decoder works, so the array is complete only
        // after the last record. Any format number other than 2016 selects Format2021.
        JournalDocumentDecoder decoder(golden.value("format").toInt() == 2016 ? JournalFormat::Format2016
                                                                              : JournalFormat::Format2021,
                                       [&](const QString& line) { trace.append(line); });
        ASSERT_TRUE(decoder.StartReceipt(header.join('\t') + '\t' + QChar(0x05)).ok());
        bool ended = false;
        // Only the answer to the last record outlives the loop; a file with no records leaves it
        // false.
        for (const QJsonValue& record : golden.value("records").toArray()) {
            ended = decoder.ApplyJournalRecord(base64OfHex(record.toString()));
        }
        EXPECT_EQ(ended, golden.value("ends").toBool());

        QJsonArray lines;
        for (const LineRow& l : decoder.document().lines) {
            lines.append(lineJson(l));
        }
        const QJsonObject actual{
            {"receipt", receiptJson(decoder.document().receipt)}, {"lines", lines}, {"trace", trace}};
        // The sections are compared one by one, so a failure names its section and prints what was
        // decoded as JSON.
        for (const char* key : {"receipt", "lines", "trace"}) {
            EXPECT_EQ(actual.value(key), golden.value(key))
                << key << " decoded as:\n"
                << QJsonDocument(QJsonObject{{key, actual.value(key)}}).toJson().toStdString();
        }
    }
}

} // namespace
