/*
 * Builds the start-up options of a simulated register, whose whole journal is a JSON state
 * computed from the number of documents, so tests can work out expected counts, names and dates
 * beforehand.
 */
#pragma once

#include "support/SimProcess.h"

#include <QJsonArray>
#include <QJsonObject>

// The default number; with it the goods keep plain names such as "Товар 1", without a suffix.
inline const QString kZn = QStringLiteral("КР00012345");

// A register (`zn`) with `documents` receipts over two closed days (Z 1 and 2) and an open one.
inline SimProcess::Options journalRegister(const QString& address, int documents, int variant = 0,
                                           const QString& zn = kZn) {
    SimProcess::Options o;
    o.variant = variant;
    o.lanAddress = address;
    QJsonArray journal;
    QJsonArray zReports;
    for (int n = 1; n <= documents; ++n) {
        // Integer division splits the documents: 8 of them give 1–3 to Z 1, 4–6 to Z 2 and 7–8 to
        // the open day 3. Fewer than three documents leave later days empty, and zero never
        // reaches the division.
        const int z = 1 + (n - 1) * 3 / documents; // three days, the last one open
        // Another register's goods carry its number's end, so that a mix-up shows.
        const QString name =
            zn == kZn ? QStringLiteral("Товар %1").arg(n) : QStringLiteral("Товар %1 %2").arg(n).arg(zn.right(2));
        // The payment and the end amount must equal the two sales: 10.00 + 1.50 = 11.50.
        const QJsonArray records{QJsonObject{{"kind", "sale"}, {"code", n}, {"name", name}, {"price", "10.00"}},
                                 QJsonObject{{"kind", "sale"}, {"code", 100 + n}, {"name", "Пакет"}, {"price", "1.50"}},
                                 QJsonObject{{"kind", "payment"}, {"amount", "11.50"}, {"name", "Готівка"}},
                                 QJsonObject{{"kind", "end"}, {"amount", "11.50"}}};
        journal.append(
            QJsonObject{{"number", n},
                        {"date", QStringLiteral("%1-12-26 10:%2:00").arg(10 + z).arg(n % 60, 2, 10, QChar('0'))},
                        {"type", "F"},
                        {"z", z},
                        {"records", records}});
    }
    // Dated 21:00, after that day's receipts, which are all stamped within the hour from 10:00.
    for (int z = 1; z <= 2; ++z) {
        zReports.append(QJsonObject{{"z", z}, {"date", QStringLiteral("%1-12-26 21:00:00").arg(10 + z)}});
    }
    o.state = QJsonObject{{"identity", zn},
                          {"clock", "15-12-26 08:30:00"},
                          {"nZreport", 2},
                          {"zReports", zReports},
                          {"journal", journal}};
    return o;
}
