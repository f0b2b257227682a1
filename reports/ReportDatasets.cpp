/*
 * Copies sales lines, journal documents and the receipts view into plain tables for reports. Each
 * function names the columns first and then appends rows in that same order, because appendRow()
 * matches cells to columns by position alone. Optional numbers without a value and invalid dates
 * become null cells. salesReceipts() goes on to add rows for the discounts, markups and roundings
 * of the receipts it has met.
 */
#include "ReportDatasets.h"

#include "SalesFields.h"

#include <QSet>

namespace {

// Null, not 0, so that a missing quantity or price stays distinct from a real zero.
QVariant optional(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

QVariant dateTime(const QDateTime& dt) {
    return dt.isValid() ? QVariant(dt) : QVariant();
}

} // namespace

namespace ReportDatasets {

ReportDataset sales(const QVector<LineRow>& lines) {
    QStringList columns;
    // The names follow the SalesField order and the cells below follow it by hand, so a new field
    // has to be added in both places, here and in salesReceipts().
    for (int i = 0; i < SalesFields::kCount; ++i) {
        columns << SalesFields::name(SalesField(i));
    }
    ReportDataset d(kSales, columns);
    d.reserve(int(lines.size()));
    for (const LineRow& l : lines) {
        d.appendRow({l.pr, optional(l.diPr), l.diChek, dateTime(l.dataPr), l.codePr, l.namePr, optional(l.qtyPr),
                     optional(l.pricePr), optional(l.sumPr), l.taxPr, l.zn, l.dep});
    }
    return d;
}

ReportDataset receiptLines(const QVector<JournalDocument>& documents) {
    // The tb_ch. and tb_pr. prefixes tell apart di_chek and zn, which the receipt and its line
    // both have.
    ReportDataset d(kReceiptLines, {QStringLiteral("id_ch"),    QStringLiteral("tb_ch.di_chek"),
                                    QStringLiteral("type_ch"),  QStringLiteral("data_ch"),
                                    QStringLiteral("z"),        QStringLiteral("sum_ch"),
                                    QStringLiteral("sum_ch2"),  QStringLiteral("sum_ch3"),
                                    QStringLiteral("sum_ch4"),  QStringLiteral("sum_ch5"),
                                    QStringLiteral("tb_ch.zn"), QStringLiteral("pr"),
                                    QStringLiteral("di_pr"),    QStringLiteral("tb_pr.di_chek"),
                                    QStringLiteral("data_pr"),  QStringLiteral("code_pr"),
                                    QStringLiteral("name_pr"),  QStringLiteral("qty_pr"),
                                    QStringLiteral("price_pr"), QStringLiteral("sum_pr"),
                                    QStringLiteral("tax_pr"),   QStringLiteral("tb_pr.zn")});
    for (const JournalDocument& doc : documents) {
        const ReceiptRow& r = doc.receipt;
        // The receipt's fields repeat on each of its lines, so adding up sum_ch over the rows
        // counts a receipt once per line. A document without lines gives no row.
        for (const LineRow& l : doc.lines) {
            d.appendRow({r.id,
                         r.diChek,
                         r.typeCh,
                         dateTime(r.dataCh),
                         r.z,
                         r.sumCh,
                         r.sumCh2,
                         r.sumCh3,
                         r.sumCh4,
                         r.sumCh5,
                         r.zn,
                         l.pr,
                         optional(l.diPr),
                         l.diChek,
                         dateTime(l.dataPr),
                         l.codePr,
                         l.namePr,
                         optional(l.qtyPr),
                         optional(l.pricePr),
                         optional(l.sumPr),
                         l.taxPr,
                         l.zn});
        }
    }
    return d;
}

ReportDataset salesReceipts(const SalesRowSet& rows) {
    QStringList columns;
    for (int i = 0; i < SalesFields::kCount; ++i) {
        columns << SalesFields::name(SalesField(i));
    }
    // Six more columns follow the sales fields; both appendRow() calls below must fill them in
    // this order.
    columns << QStringLiteral("type_ch") << QStringLiteral("kind") << QStringLiteral("z") << QStringLiteral("data_ch")
            << QStringLiteral("sum_chek") << QStringLiteral("row_kind");
    ReportDataset d(kSalesReceipts, columns);
    d.reserve(rows.size());
    auto money = [](Money m) { return QVariant(double(m.kopecks()) / 100.0); };
    // Receipts in the order their first line shows.
    QList<int> firstRows;
    QSet<quint32> seen;
    for (int i = 0; i < rows.size(); ++i) {
        const LineRow l = rows.at(i);
        const SalesTable::Receipt& r = rows.receipt(i);
        const quint32 id = rows.receiptId(i);
        // Id 0 means a line without a receipt: it gets a null z and no receipt sum, and brings in
        // no extra rows.
        const bool first = id != 0 && !seen.contains(id);
        if (first) {
            seen.insert(id);
            firstRows << i;
        }
        // The receipt's sum stands only on its first line, so the column can be added up: three
        // lines of a 90.00 receipt hold 90.00, null and null.
        d.appendRow({l.pr, optional(l.diPr), l.diChek, dateTime(l.dataPr), l.codePr, l.namePr, optional(l.qtyPr),
                     optional(l.pricePr), optional(l.sumPr), l.taxPr, l.zn, l.dep, r.typeCh,
                     ReceiptKinds::caption(r.kind), id ? QVariant(r.z) : QVariant(), dateTime(r.dataCh),
                     first && r.total ? money(*r.total) : QVariant(), QStringLiteral("line")});
    }
    // The extra rows come after all the lines, not next to their receipt.
    for (const int i : firstRows) {
        const SalesTable::Receipt& r = rows.receipt(i);
        const LineRow l = rows.at(i);
        // Shaped like a sales line: the caption takes the name's place and the amount the line
        // sum's place, so a total over that column includes it. The register number comes from the
        // receipt's first line.
        auto extra = [&](const QString& name, Money amount, const QString& kind) {
            d.appendRow({QVariant(), QVariant(), r.diChek, dateTime(r.dataCh), QString(), name, QVariant(), QVariant(),
                         money(amount), QString(), l.zn, QString(), r.typeCh, ReceiptKinds::caption(r.kind), r.z,
                         dateTime(r.dataCh), QVariant(), kind});
        };
        // The sign picks the caption and stays in the amount: -5.00 is a discount, 5.00 a markup.
        // Both carry the row kind "discount".
        if (!r.discount.isZero()) {
            extra(r.discount < Money() ? QStringLiteral("Скидка") : QStringLiteral("Наценка"), r.discount,
                  QStringLiteral("discount"));
        }
        if (!r.rounding.isZero()) {
            extra(QStringLiteral("Округление"), r.rounding, QStringLiteral("rounding"));
        }
    }
    return d;
}

} // namespace ReportDatasets
