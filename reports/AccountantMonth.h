#pragma once

#include "common/Money.h"
#include "common/OpStatus.h"
#include "db/DbResult.h"
#include "db/ReceiptTotals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

class Database;

// The accountant's month of one register or several: its Z reports, and what their receipts add up to by day,
// by article and by tax group. The month is its Z reports: a receipt counts in the day of the Z report that
// closed its shift (a shift past midnight belongs to the day it was closed), and the receipts are added up by
// the journal audit's rule, so when the journal reconciles every sheet's total equals the Z reports'.
struct MonthData {
    using Groups = std::array<Money, ReceiptTotals::kGroups>;

    struct ZRow {
        QString zn;
        qint64 z = 0;
        QDateTime date;
        std::optional<qint64> receipts; // NChk as the register counts
        bool read = true;               // false when its turnover or returns were not read or are not amounts
        Groups turnover{};
        Groups returns{};
        Money turnoverAll;
        Money returnsAll;
    };
    struct DayRow {
        QDate day;
        int receipts = 0; // sales receipts
        Money sales;      // their lines plus their discounts and markups
        Money returns;
        Money discounts; // sum_ch3 of the sales receipts (negative for a discount), part of `sales`
    };
    struct ArticleRow {
        qint64 code = 0;
        QString name;
        QString classCode; // from the dictionary, by the abbreviation its name contains
        int group = -1;
        qint64 quantity = 0; // thousandths; returns subtract
        Money sum;           // returns subtract
    };
    struct GroupRow {
        int group = 0;
        Money zTurnover;
        Money zReturns;
        Money turnover; // by the receipts
        Money returns;
        bool undecided = false; // a discount over several groups, or a line outside А…Х: not compared
    };

    QDate month; // its first day
    QStringList registers;
    QVector<ZRow> zReports; // by register, then number
    QVector<DayRow> days;   // ascending
    QVector<ArticleRow> articles;
    QVector<GroupRow> groups; // А…Х
    Money turnover;           // by the receipts
    Money returns;
    Money zTurnover; // by the Z reports that were read
    Money zReturns;
    Money articleLines; // the articles' lines, returns subtracted

    bool isEmpty() const { return zReports.isEmpty(); }
};

namespace AccountantMonth {

// "2026-11" gives 1 November 2026; anything else (2026-13, "abc", "2026-1") nothing.
std::optional<QDate> parseMonth(const QString& text);
// Reads the month of the registers through the calling thread's connection.
DbResult<MonthData> gather(Database& db, const QStringList& registers, const QDate& month);
// The whole export, as the CLI and the window run it: the register `zn`, or every register with a stored journal
// when `zn` is empty, gathered and written to `path` (MonthWorkbook). A database error comes back as its message.
OpResult<MonthData> exportWorkbook(Database& db, const QString& zn, const QDate& month, const QString& path);

} // namespace AccountantMonth
