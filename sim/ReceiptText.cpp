/*
 * Builds the printed lines of a journal document. Text stored in the document wins; otherwise the
 * state's header lines come first, then a title chosen by document type, what each record prints
 * in journal order, and the closing lines with number, date and identity. Nothing is kept between
 * calls.
 */
#include "ReceiptText.h"

#include "SimState.h"

#include "common/Formats.h"

namespace {

using Kind = SimRecord::Kind;

// Amounts are whole hundredths: 1250 stands for 12.50.
QString money(qint64 value) {
    return Formats::fixedPoint(value, 2);
}

QString title(const QString& type) {
    if (type == QLatin1String("F"))
        return QStringLiteral("ФІСКАЛЬНИЙ ЧЕК");
    if (type == QLatin1String("S"))
        return QStringLiteral("ВИДАТКОВИЙ ЧЕК (ПОВЕРНЕННЯ)");
    if (type == QLatin1String("P"))
        return QStringLiteral("СЛУЖБОВЕ ВНЕСЕННЯ");
    if (type == QLatin1String("Z"))
        return QStringLiteral("Z-ЗВІТ");
    // Any other type, an empty one included, gets this title.
    return QStringLiteral("СЛУЖБОВИЙ ЧЕК");
}

} // namespace

namespace ReceiptText {

QStringList lines(const SimDocument& document, const SimState& state) {
    if (!document.text.isEmpty())
        return document.text;
    QStringList out = state.header;
    out << title(document.type);
    for (const SimRecord& r : document.records) {
        switch (r.kind) {
        case Kind::Sale:
        case Kind::Reversal:
            out << (r.kind == Kind::Reversal ? QStringLiteral("СТОРНО ") : QString()) + r.name;
            // Quantities are thousandths, so 1500 is 1.5 units. The sum is printed as stored, not
            // worked out again from price and quantity.
            out << QStringLiteral("  %1 x %2 = %3").arg(Formats::fixedPoint(r.qty, 3), money(r.price), money(r.sum));
            break;
        case Kind::Discount:
            // The sign picks the word and also stays in the amount: -150 prints as a discount of
            // -1.50.
            out << (r.amount < 0 ? QStringLiteral("ЗНИЖКА %1") : QStringLiteral("НАДБАВКА %1")).arg(money(r.amount));
            break;
        case Kind::Totals:
            out << QStringLiteral("СУМА %1").arg(money(r.amount));
            break;
        case Kind::Payment:
            out << QStringLiteral("%1 %2").arg(r.name, money(r.amount));
            if (r.change != 0)
                out << QStringLiteral("РЕШТА %1").arg(money(r.change));
            break;
        case Kind::Cancel:
            out << QStringLiteral("ЧЕК АНУЛЬОВАНО");
            break;
        case Kind::End:
            if (r.rounding != 0)
                out << QStringLiteral("ЗАОКРУГЛЕННЯ %1").arg(money(r.rounding));
            break;
        case Kind::Record5:
        // These kinds print nothing.
        case Kind::Raw:
            break;
        }
    }
    out << QStringLiteral("ЧЕК № %1  %2").arg(document.number).arg(document.date);
    out << QStringLiteral("ФН %1").arg(state.identity);
    return out;
}

} // namespace ReceiptText
