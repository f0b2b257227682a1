#pragma once

#include <QElapsedTimer>
#include <QString>

// The time a long loop still needs, from how fast its steps went so far: "осталось ~4 мин". Each stage (the Z
// reports, the documents) is timed from its own first step.
class ProgressClock {
public:
    // Step `done` of `total` of `stage`; the text is empty while there is too little to go by.
    QString step(int stage, qint64 done, qint64 total);

    // The text for `leftMs` milliseconds.
    static QString text(qint64 leftMs);

private:
    int m_stage = -1;
    qint64 m_firstDone = 0;
    QElapsedTimer m_timer;
};
