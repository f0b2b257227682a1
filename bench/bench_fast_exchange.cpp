// "Быстрый обмен" against the normal exchange: the same journal read from the simulator over loopback LAN
// (variants 0 and 2) and a pseudo-terminal, and the same articles written over LAN variant 0, once in each mode.
// Prints the time ratio normal / fast (target >= 10 on LAN variants 0 and 1, >= 3 otherwise) and whether both
// modes left the same database (journal) or the same register (articles).
//
//     bench_fast_exchange [documents] [articles]   (40 and 300 unless told: a few minutes with the fixed waits;
//                                                    1000 1000 for the full figure, well over an hour)
#include "ArticleBenchData.h"
#include "BenchSim.h"

#include "articles/ArticleSink.h"
#include "articles/WriteArticles.h"
#include "db/Database.h"
#include "db/JournalStore.h"
#include "journal/JournalReadSink.h"
#include "journal/ReadJournal.h"
#include "link/BasicContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Must equal the identity written into the simulator's state below, because journalContents looks
// the stored rows up by it.
const QString kZn = QStringLiteral("КР00012345");

// One link to measure. The lan flag decides whether the loopback address or the pseudo-terminal
// path is used, and target is the least acceptable normal / fast ratio.
struct Route {
    const char* name;
    bool lan;
    int variant;
    double target;
};

// Gives the normal and the fast run the same starting state, with a fixed identity and clock. The
// file is closed before the process starts, so the simulator cannot meet a half-written one. The
// dump path lies in the same folder, where writeArticles picks it up.
bool startSimWithState(QProcess& sim, const QTemporaryDir& dir, const QStringList& more) {
    QFile state(dir.filePath("state.json"));
    state.open(QIODevice::WriteOnly);
    state.write(R"({"identity": "КР00012345", "clock": "15-12-26 08:30:00"})");
    state.close();
    return startSimWith(sim,
                        QStringList{"--state", state.fileName(), "--dump-state", dir.filePath("dump.json")} + more);
}

// The simulator's end of the link. The pseudo-terminal path has to be the one that settings builds
// for the program's end, hence the shared temporary folder.
QStringList simRoute(const QTemporaryDir& dir, const Route& route, const QString& address) {
    QStringList args{"--variant", QString::number(route.variant)};
    args << (route.lan ? QStringList{"--lan", address} : QStringList{"--pty", dir.filePath("pty")});
    return args;
}

// On the LAN the second field is the address; on the pseudo-terminal the first is the device path
// and the second the speed. Only the last field differs between the two modes compared.
LinkSettings settings(const QTemporaryDir& dir, const Route& route, const QString& address, bool fast) {
    return route.lan ? LinkSettings{"LAN", address, fast} : LinkSettings{dir.filePath("pty"), "115200", fast};
}

// Everything the read stored, field by field, ids left out.
QStringList journalContents(Database& db) {
    JournalStore store(db);
    QStringList out;
    const auto zReports = store.zReports(kZn);
    for (const ZReportRow& z : *zReports) {
        // A missing count becomes -1, so that it stays distinct from a stored 0 when the two modes
        // are compared.
        out << QStringLiteral("Z %1 %2 %3 %4 ")
                       .arg(z.z)
                       .arg(z.dataZ.toString(Qt::ISODate))
                       .arg(z.nChk.value_or(-1))
                       .arg(z.nRet.value_or(-1)) +
                   QStringList(z.sTax.begin(), z.sTax.end()).join(u' ') + u'|' +
                   QStringList(z.sRet.begin(), z.sRet.end()).join(u' ');
    }
    const auto receipts = store.allReceipts(kZn);
    for (const ReceiptRow& r : *receipts) {
        out << QStringList{QString::number(r.diChek),
                           r.typeCh,
                           r.dataCh.toString(Qt::ISODate),
                           QString::number(r.z),
                           r.sumCh,
                           r.sumCh2,
                           r.sumCh3,
                           r.sumCh4,
                           r.sumCh5}
                   .join(u'|');
        // The lines follow their own receipt in the list, and the comparison respects order, so a
        // line stored under another receipt shows up as a difference.
        const auto lines = store.lines(kZn, r.diChek);
        for (const LineRow& l : *lines) {
            out << QStringList{QString::number(l.pr),
                               QString::number(l.diPr.value_or(-1)),
                               l.dataPr.toString(Qt::ISODate),
                               l.codePr,
                               l.namePr,
                               QString::number(l.qtyPr.value_or(-1)),
                               QString::number(l.pricePr.value_or(-1)),
                               QString::number(l.sumPr.value_or(-1)),
                               l.taxPr,
                               l.dep}
                       .join(u'|');
        }
    }
    return out;
}

// A negative ms marks a failed run. Both measuring functions fill the result only after their
// checks have passed, so an early return leaves the -1 that report tests for.
struct Timed {
    double ms = -1;
    QStringList contents;
    int count = 0;
};

