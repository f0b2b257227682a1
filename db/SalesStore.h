#pragma once

#include "DbResult.h"
#include "FastRows.h"
#include "ReceiptKinds.h"
#include "Records.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVector>

#include <memory>
#include <optional>

class Database;

// Bounds of the sales view; every bound left empty is not applied.
struct SalesFilter {
    QDateTime from;              // data_pr >= from
    QDateTime to;                // data_pr <= to
    std::optional<QString> tax;  // tax_pr equal to this text
    std::optional<double> codeA; // di_pr between the two codes, whichever is smaller;
    std::optional<double> codeB; // applied only when both are given
    // Lines of these kinds of receipt; told from the receipts, so the sales loader applies it, not the query.
    ReceiptKinds::Mask kinds = ReceiptKinds::kSales;
};

// Sales lines of a register: tb_pr rows with an article code (qry_rep).
class SalesStore {
public:
    // `purpose`: the connection of the calling thread to read through (Database::connection).
    explicit SalesStore(Database& db, QString purpose = QString()) : m_db(db), m_purpose(std::move(purpose)) {}

    // A forward-only query, in the order of sale time (then of storing).
    DbResult<QSqlQuery> salesQuery(const QString& zn, const SalesFilter& filter = {});
    DbResult<QVector<LineRow>> sales(const QString& zn, const SalesFilter& filter = {});
    // Every document of the register with what the sales view and the audit need of it (no lines), by number:
    // di_chek, z, type_ch, data_ch, sum_ch, sum_ch2, sum_ch3.
    DbResult<std::unique_ptr<FastRows>> receiptsQuery(const QString& zn);

private:
    Database& m_db;
    QString m_purpose;
};
