#pragma once

#include "reports/PreparedReport.h"
#include "reports/ReportDataset.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateReader.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace ReportTest {

// A template from its XML text; fails the test when it does not read.
inline ReportTemplate layout(const QString& xml) {
    auto t = TemplateReader::read(xml.toUtf8(), QStringLiteral("test.fr3"));
    EXPECT_TRUE(t.ok()) << t.error().toStdString();
    return t ? *t : ReportTemplate{};
}

// frxDBDataset1 with the given columns and rows.
inline ReportDataset table(const QStringList& columns, const QList<QVariantList>& rows) {
    ReportDataset d(QStringLiteral("frxDBDataset1"), columns);
    for (const QVariantList& r : rows) {
        d.appendRow(r);
    }
    return d;
}

// Each band print of a page as one line, its texts joined by "|".
inline QStringList lines(const PreparedReport& r, int page) {
    QStringList out;
    int current = -1;
    for (const ReportItem& item : r.pageItems(page)) {
        if (item.line != current) {
            out << QString();
            current = item.line;
        } else {
            out.last() += u'|';
        }
        out.last() += item.text;
    }
    return out;
}

inline QStringList allLines(const PreparedReport& r) {
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) {
        out << lines(r, p);
    }
    return out;
}

inline PrepareOptions fixedTime() {
    PrepareOptions o;
    o.now = QDateTime(QDate(2025, 3, 31), QTime(17, 45));
    return o;
}

} // namespace ReportTest
