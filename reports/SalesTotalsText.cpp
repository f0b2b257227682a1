/*
 * Pairs the totals with their captions in a fixed order and joins the same pairs into one line, so
 * both forms show the same figures.
 */
#include "SalesTotalsText.h"

namespace SalesTotalsText {

QList<std::pair<QString, QString>> items(const SalesView::Totals& t) {
    return {
        {QStringLiteral("Строк"), QString::number(t.rows)},
        {QStringLiteral("Чеков"), QString::number(t.receipts)},
        {QStringLiteral("Количество"), t.oneArticle ? Quantity::text(t.qty) : QStringLiteral("разные ед.")},
        {QStringLiteral("Сумма строк"), t.sum.text()},
        {QStringLiteral("Скидки/наценки"), t.discounts.text()},
        {QStringLiteral("Округления"), t.roundings.text()},
        {QStringLiteral("Итого по чекам"), t.receiptsTotal().text()},
    };
}

QString line(const SalesView::Totals& totals) {
    QStringList parts;
    for (const auto& [caption, value] : items(totals)) {
        // A figure never breaks from its caption when the line wraps.
        parts << QString(caption + QStringLiteral(": ") + value).replace(u' ', QChar(0x00A0));
    }
    // The separator is added after the replacement and keeps its plain spaces, which leaves the
    // gaps between figures as the places to wrap.
    return parts.join(QStringLiteral("    "));
}

} // namespace SalesTotalsText
