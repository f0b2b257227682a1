#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>

#include <map>

class QPainter;

// The single-line texts of a page gathered into one glyph run per style and drawn in one go: a PDF page then
// holds a few text objects instead of thousands, and nothing is laid out twice.
class GlyphBatch {
public:
    // Places `text` in `rect` (device pixels) with `align`, cutting it with "…" when `elide` and it is too wide.
    // False when the font lacks one of its characters: the caller draws that text itself, with font fallback.
    bool add(int key, const QRawFont& font, const QColor& color, bool underline, const QString& text,
             const QRectF& rect, Qt::Alignment align, bool elide);
    void draw(QPainter& painter);

private:
    struct Run {
        QRawFont font;
        QColor color;
        bool underline = false;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::map<int, Run> m_runs;
};
