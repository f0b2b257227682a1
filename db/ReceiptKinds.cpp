/*
 * Sorts journal documents into kinds by their stored texts, and gives the wording and the filter
 * masks built on those kinds. The decision is made in of(), which typeText() asks as well, while
 * maskOfWord() searches the list that choices() builds.
 */
#include "ReceiptKinds.h"

#include <QRegularExpression>

namespace ReceiptKinds {

// The type is trimmed because the stored texts may end in a space. The mark is looked for only in
// sales and returns, so a service document stays Service whatever its total holds.
ReceiptKind of(const QString& typeCh, const QString& sumCh) {
    const QString type = typeCh.trimmed();
    const bool sale = type == QStringLiteral("Фискальный чек");
    const bool ret = type == QStringLiteral("Возврат");
    if (sale || ret) {
        // The mark stands alone or, in the older format, behind the amount of an end record that followed it.
        static const QRegularExpression mark(QStringLiteral("(^|\\s)АН(\\s|$)"));
        // The pattern wants the mark as a separate word: "100.00 АН" matches, "100.00АН" does not.
        // The plain search spares totals without these letters the costlier match.
        if (sumCh.contains(QStringLiteral("АН")) && mark.match(sumCh).hasMatch()) {
            return ReceiptKind::Cancelled;
        }
        return sale ? ReceiptKind::Sale : ReceiptKind::Return;
    }
    if (type == QStringLiteral("Служебный чек")) {
        return ReceiptKind::Service;
    }
    return ReceiptKind::Other;
}

QString caption(ReceiptKind kind) {
    switch (kind) {
    case ReceiptKind::Sale:
        return QStringLiteral("продажа");
    case ReceiptKind::Return:
        return QStringLiteral("возврат");
    case ReceiptKind::Service:
        return QStringLiteral("служебный");
    case ReceiptKind::Cancelled:
        return QStringLiteral("аннулирован");
    case ReceiptKind::Other:
        break;
    }
    return QStringLiteral("прочий");
}

QString typeText(const QString& typeCh, const QString& sumCh) {
    if (of(typeCh, sumCh) == ReceiptKind::Cancelled) {
        return typeCh.trimmed() == QStringLiteral("Возврат") ? QStringLiteral("Аннулированный возврат")
                                                             : QStringLiteral("Аннулированный чек");
    }
    return typeCh;
}

// The mask of the first entry is 31 - 4 - 8 = 19, so documents of kind Other (16) pass it too.
const QList<Choice>& choices() {
    static const QList<Choice> list{
        {QStringLiteral("продажи и возвраты"), QStringLiteral("sales"), kSales},
        {QStringLiteral("все"), QStringLiteral("all"), kAll},
        {QStringLiteral("продажи"), QStringLiteral("sale"), Mask(ReceiptKind::Sale)},
        {QStringLiteral("возвраты"), QStringLiteral("return"), Mask(ReceiptKind::Return)},
        {QStringLiteral("служебные"), QStringLiteral("service"), Mask(ReceiptKind::Service)},
        {QStringLiteral("аннулированные"), QStringLiteral("cancelled"), Mask(ReceiptKind::Cancelled)},
    };
    return list;
}

// Accepts the word or the caption of a choice in any letter case. An unknown word gives nullopt,
// and so does "other", which has no choice of its own.
std::optional<Mask> maskOfWord(const QString& word) {
    for (const Choice& c : choices()) {
        if (c.word.compare(word, Qt::CaseInsensitive) == 0 || c.caption.compare(word, Qt::CaseInsensitive) == 0) {
            return c.mask;
        }
    }
    return std::nullopt;
}

} // namespace ReceiptKinds
