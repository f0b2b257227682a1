/*
 * Judges from two stored dates whether a register's journal needs attention. load() fetches the
 * last complete read and the newest Z date and gives both, with the caller's current time, to
 * attention(); the text functions then turn the finished Row into a tab-separated line.
 */
#include "ReadStatus.h"

#include "db/JournalStore.h"
#include "db/ReadHistoryStore.h"

namespace ReadStatus {

QStringList attention(const std::optional<QDateTime>& lastRead, const QDateTime& newestZ, const QDateTime& now) {
    QStringList flags;
    if (!lastRead) {
        flags << QStringLiteral("ни разу не прочитан до конца");
    } else if (lastRead->secsTo(now) > kReadAgeLimitSecs) {
        // The limit is in seconds but the text counts calendar days: read Monday 23:00, now
        // Thursday 00:00 is 49 hours and shows 3.
        flags << QStringLiteral("не читался %1 дн.").arg(lastRead->daysTo(now));
    }
    // A Z report dated today also clears this flag, even if yesterday had none.
    if (!newestZ.isValid() || newestZ.date() < now.date().addDays(-1)) {
        flags << QStringLiteral("нет Z-отчёта за вчера");
    }
    return flags;
}

DbResult<Row> load(Database& db, const QString& zn, const QDateTime& now) {
    Row row;
    row.zn = zn;
    const auto last = ReadHistoryStore(db).lastSuccess(zn);
    if (!last) {
        return DbStatus::failure(last.error());
    }
    const auto newest = JournalStore(db).newestZDate(zn);
    if (!newest) {
        return DbStatus::failure(newest.error());
    }
    row.lastRead = *last;
    row.newestZ = *newest;
    row.attention = attention(row.lastRead, row.newestZ, now);
    return row;
}

QString lastReadText(const Row& row) {
    return row.lastRead ? row.lastRead->toString(QStringLiteral("dd-MM-yy HH:mm")) : QStringLiteral("никогда");
}

QString newestZText(const Row& row) {
    return row.newestZ.isValid() ? row.newestZ.toString(QStringLiteral("dd-MM-yy")) : QStringLiteral("нет");
}

QString line(const Row& row) {
    return row.zn + u'\t' + lastReadText(row) + u'\t' + newestZText(row) + u'\t' +
           (row.attention.isEmpty() ? QStringLiteral("ok") : row.attention.join(QStringLiteral("; ")));
}

} // namespace ReadStatus
