/*
 * Checks the periods that the date presets stand for, and their captions, against fixed days. Each
 * case hands range() its own today, so the result does not depend on the clock. Both ends of a
 * range are included: a one-day preset gives the same date twice, and a current week or month ends
 * today, not at its last day.
 */
#include "reports/DatePresets.h"

#include <gtest/gtest.h>

namespace {

using DatePresets::Preset;

TEST(DatePresetsTest, RangesCountFromTodayAndTheWeekStartsOnMonday) {
    struct Case {
        Preset preset;
        QDate today, from, to;
    } cases[] = {
        {Preset::Today, QDate(2026, 12, 16), QDate(2026, 12, 16), QDate(2026, 12, 16)},
        {Preset::Yesterday, QDate(2026, 12, 16), QDate(2026, 12, 15), QDate(2026, 12, 15)},
        {Preset::Yesterday, QDate(2026, 1, 1), QDate(2025, 12, 31), QDate(2025, 12, 31)},
        {Preset::ThisWeek, QDate(2026, 12, 16), QDate(2026, 12, 14), QDate(2026, 12, 16)}, // a Wednesday
        {Preset::ThisWeek, QDate(2026, 12, 14), QDate(2026, 12, 14), QDate(2026, 12, 14)}, // a Monday
        {Preset::ThisWeek, QDate(2026, 12, 20), QDate(2026, 12, 14), QDate(2026, 12, 20)}, // a Sunday
        {Preset::ThisWeek, QDate(2026, 3, 1), QDate(2026, 2, 23), QDate(2026, 3, 1)},      // across a month
        {Preset::ThisMonth, QDate(2026, 12, 16), QDate(2026, 12, 1), QDate(2026, 12, 16)},
        {Preset::ThisMonth, QDate(2026, 12, 1), QDate(2026, 12, 1), QDate(2026, 12, 1)},
        {Preset::LastMonth, QDate(2026, 12, 16), QDate(2026, 11, 1), QDate(2026, 11, 30)},
        {Preset::LastMonth, QDate(2026, 1, 5), QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {Preset::LastMonth, QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
    };
    // From Sunday 20 December the week starts six days back, on Monday the 14th. From 31 March
    // 2024 last month is 1 to 29 February, although February has no 31st.
    for (const Case& c : cases) {
        const auto [from, to] = DatePresets::range(c.preset, c.today);
        EXPECT_EQ(from, c.from) << DatePresets::caption(c.preset).toStdString() << " "
                                << c.today.toString().toStdString();
        EXPECT_EQ(to, c.to) << DatePresets::caption(c.preset).toStdString() << " " << c.today.toString().toStdString();
    }
    // The comparison covers order as well as wording, so adding a preset to kAll or moving one
    // means changing this list.
    QStringList captions;
    for (Preset p : DatePresets::kAll) {
        captions << DatePresets::caption(p);
    }
    EXPECT_EQ(captions, (QStringList{"Сегодня", "Вчера", "Эта неделя", "Этот месяц", "Прошлый месяц"}));
}

} // namespace
