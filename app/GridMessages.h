/*
 * Supplies the user-visible wording for grid copy and export as inline functions, each building
 * its string on call.
 */
#pragma once

#include <QDir>
#include <QString>

// Texts of the grids' copy and export commands.
namespace GridMessages {

inline QString copy() {
    return QStringLiteral("Копировать");
}
inline QString exportItem() {
    return QStringLiteral("Экспорт…");
}
inline QString exportButton() {
    return QStringLiteral("Экспорт");
}
inline QString xlsxFilter() {
    return QStringLiteral("Книга Excel (*.xlsx)");
}
inline QString csvFilter() {
    return QStringLiteral("CSV (*.csv)");
}
inline QString errorCaption() {
    return QStringLiteral("Ошибка");
}
inline QString doneCaption() {
    return QStringLiteral("Ravik");
}
inline QString written(int rows, const QString& path) {
    return QStringLiteral("Строк: %1, файл %2").arg(rows).arg(QDir::toNativeSeparators(path));
}

} // namespace GridMessages
