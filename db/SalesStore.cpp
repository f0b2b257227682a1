#include "SalesStore.h"

#include "Database.h"
#include "JournalStore.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlError>

#include <algorithm>

DbResult<QSqlQuery> SalesStore::salesQuery(const QString& zn, const SalesFilter& f) {
    QString sql =
        QStringLiteral("SELECT %1 FROM tb_pr WHERE zn = :zn AND di_pr IS NOT NULL").arg(Schema::columnList("tb_pr"));
    // Only the shape of the statement depends on the filter; every value is a parameter.
    if (f.from.isValid()) {
        sql += QStringLiteral(" AND data_pr >= :datN");
    }
    if (f.to.isValid()) {
        sql += QStringLiteral(" AND data_pr <= :datK");
    }
    if (f.tax) {
        sql += QStringLiteral(" AND tax_pr = :tax");
    }
    const bool codes = f.codeA && f.codeB;
    if (codes) {
        sql += QStringLiteral(" AND di_pr >= :codeLo AND di_pr <= :codeHi");
    }
    // Time order, in which the lines were sold; the (zn, data_pr) index gives it without sorting, so the first
    // lines come at once even from a million.
    sql += QStringLiteral(" ORDER BY data_pr ASC, pr ASC");

    QString error;
    QSqlDatabase db = m_db.connection(&error, m_purpose);
    if (!db.isOpen()) {
        return DbStatus::failure(error);
    }
    QSqlQuery q(db);
    // Read once from start to end: a scrollable result would keep a copy of every line read.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        return DbStatus::failure(q.lastError().text());
    }
    q.bindValue(QStringLiteral(":zn"), zn);
    if (f.from.isValid()) {
        q.bindValue(QStringLiteral(":datN"), Sql::dateTime(f.from));
    }
    if (f.to.isValid()) {
        q.bindValue(QStringLiteral(":datK"), Sql::dateTime(f.to));
    }
    if (f.tax) {
        q.bindValue(QStringLiteral(":tax"), *f.tax);
    }
    if (codes) {
        q.bindValue(QStringLiteral(":codeLo"), std::min(*f.codeA, *f.codeB));
        q.bindValue(QStringLiteral(":codeHi"), std::max(*f.codeA, *f.codeB));
    }
    if (!q.exec()) {
        return DbStatus::failure(q.lastError().text());
    }
    return q;
}

DbResult<QVector<LineRow>> SalesStore::sales(const QString& zn, const SalesFilter& filter) {
    auto q = salesQuery(zn, filter);
    if (!q) {
        return DbStatus::failure(q.error());
    }
    QVector<LineRow> rows;
    while (q->next()) {
        rows << JournalStore::lineFromRecord(*q);
    }
    if (const DbStatus st = Sql::afterLastRow(*q); !st) {
        return st;
    }
    return rows;
}

DbResult<std::unique_ptr<FastRows>> SalesStore::receiptsQuery(const QString& zn) {
    QString error;
    QSqlDatabase db = m_db.connection(&error, m_purpose);
    if (!db.isOpen()) {
        return DbStatus::failure(error);
    }
    auto rows =
        std::make_unique<FastRows>(db,
                                   QStringLiteral("SELECT di_chek, z, type_ch, data_ch, sum_ch, sum_ch2, sum_ch3 "
                                                  "FROM tb_ch WHERE zn = :zn AND di_chek IS NOT NULL ORDER BY di_chek"),
                                   QStringLiteral(":zn"), zn);
    if (const DbStatus st = rows->exec(); !st) {
        return st;
    }
    return rows;
}
