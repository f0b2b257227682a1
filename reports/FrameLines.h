#pragma once

#include <QColor>
#include <QRectF>

#include <map>
#include <vector>

class QPainter;

// The frames of a page's cells as lines. Neighbouring cells share edges and a column's edges run down the whole
// table, so collinear pieces that touch are joined: a page of a thousand cells draws a few dozen lines.
class FrameLines {
public:
    // Adds the sides `frames` (TextStyle::Frame bits) of `rect`, device pixels.
    void add(const QRectF& rect, quint8 frames, double width, const QColor& color);
    void draw(QPainter& painter);

private:
    struct Piece {
        double from;
        double to;
    };
    // Per pen, per horizontal (y) or vertical (x) position in quarter pixels.
    using Lines = std::map<qint64, std::vector<Piece>>;
    struct Pen {
        Lines horizontal;
        Lines vertical;
    };
    std::map<std::pair<double, QRgb>, Pen> m_pens;
};
