#pragma once

#include <QDate>
#include <QString>

#include <utility>

// The ready ranges offered beside a pair of date pickers, counted from today; a week starts on Monday.
namespace DatePresets {

enum class Preset { Today, Yesterday, ThisWeek, ThisMonth, LastMonth };

inline constexpr Preset kAll[] = {Preset::Today, Preset::Yesterday, Preset::ThisWeek, Preset::ThisMonth,
                                  Preset::LastMonth};

QString caption(Preset preset);
// The first and the last day of the range (this week and this month end today).
std::pair<QDate, QDate> range(Preset preset, const QDate& today);

} // namespace DatePresets