Timed readJournal(const Route& route, int documents, bool fast) {
    QTemporaryDir dir;
    QProcess sim;
    const QString address = QStringLiteral("127.0.61.%1").arg(route.variant + 1);
    Timed t;
    if (!startSimWithState(sim, dir,
                           simRoute(dir, route, address) +
                               QStringList{"--journal", QString::number(documents), "--journal-start", "01-10-26"})) {
        std::fprintf(stderr, "the simulator did not start\n");
        return t;
    }
    Database db(DatabaseConfig::fromWorkingFolder(dir.path()));
    if (!db.open()) {
        return t;
    }
    BasicContext ctx(settings(dir, route, address, fast));
    JournalReadSink sink;
    QElapsedTimer clock;
    // The clock starts right before the operation and is read right after it. Connecting is
    // therefore included, while starting and stopping the simulator and reading the database back
    // are not.
    clock.start();
    const ReadJournal::Result r = ReadJournal::run(ctx, db, sink, {kZn, "1"});
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    sim.terminate();
    sim.waitForFinished();
    if (r.outcome != ReadJournal::Outcome::Done) {
        std::fprintf(stderr, "the read ended with: %s\n", qPrintable(r.message));
        return t;
    }
    t.ms = ms;
    t.count = r.documents;
    t.contents = journalContents(db);
    return t;
}

// Measures like readJournal, but takes the contents from the simulator's dump instead of a
// database, since here the register is what changes.
Timed writeArticles(const Route& route, int count, bool fast) {
    QTemporaryDir dir;
    QProcess sim;
    const QString address = QStringLiteral("127.0.62.%1").arg(route.variant + 1);
    Timed t;
    if (!startSimWithState(sim, dir, simRoute(dir, route, address))) {
        std::fprintf(stderr, "the simulator did not start\n");
        return t;
    }
    // Two rows more than there are articles: row 0 holds the titles and the last one stays without
    // an article. With 300 articles the sheet has 302 rows, the articles sit in rows 1..300 and
    // the range passed to run is 0 to 301.
    ArticleSheet sheet(count + 2, ArticleSheet::kArticleColumns);
    sheet.writeTitles();
    for (int r = 1; r <= count; ++r) {
        sheet.setLeadingCells(r, benchArticle(r, QStringLiteral("Товар %1").arg(r), r));
    }
    SheetSink sink(sheet);
    BasicContext ctx(settings(dir, route, address, fast));
    QElapsedTimer clock;
    clock.start();
    const auto result = WriteArticles::run(ctx, sink, sheet.rows(0, sheet.rowCount() - 1), "1", "100000");
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    sim.terminate();
    sim.waitForFinished();
    // A run that sent fewer articles is not a valid time for count of them, so it is reported as a
    // failure.
    if (result.outcome != ArticleOutcome::Done || result.sent != count) {
        std::fprintf(stderr, "the write ended with: %s\n", qPrintable(result.message));
        return t;
    }
    // The process has ended by now, so the dump is no longer being written.
    QFile dump(dir.filePath("dump.json"));
    dump.open(QIODevice::ReadOnly);
    const QJsonObject state = QJsonDocument::fromJson(dump.readAll()).object();
    t.ms = ms;
    t.count = result.sent;
    // Only the article array is compared, as one compact string; other fields of the state,
    // whatever they hold, cannot make the modes differ.
    t.contents << QString::fromUtf8(QJsonDocument(state.value("articles").toArray()).toJson(QJsonDocument::Compact));
    return t;
}

// The return value tells only whether the contents agree; a ratio below target adds SLOW to the
// text and nothing more. With 20,000 ms normal and 1,600 ms fast the ratio is 12.5, which meets a
// target of 10.
bool report(const char* what, const Route& route, const Timed& normal, const Timed& fast) {
    if (normal.ms < 0 || fast.ms < 0) {
        return false;
    }
    const double ratio = normal.ms / fast.ms;
    // Two empty results would compare equal, so emptiness counts as a difference.
    const bool same = normal.contents == fast.contents && !normal.contents.isEmpty();
    std::printf("%s, %s: %d\n", what, route.name, normal.count);
    std::printf("  normal %10.1f ms  fast %9.1f ms  ratio %6.1f (target >= %.0f)%s  results %s\n", normal.ms, fast.ms,
                ratio, route.target, ratio >= route.target ? "" : "  SLOW", same ? "equal" : "DIFFER");
    // Pushes the figures out after each pair even when the output goes to a pipe, as the next pair
    // can take minutes.
    std::fflush(stdout);
    return same;
}

} // namespace

// Exits with 0 only if all pairs ran and left equal contents.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    const int articles = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300;
    const Route journalRoutes[] = {
        {"LAN variant 0", true, 0, 10},
        {"LAN variant 2", true, 2, 3},
        {"pty variant 2", false, 2, 3},
    };
    bool ok = true;
    for (const Route& route : journalRoutes) {
        // The two calls must not overlap: they use the same address on the LAN, and the first
        // simulator is gone before the first call returns.
        const Timed normal = readJournal(route, documents, false);
        const Timed fast = readJournal(route, documents, true);
        // With report on the left of && it still runs and prints after an earlier pair has failed.
        ok = report("journal read, documents", route, normal, fast) && ok;
    }
    const Route articleRoute{"LAN variant 0", true, 0, 10};
    const Timed normal = writeArticles(articleRoute, articles, false);
    const Timed fast = writeArticles(articleRoute, articles, true);
    ok = report("articles written", articleRoute, normal, fast) && ok;
    return ok ? 0 : 1;
}
