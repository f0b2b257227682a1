#pragma once

#include "ReportTemplate.h"

#include <QRectF>
#include <QString>
#include <QVariant>

// One text of a prepared page, ready to paint or export.
struct ReportItem {
    QRectF rect; // millimetres from the page's top-left corner
    QString text;
    int style = 0;  // into PreparedReport::styles()
    QVariant value; // a number (double) or QDateTime when the text shows one such value; else invalid
    int line = 0;   // which band print of the page it belongs to, top to bottom
    BandKind band = BandKind::Detail;
    QRectF clip; // the band's rectangle when the band was cut at the page's end; else empty
};
