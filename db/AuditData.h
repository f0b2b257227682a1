#pragma once

#include "Records.h"

#include <QDateTime>
#include <QVector>

// What the journal audit reads of a register, in as few rows as it can: the Z reports, the documents without
// their lines, and the lines added up per document and tax group in whole kopecks by the database itself (a
// year of a busy register is a million lines).
struct AuditData {
    struct Document {
        qint64 diChek = 0;
        qint64 z = 0;
        QString typeCh;
        QDateTime dataCh;
        QString sumCh;
        QString sumCh2;
        QString sumCh3;
    };
    struct LineSum {
        qint64 diChek = 0;
        QString tax;
        qint64 kopecks = 0;
        qint64 lines = 0;
    };
    QVector<ZReportRow> zReports; // ascending by z
    QVector<Document> documents;  // ascending by di_chek
    QVector<LineSum> lineSums;    // ascending by di_chek
};
