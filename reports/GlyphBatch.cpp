/*
 * Places short texts glyph by glyph and collects them by key, so that the glyphs of a key are
 * painted as one run. add() maps the text to glyphs, trims it if asked, works out the start and
 * the baseline and appends page positions; draw() paints the runs and clears them for the next
 * page.
 */
#include "GlyphBatch.h"

#include <QPainter>

bool GlyphBatch::add(int key, const QRawFont& font, const QColor& color, bool underline, const QString& text,
                     const QRectF& rect, Qt::Alignment align, bool elide) {
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\t', u' ').replace(u'\r', u' ');
    QList<quint32> glyphs = font.glyphIndexesForString(line);
    // Glyph 0 stands for a missing character. Leaving before m_runs is touched means a refused
    // text leaves nothing behind.
    if (glyphs.contains(0u)) {
        return false;
    }
    QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    double width = 0;
    for (const QPointF& a : advances) {
        width += a.x();
    }
    if (elide && width > rect.width()) {
        const QList<quint32> dots = font.glyphIndexesForString(QStringLiteral("…"));
        if (dots.contains(0u)) {
            return false;
        }
        const double dotsWidth = font.advancesForGlyphIndexes(dots, QRawFont::UseDesignMetrics).value(0).x();
        // Ten glyphs of 10 pixels with dots of 8 in a cell of 85 lose three glyphs, as 70 + 8
        // fits. A cell narrower than the dots still gets the dots.
        while (!glyphs.isEmpty() && width + dotsWidth > rect.width()) {
            width -= advances.takeLast().x();
            glyphs.removeLast();
        }
        glyphs << dots.first();
        advances << QPointF(dotsWidth, 0);
        width += dotsWidth;
    }
    double x = rect.left();
    if (align & Qt::AlignRight) {
        x = rect.right() - width;
    } else if (align & Qt::AlignHCenter) {
        x = rect.center().x() - width / 2;
    }
    // y is the baseline: with ascent 12 and descent 4 it lies 4 below the centre, so the text
    // reaches 8 to either side.
    double y = rect.center().y() + (font.ascent() - font.descent()) / 2;
    if (align & Qt::AlignTop) {
        y = rect.top() + font.ascent();
    } else if (align & Qt::AlignBottom) {
        y = rect.bottom() - font.descent();
    }
    Run& run = m_runs[key];
    // Only the first text of a key sets the font, colour and underline, so a key must stand for
    // one style throughout a page.
    if (run.glyphs.isEmpty()) {
        run.font = font;
        run.color = color;
        run.underline = underline;
    }
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        run.glyphs << glyphs[i];
        run.positions << QPointF(x, y);
        x += advances[i].x();
    }
    return true;
}

void GlyphBatch::draw(QPainter& painter) {
    for (const auto& [key, run] : m_runs) {
        QGlyphRun g;
        g.setRawFont(run.font);
        g.setGlyphIndexes(run.glyphs);
        g.setPositions(run.positions);
        g.setUnderline(run.underline);
        painter.setPen(run.color);
        painter.drawGlyphRun(QPointF(0, 0), g);
    }
    m_runs.clear();
}
