#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

// Sends the answers as a slow register or a busy network delivers them: each answer some time after its request
// (--answer-delay), in pieces with pauses between them (--piece-bytes, --piece-ms). Answers keep their order;
// without a delay and pieces every answer is written at once, whole. Only answers to commands are paced: the
// session replies are read by fixed receives that a slow greeting would outlast in either exchange mode.
class AnswerPacer : public QObject {
public:
    using Writer = std::function<void(const QByteArray&)>;

    AnswerPacer(int delayMs, int pieceBytes, int pieceMs, Writer write, QObject* parent = nullptr);

    void send(const QByteArray& answer, bool paced = true);

private:
    struct Piece {
        qint64 dueMs;
        QByteArray bytes;
    };
    void writeDue();

    int m_delayMs;
    int m_pieceBytes;
    int m_pieceMs;
    Writer m_write;
    QList<Piece> m_queue;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
