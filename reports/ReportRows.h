#pragma once

#include "ReportItem.h"

#include <QVector>

// A page's texts as rows of cells, for the exports that think in tables (RTF, spreadsheets): the texts of one
// band print that start at the same height form a row, their cells left to right.
struct ReportRow {
    double top = 0;    // mm from the page's top edge
    double height = 0; // mm, up to the next row of the same band print
    BandKind band = BandKind::Detail;
    QVector<ReportItem> cells;
};

namespace ReportRows {

QVector<ReportRow> rows(const QVector<ReportItem>& items);

} // namespace ReportRows
