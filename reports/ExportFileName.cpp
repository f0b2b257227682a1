/*
 * Builds the first free dated file name for an export and takes that ending off again, so repeated
 * exports do not pile up dates.
 */
#include "ExportFileName.h"

#include "common/Formats.h"

#include <QRegularExpression>

namespace ExportFileName {

QString propose(const QString& base, const QDate& date, const QString& extension,
                const std::function<bool(const QString& fileName)>& exists) {
    const QString dated = QStringLiteral("%1 (%2)").arg(base, Formats::dateText(date));
    QString name = dated;
    for (int n = 2; exists(name + extension); ++n) {
        name = QStringLiteral("%1 %2").arg(dated).arg(n);
    }
    return name + extension;
}

QString baseOf(const QString& chosen) {
    // A number goes only with a date before it: "Отчёт (16-12-26) 2" becomes "Отчёт", "Отчёт 2"
    // stays.
    static const QRegularExpression suffix(QStringLiteral(R"(( \(\d\d-\d\d-\d\d\))+( \d+)?$)"));
    QString base = chosen;
    base.remove(suffix);
    return base.isEmpty() ? chosen : base;
}

} // namespace ExportFileName
