#pragma once

#include "ReportDataset.h"

#include "SalesRowSet.h"

#include "db/Records.h"

#include <QVector>

// The two datasets every report template may use, built from the rows of the stores.
namespace ReportDatasets {

inline const QString kSales = QStringLiteral("frxDBDataset1");         // the sales view's lines
inline const QString kReceiptLines = QStringLiteral("frxDBDataset2");  // every receipt with its lines
inline const QString kSalesReceipts = QStringLiteral("frxDBDataset3"); // the sales view's lines by receipt

// frxDBDataset1: pr, di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn, dep,
// in the order given (the order the sales view shows).
ReportDataset sales(const QVector<LineRow>& lines);
// frxDBDataset2: each line beside its receipt; the columns both tables have carry the table's name
// (tb_ch.di_chek, tb_ch.zn, tb_pr.di_chek, tb_pr.zn).
ReportDataset receiptLines(const QVector<JournalDocument>& documents);
// frxDBDataset3: the fields of frxDBDataset1 in the view's order, each line with its receipt's type_ch, `kind`
// (the type in words), z and data_ch, and `row_kind` "line"; then, per receipt, its discount or markup
// (`row_kind` "discount", name "Скидка"/"Наценка") and its rounding ("rounding", "Округление") as rows of their
// own with only sum_pr set, when not zero. `sum_chek`, the receipt's stored total, stands on one row per receipt
// (its first), so that SUM([sum_chek]) adds each receipt once.
ReportDataset salesReceipts(const SalesRowSet& rows);

} // namespace ReportDatasets
