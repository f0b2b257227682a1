#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a journal document is, told from its stored type text and total: the sales view, the reports and the
// journal audit all sort documents this one way.
enum class ReceiptKind : quint8 {
    Sale = 1,      // "Фискальный чек "
    Return = 2,    // "Возврат "
    Service = 4,   // "Служебный чек ": non-fiscal, its lines carry no quantity or sum
    Cancelled = 8, // a sale or return whose total holds the cancellation mark "АН"
    Other = 16,    // "ВН/ВД ", "Z -отчёт ", an unknown type, or a line whose document is not stored
};

namespace ReceiptKinds {

using Mask = quint8;
constexpr Mask kAll = 31;
// What counts as sales unless the user asks otherwise: everything but service and cancelled receipts.
constexpr Mask kSales = kAll & ~Mask(ReceiptKind::Service) & ~Mask(ReceiptKind::Cancelled);

ReceiptKind of(const QString& typeCh, const QString& sumCh);
constexpr bool in(Mask mask, ReceiptKind kind) {
    return (mask & Mask(kind)) != 0;
}
// The kind in words for grids and reports ("продажа", "возврат", "служебный", "аннулирован", "прочий").
QString caption(ReceiptKind kind);
// The document's type as the grids show it: the stored text, with a cancelled receipt marked as such.
QString typeText(const QString& typeCh, const QString& sumCh);

// The choices of the filter "Тип чека", the first one the default; the same as words of `--type`.
struct Choice {
    QString caption; // "продажи и возвраты"
    QString word;    // "sales"
    Mask mask;
};
const QList<Choice>& choices();
std::optional<Mask> maskOfWord(const QString& word);

} // namespace ReceiptKinds
