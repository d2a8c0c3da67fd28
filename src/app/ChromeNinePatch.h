#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;
class QSize;

// Draws window chrome whose look depends on the size only through straight edges (a rounded
// panel, its border and divider, a header's top) from a small template drawn once per look and
// device pixel ratio and cached: its corners are copied, its edges tiled, its centre filled.
// Antialiased rounded outlines cost a path rasterized over the whole size each time they are
// drawn; the template costs a few blits. Where the template cannot stand for the drawing (a
// fractional device pixel ratio, a transformed painter, a size smaller than the template) the
// shape is drawn directly.
class ChromeNinePatch
{
public:
    // Draws the shape at the given size, in its own coordinates, on a painter.
    using Shape = std::function<void(QPainter& painter, const QSize& size)>;

    // look names everything the shape's pixels depend on but its size (colours, widths, radii);
    // corners says how far from each side, in logical pixels, the shape differs from a straight
    // edge running along that side.
    static void draw(QPainter& painter, const QRect& target, const QString& look, const QMargins& corners,
                     const Shape& shape);
    // The same drawing without the template, for comparison.
    static void drawDirect(QPainter& painter, const QRect& target, const Shape& shape);
};
