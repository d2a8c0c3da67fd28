#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// Scales an arrangement of windows into the visible canvas: the bounding box of the source frames
// is stretched or shrunk on each axis to fill the canvas less a margin, so relative positions,
// adjacency and overlaps survive. A single window is only pulled inside. Pure geometry.
class CanvasFit
{
public:
    static constexpr double margin = 16;
    static constexpr double smallestAreaWidth = 200;
    static constexpr double smallestAreaHeight = 120;
    // No fitted window is smaller than this, nor larger than the area.
    static constexpr double smallestWidth = 200;
    static constexpr double smallestHeight = 120;
    // An arrangement this thin or thinner has no shape worth keeping: it is tiled instead.
    static constexpr double degenerateExtent = 10;

    // The area fitted windows fill: the canvas less both margins, never below 200 x 120.
    static QSizeF fittingArea(const QSizeF& canvasSize);

    // The fitted frames of the visible windows, one per source frame and in the same order.
    static QList<QRectF> fit(const QList<QRectF>& sourceFrames, const QSizeF& canvasSize);

private:
    static QRectF pulledInside(const QRectF& source, const QSizeF& area);
    static QRectF boundingBox(const QList<QRectF>& frames);
    static QRectF scaled(const QRectF& source, const QRectF& box, const QSizeF& area);
    static QRectF keptInside(double x, double y, double width, double height, const QSizeF& area);
};
