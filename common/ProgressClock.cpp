/*
 * Estimates the time left in a stage from its average step time; a change of stage restarts the
 * timer and the step baseline.
 */
#include "ProgressClock.h"

namespace {
constexpr int kMinSteps = 3; // a guess from fewer steps jumps about
constexpr qint64 kMinElapsedMs = 2000;
} // namespace

QString ProgressClock::step(int stage, qint64 done, qint64 total) {
    if (stage != m_stage || !m_timer.isValid()) {
        m_stage = stage;
        m_firstDone = done;
        m_timer.start();
        return {};
    }
    const qint64 steps = done - m_firstDone;
    const qint64 elapsed = m_timer.elapsed();
    if (steps < kMinSteps || elapsed < kMinElapsedMs || total <= done) {
        return {};
    }
    // 10 steps in 5000 ms with 20 still to go give 10000 ms.
    return text(elapsed * (total - done) / steps);
}

QString ProgressClock::text(qint64 leftMs) {
    // Rounds up, as the minutes do: 59001 ms becomes 60 s and shows as 1 minute.
    const qint64 seconds = (leftMs + 999) / 1000;
    if (seconds < 60) {
        return QStringLiteral("осталось ~%1 с").arg(seconds);
    }
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 120) {
        return QStringLiteral("осталось ~%1 мин").arg(minutes);
    }
    return QStringLiteral("осталось ~%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60);
}
