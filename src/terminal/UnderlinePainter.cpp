#include "UnderlinePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using tarnwick::vt::UnderlineStyle;

void UnderlinePainter::draw(QPainter& painter, UnderlineStyle style, const QRect& cells, int baseline, int lineWidth,
                            const QColor& color)
{
    const int thickness = std::max(1, lineWidth);
    // The room below the baseline; lines stay inside the row so the next row never covers them.
    const int bottom = cells.height();
    const int single = std::min(baseline + thickness + 1, bottom - thickness);
    switch (style) {
    case UnderlineStyle::None:
        return;
    case UnderlineStyle::Single:
        painter.fillRect(cells.left(), cells.top() + single, cells.width(), thickness, color);
        return;
    case UnderlineStyle::Double: {
        // Two lines with a line's room between them, the lower one at the bottom of the room.
        const int lower = std::min(single + 2 * thickness, bottom - thickness);
        const int upper = std::max(baseline + 1, lower - 2 * thickness);
        painter.fillRect(cells.left(), cells.top() + upper, cells.width(), thickness, color);
        painter.fillRect(cells.left(), cells.top() + lower, cells.width(), thickness, color);
        return;
    }
    case UnderlineStyle::Curly:
        drawCurly(painter, cells, cells.top() + baseline, cells.top() + bottom, thickness, color);
        return;
    case UnderlineStyle::Dotted:
        drawPattern(painter, cells, cells.top() + single, thickness, thickness, thickness, color);
        return;
    case UnderlineStyle::Dashed:
        drawPattern(painter, cells, cells.top() + single, thickness, 3 * thickness + 1, 2 * thickness + 1, color);
        return;
    }
}

void UnderlinePainter::drawCurly(QPainter& painter, const QRect& cells, int top, int bottom, int lineWidth,
                                 const QColor& color)
{
    // One wave per 8 line widths (at least 4 px), between the baseline and the bottom of the row.
    const double amplitude = std::max(1.0, (bottom - top - lineWidth) / 2.0);
    const double middle = top + amplitude + lineWidth / 2.0;
    const double period = std::max(4, 8 * lineWidth);
    QPainterPath path;
    const double step = 1;
    for (double x = cells.left(); x <= cells.right() + 1; x += step) {
        const double y = middle + amplitude * std::sin(2 * M_PI * x / period);
        if (x == cells.left())
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setClipRect(cells, Qt::IntersectClip);
    painter.drawPath(path);
    painter.restore();
}

void UnderlinePainter::drawPattern(QPainter& painter, const QRect& cells, int y, int lineWidth, int on, int off,
                                   const QColor& color)
{
    const int period = on + off;
    // Start at the pattern's first step at or before the run, counted from the view's left edge.
    int x = cells.left() - ((cells.left() % period) + period) % period;
    for (; x <= cells.right(); x += period) {
        const int from = std::max(x, cells.left());
        const int to = std::min(x + on, cells.right() + 1);
        if (to > from)
            painter.fillRect(from, y, to - from, lineWidth, color);
    }
}
