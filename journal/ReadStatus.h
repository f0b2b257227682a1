#pragma once

#include "db/DbResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// What needs attention in a register's journal: when it was last read to its end, the date of its newest stored
// Z report, and the flags of a register left behind (not read for more than two days, or without yesterday's
// Z report). Shown by "Обновить все" and "journal status".
namespace ReadStatus {

constexpr qint64 kReadAgeLimitSecs = 2 * 24 * 3600;

struct Row {
    QString zn;
    std::optional<QDateTime> lastRead; // the last read that came to its end
    QDateTime newestZ;                 // invalid: no Z report stored
    QStringList attention;             // empty: nothing to see to
};

QStringList attention(const std::optional<QDateTime>& lastRead, const QDateTime& newestZ, const QDateTime& now);
DbResult<Row> load(Database& db, const QString& zn, const QDateTime& now);

// "dd-MM-yy HH:mm", or "никогда" / "нет".
QString lastReadText(const Row& row);
QString newestZText(const Row& row);
// ZN<TAB>последнее чтение<TAB>последний Z-отчёт<TAB>"ok" or the flags joined with "; ".
QString line(const Row& row);

} // namespace ReadStatus
