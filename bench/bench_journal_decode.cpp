// Decodes 100,000 synthesised journal documents (header answers and Base64 records as the download receives
// them), then decodes and stores them into a temp SQLite file, one transaction per document (WAL).
// Targets: decoding >= 20,000 documents/s, decoding and storing >= 5,000 documents/s.
#include "db/Database.h"
#include "db/JournalStore.h"
#include "journal/JournalDocumentDecoder.h"
#include "sim/JournalEncoder.h"
#include "sim/JournalGenerator.h"
#include "sim/SimState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// Builds one synthetic journal in a SimState and turns it into two input lists that differ in
// record layout, before any clock runs. decodeAll then passes over such a list with a single
// decoder, handing the finished documents to a callback: two runs discard them, a third discards
// them but measures the trace text, and the last stores them in SQLite. main restarts a shared
// Clock for each run, and report reads it straight afterwards to turn the time into a rate.
constexpr int kDocuments = 100'000;

struct Input {
    QString header;
    QStringList records;
};

// What the download holds for each document: the normalised header answer and the matched Base64 texts.
QList<Input> inputs(const SimState& state, bool format2021) {
    QList<Input> out;
    out.reserve(state.journal.size());
    for (const SimDocument& d : state.journal) {
        Input in;
        // Each arg call fills the lowest marker left, so the order of the calls sets the fields:
        // number, then date and type in one pass, then z, record count and identity.
        in.header = QStringLiteral("}0\t%1\t%2\t%3\t%4\t%5\t\t\t\t\t\t%6\t")
                        .arg(d.number)
                        .arg(d.date, d.type)
                        .arg(d.z)
                        .arg(d.records.size())
                        .arg(state.identity) +
                    QChar(0x05);
        for (const SimRecord& r : d.records) {
            in.records << QString::fromLatin1(JournalEncoder::base64(r, format2021));
        }
        out.append(in);
    }
    return out;
}

// Decodes every document; `store` gets each one as it is finished. Returns the lines decoded.
template <typename Store>
qint64 decodeAll(const QList<Input>& in, JournalFormat format, const JournalLog& log, Store store) {
    qint64 lines = 0;
    JournalDocumentDecoder decoder(format, log);
    for (const Input& doc : in) {
        // A header that fails ends the process, since skipped documents would still count in the
        // rate.
        if (!decoder.StartReceipt(doc.header).ok()) {
            std::fprintf(stderr, "header did not read: %s\n", qPrintable(doc.header));
            std::exit(1);
        }
        for (const QString& record : doc.records) {
            // True from the decoder ends the document, and records after it are not decoded.
            if (decoder.ApplyJournalRecord(record)) {
                break;
            }
        }
        // The lines are counted while the decoder still holds the document; takeDocument hands it
        // over on the next line.
        lines += decoder.document().lines.size();
        store(decoder.takeDocument());
    }
    return lines;
}

// Wall time and the process's CPU time: on a shared machine the second shows what the work itself costs.
struct Clock {
    QElapsedTimer wall;
    std::clock_t cpu = 0;
    void start() {
        wall.start();
        cpu = std::clock();
    }
};

// The rate rests on wall time, read on entry before the printing: 100,000 documents in 4,000 ms
// give 25,000 per second. A missed target adds text to the line but leaves the exit status as it
// is.
void report(const char* what, qint64 documents, qint64 lines, const Clock& clock, double target) {
    const double wallMs = clock.wall.nsecsElapsed() / 1e6;
    const double cpuMs = double(std::clock() - clock.cpu) * 1000.0 / CLOCKS_PER_SEC;
    const double perSecond = documents / (wallMs / 1000);
    std::printf("%-44s %7lld documents %8lld lines  %8.0f ms (CPU %8.0f ms)  %8.0f documents/s (target >= %.0f)%s\n",
                what, static_cast<long long>(documents), static_cast<long long>(lines), wallMs, cpuMs, perSecond,
                target, perSecond >= target ? "" : "  BELOW TARGET");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SimState state = SimState::demo();
    JournalGenerator::generate(state, {kDocuments, 0, 1, QDate(2025, 1, 1)});
    const QList<Input> in2016 = inputs(state, false);
    const QList<Input> in2021 = inputs(state, true);

    Clock t;
    for (const auto& [name, format, in] :
         {std::tuple{"decode, 2016 layout, no trace", JournalFormat::Format2016, &in2016},
          std::tuple{"decode, 2021 layout, no trace", JournalFormat::Format2021, &in2021}}) {
        t.start();
        const qint64 lines = decodeAll(*in, format, {}, [](JournalDocument&&) {});
        report(name, in->size(), lines, t, 20'000);
    }
    qint64 traced = 0;
    t.start();
    // The trace callback just adds up lengths, so the figure holds the cost of producing the trace
    // and not of writing it anywhere.
    const qint64 tracedLines = decodeAll(
        in2021, JournalFormat::Format2021, [&](const QString& line) { traced += line.size(); },
        [](JournalDocument&&) {});
    report("decode, 2021 layout, with the journal trace", in2021.size(), tracedLines, t, 20'000);
    std::printf("  (trace: %lld characters)\n", static_cast<long long>(traced));

    // Declared before the database, so it is destroyed after it and the folder goes last.
    QTemporaryDir dir;
    Database db(DatabaseConfig::sqlite(QDir(dir.path()).filePath(QStringLiteral("bazess.db"))));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    QSqlQuery mode(db.connection());
    mode.exec(QStringLiteral("PRAGMA journal_mode"));
    std::printf("SQLite journal mode: %s\n", mode.next() ? qPrintable(mode.value(0).toString()) : "?");
    // Ends the query so that it does not stay open on the connection during the inserts.
    mode.finish();
    JournalStore store(db);
    t.start();
    const qint64 storedLines = decodeAll(in2021, JournalFormat::Format2021, {}, [&](JournalDocument&& doc) {
        if (const DbStatus st = store.insertDocument(doc); !st) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(st.error()));
            std::exit(1);
        }
    });
    report("decode and store, one transaction each", in2021.size(), storedLines, t, 5'000);
    // The highest receipt number equals the count of documents as long as the numbering runs from
    // 1 without gaps.
    std::printf("stored: %lld documents\n", static_cast<long long>(*store.highestDiChek(state.identity)));
    return 0;
}
