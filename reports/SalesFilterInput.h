#pragma once

#include "db/SalesStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// The sales filter as the user gives it ("Применить" of the sales tab, the command line's sales options):
// two dates taken with fixed times of day, the tax box's text and the two code boxes.
namespace SalesFilterInput {

// The start picker's time of day and its first date; the end picker's time of day.
inline QTime fromTime() {
    return QTime(0, 0, 1);
}
inline QTime toTime() {
    return QTime(23, 59, 59);
}
inline QDate firstFromDate() {
    return QDate(2020, 1, 1);
}

// The tax box's choices; the first one, "все", applies no tax condition.
QStringList taxChoices();
// The tax text as lines store it: a group's letter А, Б, В, Г, Х is its number 1 to 5; anything else as typed.
QString taxValue(const QString& taxText);
QString allTaxes();

// The filter: dates inclusive; the tax text (taxValue) compared unless it is "все"; a code range only when both
// boxes hold a number, in either order; lines of the receipt kinds given ("Тип чека").
SalesFilter make(const QDateTime& from, const QDateTime& to, const QString& taxText, const QString& codeLeft,
                 const QString& codeRight, ReceiptKinds::Mask kinds = ReceiptKinds::kSales);

// A code box's text as a number: digits only (at least one); empty otherwise.
std::optional<double> code(const QString& text);

} // namespace SalesFilterInput
