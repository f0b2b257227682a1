#include "AuditStore.h"

#include "Database.h"
#include "FastRows.h"
#include "JournalStore.h"
#include "SalesStore.h"
#include "Sql.h"

#include "common/Money.h"

#include <QSet>
#include <QSqlQuery>

DbResult<AuditData> AuditStore::load(const QString& zn, const std::optional<std::pair<QDate, QDate>>& zDays) {
    AuditData data;
    auto z = JournalStore(m_db).zReports(zn);
    if (!z) {
        return DbStatus::failure(z.error());
    }
    QSet<qint64> keptZ;
    for (ZReportRow& row : *z) {
        if (!zDays || (row.dataZ.date() >= zDays->first && row.dataZ.date() <= zDays->second)) {
            keptZ.insert(row.z);
            data.zReports.append(std::move(row));
        }
    }

    QString error;
    QSqlDatabase db = m_db.connection(&error);
    if (!db.isOpen()) {
        return DbStatus::failure(error);
    }
    // The same receipts the sales view reads, in the order of their numbers.
    auto receipts = SalesStore(m_db).receiptsQuery(zn);
    if (!receipts) {
        return DbStatus::failure(receipts.error());
    }
    FastRows& docs = **receipts;
    while (docs.next()) {
        if (zDays && !keptZ.contains(docs.int64(1))) {
            continue;
        }
        data.documents.append({docs.int64(0), docs.int64(1), docs.text(2),
                               docs.isNull(3) ? QDateTime() : Sql::toDateTime(docs.text(3)), docs.text(4), docs.text(5),
                               docs.text(6)});
    }
    if (const DbStatus st = docs.finish(); !st) {
        return st;
    }
    if (zDays && data.documents.isEmpty()) {
        return data;
    }
    // The lines one by one, in the order of the (zn, di_chek) index, added up here per document and tax group:
    // a GROUP BY on the tax group makes the database sort a million rows first. sum_pr holds two decimals as a
    // floating-point number: each is rounded to its kopeck before it is added, so the sums are exact.
    FastRows lines(db,
                   QStringLiteral("SELECT di_chek, tax_pr, sum_pr FROM tb_pr WHERE zn = :zn AND sum_pr IS NOT NULL%1 "
                                  "ORDER BY di_chek")
                       .arg(zDays ? QStringLiteral(" AND di_chek >= :first AND di_chek <= :last") : QString()),
                   QStringLiteral(":zn"), zn);
    if (zDays) {
        // The kept documents lie between these numbers; lines of others in between match no document.
        lines.bindInteger(QStringLiteral(":first"), data.documents.first().diChek);
        lines.bindInteger(QStringLiteral(":last"), data.documents.last().diChek);
    }
    if (const DbStatus st = lines.exec(); !st) {
        return st;
    }
    qsizetype docStart = 0; // the first LineSum of the current document
    while (lines.next()) {
        const qint64 diChek = lines.int64(0);
        const QString tax = lines.text(1);
        const qint64 kopecks = Money::fromDouble(lines.real(2)).kopecks();
        if (data.lineSums.isEmpty() || data.lineSums.last().diChek != diChek) {
            docStart = data.lineSums.size();
        }
        AuditData::LineSum* sum = nullptr;
        for (qsizetype i = docStart; i < data.lineSums.size(); ++i) {
            if (data.lineSums[i].tax == tax) {
                sum = &data.lineSums[i];
                break;
            }
        }
        if (!sum) {
            data.lineSums.append({diChek, tax, 0, 0});
            sum = &data.lineSums.last();
        }
        sum->kopecks += kopecks;
        ++sum->lines;
    }
    if (const DbStatus st = lines.finish(); !st) {
        return st;
    }
    return data;
}

DbResult<QStringList> AuditStore::registersWithJournal() {
    QString error;
    QSqlDatabase db = m_db.connection(&error);
    if (!db.isOpen()) {
        return DbStatus::failure(error);
    }
    auto q = Sql::run(db, QStringLiteral("SELECT zn FROM tb_z UNION SELECT zn FROM tb_ch ORDER BY 1"));
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QStringList out;
    while (q->next()) {
        if (!q->value(0).isNull()) {
            out << q->value(0).toString();
        }
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return out;
}
