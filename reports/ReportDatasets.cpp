#include "ReportDatasets.h"

#include "SalesFields.h"

namespace {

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

} // namespace ReportDatasets
