// "Проверка КЛЭФ" of a year of a busy register: 100,000 documents in 365 Z reports, 1,000,000 lines, written
// straight into a fresh database (a read from the simulator would take hours). Times the whole check — the
// database's reads and the rules — and prints the findings it made (a clean journal: none but a missing document
// that the data leaves out on purpose, so that the rules have something to find).
#include "db/AuditStore.h"
#include "db/Database.h"
#include "journal/JournalAudit.h"
#include "reports/AccountantMonth.h"
#include "reports/SalesLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kDocuments = 100'000;
constexpr int kLinesPerDocument = 10;
constexpr int kDays = 365;
const QString kZn = QStringLiteral("КФ00000001");

bool exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) {
        std::fprintf(stderr, "seed: %s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        return false;
    }
    return true;
}

// Sales receipts of ten lines in groups А and Б, one Z report a day at 21:00 whose turnover is its receipts'.
bool seed(Database& db) {
    QSqlDatabase c = db.connection();
    QSqlQuery q(c);
    const int perDay = (kDocuments + kDays - 1) / kDays;
    const QString docs =
        QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
                       "INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, sum_ch2, sum_ch3, zn) "
                       "SELECT n, 'Фискальный чек ', strftime('%Y-%m-%dT%H:%M:%S', '2025-01-01 08:00:00', "
                       "'+' || ((n - 1) / %2) || ' days', '+' || (((n - 1) % %2) * 45) || ' seconds'), "
                       "1 + (n - 1) / %2, '0.00 Готівка', '0.00', '', '%3' FROM s WHERE n <> 5000")
            .arg(kDocuments)
            .arg(perDay)
            .arg(kZn);
    const QString lines =
        QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1 - 1) "
                       "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, sum_pr, "
                       "tax_pr, zn, dep) SELECT 1 + i % 40, c.di_chek, c.data_ch, CAST(1 + i % 40 AS TEXT), "
                       "'Товар', 1.0, ((i * 7919) % 5000) / 100.0, ((i * 7919) % 5000) / 100.0, "
                       "CAST(1 + i % 2 AS TEXT), '%2', '1' FROM s JOIN tb_ch c ON c.zn = '%2' AND c.di_chek = "
                       "1 + i / %3")
            .arg(kDocuments * kLinesPerDocument)
            .arg(kZn)
            .arg(kLinesPerDocument);
    const QString zs = QStringLiteral(
        "INSERT INTO tb_z (zn, z, data_z, NChk, STax0, STax1, STax2, STax3, STax4, SRet0, SRet1, SRet2, SRet3, "
        "SRet4) SELECT zn, z, strftime('%Y-%m-%dT21:00:00', MIN(data_ch)), COUNT(*), '0', '0', '0.00', '0.00', "
        "'0.00', '0.00', '0.00', '0.00', '0.00', '0.00' FROM tb_ch GROUP BY zn, z");
    const QString groups = QStringLiteral(
        "CREATE TEMP TABLE agg AS SELECT c.z, p.tax_pr AS tax, SUM(CAST(ROUND(p.sum_pr * 100) AS INTEGER)) AS k "
        "FROM tb_pr p JOIN tb_ch c ON c.zn = p.zn AND c.di_chek = p.di_chek GROUP BY c.z, p.tax_pr");
    auto group = [](int g) {
        // Built by joining: the printf pattern holds "%0" that arg() would take for a marker.
        return QStringLiteral("UPDATE tb_z SET STax") + QString::number(g) +
               QStringLiteral(" = (SELECT printf('%d.%02d', k / 100, k % 100) FROM agg WHERE agg.z = tb_z.z AND "
                              "agg.tax = '") +
               QString::number(g + 1) + QStringLiteral("')");
    };
    return exec(q, docs) && exec(q, lines) && exec(q, zs) && exec(q, groups) && exec(q, group(0)) && exec(q, group(1));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Database db(DatabaseConfig::sqlite(QDir(dir.path()).filePath("bazess.db")));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!seed(db)) {
        return 1;
    }
    std::printf("database written in %.1f s\n", double(t.elapsed()) / 1000.0);

    double best = 1e9;
    QVector<JournalAudit::Finding> findings;
    for (int run = 0; run < 3; ++run) {
        // What the window and `journal audit` do: read the register's data, then apply the rules.
        t.restart();
        const auto data = AuditStore(db).load(kZn);
        const double readMs = double(t.nsecsElapsed()) / 1e6;
        if (!data) {
            std::fprintf(stderr, "audit: %s\n", qPrintable(data.error()));
            return 1;
        }
        findings = JournalAudit::check(kZn, *data);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        best = std::min(best, ms);
        std::printf("run %d: %.1f ms (database %.1f ms, rules %.1f ms)\n", run + 1, ms, readMs, ms - readMs);
    }
    for (const JournalAudit::Finding& f : findings) {
        std::printf("  %s\n", qPrintable(JournalAudit::line(f)));
    }
    // The sales view now reads the register's receipts before its lines: the first screen of rows still comes at
    // once with a year of receipts.
    double firstChunk = 1e9;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        double ms = 0;
        SalesLoader::run(db, kZn, SalesFilter(), [&](SalesTable::Chunk&&) {
            ms = double(t.nsecsElapsed()) / 1e6;
            return false;
        });
        firstChunk = std::min(firstChunk, ms);
    }
    // The accountant's month of that register, as "Для бухгалтера…" writes it on the window thread.
    double month = 1e9;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        const auto r = AccountantMonth::exportWorkbook(db, kZn, QDate(2025, 3, 1), QDir(dir.path()).filePath("m.xlsx"));
        if (!r) {
            std::fprintf(stderr, "export month: %s\n", qPrintable(r.error()));
            return 1;
        }
        month = std::min(month, double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("%-60s %9.1f ms   (target < 1000 ms)%s\n", "export month, March of that year (8,500 documents)", month,
                month < 1000 ? "" : "   NOT MET");
    std::printf("%-60s %9.1f ms   (target < 500 ms)%s\n", "sales view, first rows after 100,000 receipts", firstChunk,
                firstChunk < 500 ? "" : "   NOT MET");
    std::printf("%-60s %9.1f ms   (target < 2000 ms)%s\n", "journal audit, 100,000 documents / 1,000,000 lines", best,
                best < 2000 ? "" : "   NOT MET");
    return 0;
}
