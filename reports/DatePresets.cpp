/*
 * Turns a preset into its caption and into a pair of dates with both ends included, counted from
 * the day the caller passes as today.
 */
#include "DatePresets.h"

namespace DatePresets {

QString caption(Preset preset) {
    switch (preset) {
    case Preset::Today:
        return QStringLiteral("Сегодня");
    case Preset::Yesterday:
        return QStringLiteral("Вчера");
    case Preset::ThisWeek:
        return QStringLiteral("Эта неделя");
    case Preset::ThisMonth:
        return QStringLiteral("Этот месяц");
    case Preset::LastMonth:
        break;
    }
    return QStringLiteral("Прошлый месяц");
}

std::pair<QDate, QDate> range(Preset preset, const QDate& today) {
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (preset) {
    case Preset::Today:
        return {today, today};
    case Preset::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case Preset::ThisWeek:
        // dayOfWeek() is 1 for Monday, so a Wednesday (3) goes back two days.
        return {today.addDays(1 - today.dayOfWeek()), today};
    case Preset::ThisMonth:
        return {firstOfMonth, today};
    case Preset::LastMonth:
        break;
    }
    // From 15 March 2026 this gives 1 to 28 February.
    return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
}

} // namespace DatePresets
