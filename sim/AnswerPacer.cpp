/*
 * Queues pieces of answers with the time each is due and writes them from a single-shot timer that
 * is set again for the next piece.
 */
#include "AnswerPacer.h"

#include <algorithm>

AnswerPacer::AnswerPacer(int delayMs, int pieceBytes, int pieceMs, Writer write, QObject* parent)
    : QObject(parent), m_delayMs(delayMs), m_pieceBytes(pieceBytes), m_pieceMs(pieceMs), m_write(std::move(write)) {
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnswerPacer::writeDue);
}

void AnswerPacer::send(const QByteArray& answer, bool paced) {
    if (answer.isEmpty())
        return;
    // An unpaced answer also has to queue behind waiting pieces, or it would overtake them.
    if ((!paced || (m_delayMs == 0 && m_pieceBytes == 0)) && m_queue.isEmpty()) {
        m_write(answer);
        return;
    }
    qint64 due = m_clock.elapsed() + (paced ? m_delayMs : 0);
    if (!m_queue.isEmpty())
        due = std::max(due, m_queue.last().dueMs + m_pieceMs);
    // With a delay of 100 ms, pieces of 4 bytes and pauses of 20 ms, 10 bytes leave as 4, 4 and 2
    // at 100, 120 and 140 ms.
    const qsizetype step = paced && m_pieceBytes > 0 ? m_pieceBytes : answer.size();
    for (qsizetype at = 0; at < answer.size(); at += step) {
        m_queue.append({due, answer.mid(at, step)});
        due += m_pieceMs;
    }
    writeDue();
}

void AnswerPacer::writeDue() {
    while (!m_queue.isEmpty() && m_queue.first().dueMs <= m_clock.elapsed())
        m_write(m_queue.takeFirst().bytes);
    if (!m_queue.isEmpty())
        m_timer.start(int(std::max<qint64>(0, m_queue.first().dueMs - m_clock.elapsed())));
}
