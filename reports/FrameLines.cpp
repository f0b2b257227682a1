/*
 * Turns the sides of cell rectangles into joined straight lines. Each add() files the wanted sides
 * as pieces under their pen and position. draw() sorts the pieces of a position, merges those that
 * overlap or nearly touch, paints them pen by pen and empties the store, so the add() calls of a
 * page must come before its draw().
 */
#include "FrameLines.h"

#include "ReportTemplate.h"

#include <QPainter>

#include <algorithm>

namespace {

// Sides that round to the same quarter pixel share a line: 10.05 and 10.1 both give 40 and are
// drawn at 10.0.
qint64 key(double v) {
    return qRound64(v * 4);
}

} // namespace

void FrameLines::add(const QRectF& r, quint8 frames, double width, const QColor& color) {
    if (frames == 0 || width <= 0) {
        return;
    }
    Pen& pen = m_pens[{width, color.rgba()}];
    if (frames & TextStyle::Top) {
        pen.horizontal[key(r.top())].push_back({r.left(), r.right()});
    }
    if (frames & TextStyle::Bottom) {
        pen.horizontal[key(r.bottom())].push_back({r.left(), r.right()});
    }
    if (frames & TextStyle::Left) {
        pen.vertical[key(r.left())].push_back({r.top(), r.bottom()});
    }
    if (frames & TextStyle::Right) {
        pen.vertical[key(r.right())].push_back({r.top(), r.bottom()});
    }
}

void FrameLines::draw(QPainter& p) {
    for (auto& [style, pen] : m_pens) {
        QPen qpen(QColor::fromRgba(style.second), style.first);
        // A square cap runs half the pen width past each end, which fills the corners where lines
        // meet.
        qpen.setCapStyle(Qt::SquareCap);
        p.setPen(qpen);
        QList<QLineF> lines;
        auto join = [&](Lines& all, bool horizontal) {
            for (auto& [at, pieces] : all) {
                std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.from < b.from; });
                const double pos = at / 4.0;
                // front() is valid here, since an entry comes into being only when a piece is
                // pushed into it.
                Piece current = pieces.front();
                auto flush = [&] {
                    lines << (horizontal ? QLineF(current.from, pos, current.to, pos)
                                         : QLineF(pos, current.from, pos, current.to));
                };
                for (const Piece& piece : pieces) {
                    // Gaps of up to half a pixel are bridged: 0 to 10 and 10.4 to 20 become 0 to
                    // 20. The max keeps the longer end when a piece lies inside the current one.
                    if (piece.from <= current.to + 0.5) {
                        current.to = std::max(current.to, piece.to);
                    } else {
                        flush();
                        current = piece;
                    }
                }
                flush();
            }
        };
        join(pen.horizontal, true);
        join(pen.vertical, false);
        p.drawLines(lines);
    }
    m_pens.clear();
}
