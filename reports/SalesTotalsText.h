#pragma once

#include "SalesView.h"

#include <QList>
#include <QString>

#include <utility>

// The totals of the sales view as captions and values, in the order the sales tab and `sales --totals` show them:
// lines, receipts, quantity ("разные ед." unless every line is of one article), the lines' sum, the receipts'
// discounts/markups and roundings, and "Итого по чекам" (lines plus discounts/markups, as the Z reports count).
// Values with a dot decimal and no thousands separator.
namespace SalesTotalsText {

QList<std::pair<QString, QString>> items(const SalesView::Totals& totals);
// "Строк: 3    Чеков: 2    …" for one line of the tab (each figure joined to its caption by no-break spaces).
QString line(const SalesView::Totals& totals);

} // namespace SalesTotalsText
