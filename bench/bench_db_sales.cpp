// Sales query on a large journal: 1,000,000 tb_pr lines of one register in a temp SQLite file, then the
// sales view's date-range and code-range queries through the indexes. Prints its figures.
#include "db/Database.h"
#include "db/JournalStore.h"
#include "db/SalesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kLines = 1'000'000;
constexpr int kLinesPerDocument = 1000; // one transaction each
// The timed queries select by this value, so the big journal must be stored under it.
const QString kZn = QStringLiteral("КФ0000001");
const QDateTime kStart(QDate(2025, 1, 1), QTime(8, 0));

// Builds line i from its number alone, so that repeated runs store the same data. Quantity, price
// and sum are constant: 1,000 lines fetched one row each add up to 12,500.00 in timeQuery.
LineRow line(int i) {
    LineRow l;
    l.diPr = 1 + (i * 7919) % 10000;
    // At 31 seconds a step a full day holds about 2,787 lines, and the million lines span some 359
    // days, which puts the March and June ranges queried below inside the data.
    l.dataPr = kStart.addSecs(qint64(i) * 31); // about a year
    l.codePr = QString::number(*l.diPr);
    l.namePr = QStringLiteral("Товар %1").arg(*l.diPr);
    l.qtyPr = 1.0;
    l.pricePr = 12.5;
    l.sumPr = 12.5;
    l.taxPr = QStringLiteral("1");
    l.dep = QStringLiteral("1");
    return l;
}

// Column 3 of SQLite's EXPLAIN QUERY PLAN output is the readable detail. The statement is only
// planned, not run, and one that cannot be prepared prints nothing.
void plan(Database& db, const QString& sql) {
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (q.next()) {
        std::printf("    plan: %s\n", qPrintable(q.value(3).toString()));
    }
}

// The clock covers building the query, running it and fetching the rows, because SQLite produces
// rows while they are stepped through. Without a query the figure is printed with 0 rows.
void timeQuery(Database& db, const char* what, const SalesFilter& f) {
    QElapsedTimer t;
    t.start();
    auto q = SalesStore(db).salesQuery(kZn, f);
    int rows = 0;
    double sum = 0;
    while (q && q->next()) {
        ++rows;
        sum += q->value(QStringLiteral("sum_pr")).toDouble();
    }
    std::printf("%-34s %8d rows  %8.1f ms  (sum %.2f)\n", what, rows, t.nsecsElapsed() / 1e6, sum);
}

} // namespace

// The order matters: the big journal has to be complete before the queries are timed, so a failed
// insert there ends the program.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Database db(DatabaseConfig::sqlite(QDir(dir.path()).filePath(QStringLiteral("bazess.db"))));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    JournalStore journal(db);

    QElapsedTimer t;
    t.start();
    int n = 0;
    // Here d counts documents and n counts lines across them. Ten documents share a Z number: d =
    // 0..9 give 1 and d = 999 gives 100. The receipt takes the time of its first line, since n has
    // not moved on yet.
    for (int d = 0; n < kLines; ++d) {
        JournalDocument doc;
        doc.receipt.zn = kZn;
        doc.receipt.z = 1 + d / 10;
        doc.receipt.diChek = d + 1;
        doc.receipt.dataCh = kStart.addSecs(qint64(n) * 31);
        for (int k = 0; k < kLinesPerDocument && n < kLines; ++k, ++n) {
            doc.lines << line(n);
        }
        if (!journal.insertDocument(doc)) {
            std::fprintf(stderr, "insert failed\n");
            return 1;
        }
    }
    const double insertMs = t.nsecsElapsed() / 1e6;
    std::printf("insert %d lines in %d transactions: %.0f ms (%.0f lines/s)\n", kLines, kLines / kLinesPerDocument,
                insertMs, kLines / (insertMs / 1000));

    // The journal read stores one real document (a few lines) per transaction.
    t.restart();
    constexpr int kSmall = 500;
    for (int d = 0; d < kSmall; ++d) {
        JournalDocument doc;
        doc.receipt.zn = QStringLiteral("КФ0000002");
        doc.receipt.diChek = d + 1;
        for (int k = 0; k < 5; ++k) {
            doc.lines << line(d * 5 + k);
        }
        journal.insertDocument(doc);
    }
    std::printf("store %d documents of 5 lines one by one: %.2f ms per document\n", kSmall,
                t.nsecsElapsed() / 1e6 / kSmall);

    std::printf("\nsales queries (all rows fetched, as the view does):\n");
    timeQuery(db, "no filter", {});
    timeQuery(db, "one month (date range)",
              {QDateTime(QDate(2025, 3, 1), QTime(0, 0, 1)), QDateTime(QDate(2025, 3, 31), QTime(23, 59, 59))});
    timeQuery(db, "one day (date range)",
              {QDateTime(QDate(2025, 6, 15), QTime(0, 0, 1)), QDateTime(QDate(2025, 6, 15), QTime(23, 59, 59))});
    // The empty braces leave both dates and the tax group unset; the last two values are the code
    // bounds, and equal bounds select a single code.
    timeQuery(db, "codes 100..199 (code range)", {{}, {}, {}, 100, 199});
    timeQuery(db, "one code", {{}, {}, {}, 4242, 4242});
    timeQuery(db, "month + tax + codes",
              {QDateTime(QDate(2025, 3, 1), QTime(0, 0, 1)), QDateTime(QDate(2025, 3, 31), QTime(23, 59, 59)),
               QStringLiteral("1"), 1, 500});

    std::printf("\nquery plans:\n");
    // These statements are written out here, not obtained from SalesStore, so they do not follow a
    // change of its query. A temporary B-tree in the printed plan means that the rows are sorted
    // after the lookup instead of arriving in pr order.
    plan(db, QStringLiteral("SELECT * FROM tb_pr WHERE zn = 'x' AND di_pr IS NOT NULL AND data_pr >= '2025' AND "
                            "data_pr <= '2026' ORDER BY pr"));
    plan(db, QStringLiteral("SELECT * FROM tb_pr WHERE zn = 'x' AND di_pr IS NOT NULL AND di_pr >= 1 AND di_pr <= 2 "
                            "ORDER BY pr"));
    return 0;
}
