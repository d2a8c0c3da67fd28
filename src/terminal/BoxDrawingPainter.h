#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// Draws box-drawing characters (U+2500-U+257F), block elements (U+2580-U+259F) and the powerline
// separators (U+E0B0-U+E0B3) as geometry instead of font glyphs. A font's glyphs for them rarely
// match the cell the terminal computed from it, so borders of tmux, mc or vim splits show gaps at
// every cell boundary; lines drawn here run from edge to edge of the cell at the same offsets in
// every cell, so neighbours always join, and blocks fill exactly their part of the cell.
class BoxDrawingPainter
{
public:
    static bool covers(char32_t c)
    {
        return (c >= 0x2500 && c <= 0x259f) || (c >= 0xe0b0 && c <= 0xe0b3);
    }
    // Draws c into the cell; lineWidth is the thickness of a light line.
    static void draw(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth);

private:
    static void drawLines(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth);
    static void drawDashes(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth);
    static void drawArc(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth);
    static void drawDiagonals(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth);
    static void drawBlock(QPainter& painter, char32_t c, const QRect& cell, const QColor& color);
    static void drawPowerline(QPainter& painter, char32_t c, const QRect& cell, const QColor& color, int lineWidth);
};
