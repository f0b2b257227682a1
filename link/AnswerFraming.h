#pragma once

#include "LinkTable.h"
#include "Transport.h"

#include <QByteArray>

// When a LAN answer is whole by its own framing, for the fast exchange:
// - a frame (variant 2) at the 0x03 that follows its 0x04;
// - a text packet (variants 0 and 1) once as many bytes as its first byte counts have arrived after it and the
//   last of them is a TAB, and no further byte came within a short grace (one would contradict the count);
// - a text packet whose count is 0xFF ("many") or is contradicted by its bytes: after a short silence that
//   follows a TAB.
// An answer that is not whole yet gets the normal silences, so one that never ends costs what it costs in the
// normal exchange. A register that leaves gaps between its bytes stretches the grace and the short silence to
// twice its longest gap (at most the normal piece time-out): what is still on its way is waited for.
class AnswerFraming {
public:
    enum class Kind { Frame, TextPacket };

    // `startMs`: the silence allowed before the first byte.
    AnswerFraming(Kind kind, int startMs, const FastWaits& waits = LinkTable::fast());

    // The silence allowed after these bytes (0: the answer is whole). Called again whenever bytes arrive;
    // `elapsedMs` counts from the start of the wait.
    int silenceAllowedMs(const QByteArray& pending, qint64 elapsedMs);
    SilenceRule rule();

private:
    int frameSilence(const QByteArray& pending) const;
    int packetSilence(const QByteArray& pending) const;
    int paced(int shortestMs) const;

    Kind m_kind;
    int m_startMs;
    FastWaits m_waits;
    qsizetype m_seen = 0;
    qint64 m_lastArrivalMs = 0;
    qint64 m_longestGapMs = 0;
};
