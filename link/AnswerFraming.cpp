#include "AnswerFraming.h"

#include <algorithm>

namespace {
// The count byte covers the five header bytes and at least one field with its TAB.
constexpr int kShortestCount = 6;
constexpr uchar kManyBytes = 0xFF;
} // namespace

AnswerFraming::AnswerFraming(Kind kind, int startMs, const FastWaits& waits)
    : m_kind(kind), m_startMs(startMs), m_waits(waits) {}

SilenceRule AnswerFraming::rule() {
    return [this](const QByteArray& pending, qint64 elapsedMs) { return silenceAllowedMs(pending, elapsedMs); };
}

int AnswerFraming::silenceAllowedMs(const QByteArray& pending, qint64 elapsedMs) {
    if (pending.size() != m_seen) {
        // The wait before the first byte is the register's thinking, not a gap inside its answer.
        if (m_seen > 0) {
            m_longestGapMs = std::max(m_longestGapMs, elapsedMs - m_lastArrivalMs);
        }
        m_seen = pending.size();
        m_lastArrivalMs = elapsedMs;
    }
    if (pending.isEmpty()) {
        return m_startMs;
    }
    return m_kind == Kind::Frame ? frameSilence(pending) : packetSilence(pending);
}

int AnswerFraming::paced(int shortestMs) const {
    const qint64 twiceTheGap = 2 * m_longestGapMs;
    return int(std::clamp<qint64>(twiceTheGap, shortestMs, std::max(shortestMs, m_waits.pieceMs)));
}

int AnswerFraming::frameSilence(const QByteArray& pending) const {
    const qsizetype eot = pending.indexOf('\x04');
    if (eot >= 0 && pending.indexOf('\x03', eot + 1) > eot) {
        return 0;
    }
    return m_waits.pieceMs;
}

int AnswerFraming::packetSilence(const QByteArray& pending) const {
    const uchar count = uchar(pending.at(0));
    const qsizetype after = pending.size() - 1;
    const bool endsInTab = pending.endsWith('\t');
    const bool trusted = count != kManyBytes && count >= kShortestCount;
    if (trusted && after < count) {
        return m_waits.pieceMs; // more is announced
    }
    if (trusted && after == count && endsInTab) {
        return paced(m_waits.graceMs);
    }
    // "Many", or a count the bytes contradict: a TAB followed by silence ends the answer; a field cut short waits
    // as long as in the normal exchange.
    return endsInTab ? paced(m_waits.tabSilenceMs) : m_waits.pieceMs;
}
