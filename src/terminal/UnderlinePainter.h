#pragma once

#include "Cell.h"

#include <QColor>
#include <QRect>

class QPainter;

// Draws the underline of a run of cells in its style: single, double, curly, dotted or dashed.
// Patterns are laid out from the left edge of the view, not of the run, so a curly or dotted line
// split into several runs (a colour change in the middle of a word) still reads as one line.
class UnderlinePainter
{
public:
    // `cells` is the run's full cell area (row height); `baseline` its distance from the top
    // of the row; `lineWidth` the thickness of a single underline.
    static void draw(QPainter& painter, tarnwick::vt::UnderlineStyle style, const QRect& cells, int baseline,
                     int lineWidth, const QColor& color);

private:
    static void drawCurly(QPainter& painter, const QRect& cells, int top, int bottom, int lineWidth, const QColor& color);
    static void drawPattern(QPainter& painter, const QRect& cells, int y, int lineWidth, int on, int off,
                            const QColor& color);
};
