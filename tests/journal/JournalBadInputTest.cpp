// Whatever the register or a broken link sends, decoding ends, never crashes, and adds at most one line per
// record.
#include "RecordBytes.h"

#include "journal/JournalDocumentDecoder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The empty string and "ФФ" are no known document types; the header takes them all the same, so
// records are tried on such documents too.
const QStringList kLetters{"F", "S", "N", "P", "Z", "", "ФФ"};
const JournalFormat kFormats[] = {JournalFormat::Format2016, JournalFormat::Format2021};

QByteArray randomBytes(QRandomGenerator& rng, int size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        b = char(rng.bounded(256));
    }
    return bytes;
}

// Feeds the texts as one document; checks what must hold whatever they are.
void feed(JournalFormat format, const QString& letter, const QStringList& texts) {
    QStringList trace;
    JournalDocumentDecoder decoder(format, [&](const QString& line) { trace << line; });
    // Without an accepted header the records would not be applied.
    ASSERT_TRUE(decoder.StartReceipt(headerAnswer("1", "01-01-26 00:00:00", letter, "1")).ok());
    for (const QString& text : texts) {
        decoder.ApplyJournalRecord(text);
    }
    EXPECT_LE(decoder.document().lines.size(), texts.size());
    // Even a text that decodes to nothing must leave a trace line. The header writes to the trace
    // too, so this is a lower bound.
    EXPECT_GE(trace.size(), texts.size());
}

// As Base64 the bytes reach the reading of record fields; as plain Latin-1 text they try the
// Base64 step itself.
TEST(JournalBadInput, RandomBytesAsRecordsAndAsTexts) {
    // A fixed seed makes a failure repeatable.
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 300; ++round) {
        QStringList records, texts;
        for (int i = 0; i < 6; ++i) {
            const QByteArray bytes = randomBytes(rng, int(rng.bounded(300)));
            records << QString::fromLatin1(bytes.toBase64());
            texts << QString::fromLatin1(bytes);
        }
        for (JournalFormat format : kFormats) {
            const QString& letter = kLetters.at(round % kLetters.size());
            feed(format, letter, records);
            feed(format, letter, texts);
        }
    }
}

TEST(JournalBadInput, TruncatedAndJunkedBase64) {
    // A 2021 line record, fed to both formats, so the 2016 reading also meets a foreign layout.
    const QString line = lineRecord(false, 1, 100, 100, 1000, 1, "Хліб").base64();
    QStringList truncated;
    // Runs from the empty text up to the full one, so cuts fall at each place inside a group of
    // four characters.
    for (int n = 0; n <= line.size(); ++n) {
        truncated << line.left(n);
    }
    const QStringList junked{line.left(20) + "\x04" + line.mid(20),
                             "*" + line,
                             line + "====",
                             "====" + line,
                             QString(line).replace('A', '@'),
                             QString(line).insert(8, "=="),
                             QString(QChar(0x2122)),
                             QString(40000, 'A'),
                             QString(40000, '=')};
    for (JournalFormat format : kFormats) {
        for (const QString& letter : kLetters) {
            feed(format, letter, truncated);
            feed(format, letter, junked);
        }
    }
}

TEST(JournalBadInput, RecordsOfNoBytesAndOfTenThousand) {
    for (JournalFormat format : kFormats) {
        QStringList empty{QString(), QStringLiteral("\t"), QStringLiteral("====")};
        feed(format, "F", empty);
        // The type is the first byte of a record, so the fill below starts at 1 and leaves it
        // alone.
        for (int type = 0; type < 256; ++type) {
            SCOPED_TRACE(type);
            RecordBytes huge(10000, type);
            for (int i = 1; i < 10000; ++i) {
                // Cycles through 0xFF down to 0xF9: with no zero byte, the name has no end of its
                // own and is limited by the field width.
                huge.bytes[i] = char(0xFF - (i % 7));
            }
            JournalDocumentDecoder decoder(format);
            ASSERT_TRUE(decoder.StartReceipt(headerAnswer("9", "01-01-26 00:00:00", "S", "1")).ok());
            const bool ends = decoder.ApplyJournalRecord(huge.base64());
            // Type 100 alone ends a document, and types 1 and 8 alone add a line, in both formats.
            EXPECT_EQ(ends, type == 100);
            const bool isLine = type == 1 || type == 8;
            ASSERT_EQ(decoder.document().lines.size(), isLine ? 1 : 0);
            if (isLine) {
                // The name field is cut at its width: 32 bytes in 2016, 72 in 2021.
                EXPECT_EQ(decoder.document().lines[0].namePr.size(), format == JournalFormat::Format2016 ? 32 : 72);
            }
        }
    }
}

TEST(JournalBadInput, ExtremeValuesInAReturn) {
    JournalDocumentDecoder decoder(JournalFormat::Format2016);
    ASSERT_TRUE(decoder.StartReceipt(headerAnswer("9", "01-01-26 00:00:00", "S", "1")).ok());
    // Negating this as a 64-bit integer would overflow, so a return has to turn the sign in
    // another way: -2^63 kopecks must come out as +92233720368547758.08.
    const qint64 lowest = std::numeric_limits<qint64>::min();
    decoder.ApplyJournalRecord(
        lineRecord(true, 1, -1, lowest, std::numeric_limits<qint32>::min(), lowest, "").base64());
    // Four bytes are written at 25 and the next four stay zero, so a negative result shows that
    // the amount is read as signed 32-bit. Two of -21474836.48 make -42949672.96, below what 32
    // bits of kopecks hold.
    decoder.ApplyJournalRecord(RecordBytes(32, 4).le(25, 4, std::numeric_limits<qint32>::min()).base64());
    decoder.ApplyJournalRecord(RecordBytes(32, 4).le(25, 4, std::numeric_limits<qint32>::min()).base64());
    const LineRow& line = decoder.document().lines.at(0);
    EXPECT_DOUBLE_EQ(*line.sumPr, 92233720368547758.08) << "a sale in a return, negated";
    EXPECT_DOUBLE_EQ(*line.qtyPr, 2147483.648);
    EXPECT_EQ(line.codePr, "-9223372036854775808");
    EXPECT_EQ(decoder.document().receipt.sumCh3, "-42949672.96");
}

TEST(JournalBadInput, HeadersOfRandomText) {
    QRandomGenerator rng(7);
    int read = 0;
    for (int round = 0; round < 2000; ++round) {
        QString answer;
        const int length = int(rng.bounded(120));
        for (int i = 0; i < length; ++i) {
            // Digits, separators and TABs often enough to make some headers read.
            static const char pool[] = "0123456789-: \t\t\tFSNPZ}\x04\x05x";
            answer += QLatin1Char(pool[rng.bounded(int(sizeof pool - 1))]);
        }
        JournalDocumentDecoder decoder(JournalFormat::Format2021);
        const HeaderStatus st = decoder.StartReceipt(answer);
        // Three signs of success must agree: ok, a started document and no error text.
        EXPECT_EQ(st.ok(), decoder.started());
        EXPECT_EQ(st.ok(), st.error.isEmpty());
        read += st.ok();
    }
    // At least one header has to be refused, so the failure path is known to run.
    EXPECT_LT(read, 2000);
}

} // namespace
