/*
 * Maps window frames onto the canvas. Each frame is first bounded by FrameLimits. One frame is
 * only clamped inside the fitting area. Two or more are mapped from their joint bounding box onto
 * that area, or tiled in a grid when the box is too thin.
 */
#include "CanvasFit.h"

#include "FrameLimits.h"
#include "TileLayouts.h"

#include <algorithm>

QSizeF CanvasFit::fittingArea(const QSizeF& canvasSize)
{
    // Example: a limited canvas of 1000 x 600 gives 968 x 568, and one of 150 x 100 gives the
    // floor of 200 x 120.
    const QSizeF canvas = FrameLimits::size(canvasSize);
    return {std::max(canvas.width() - 2 * margin, smallestAreaWidth),
            std::max(canvas.height() - 2 * margin, smallestAreaHeight)};
}

QList<QRectF> CanvasFit::fit(const QList<QRectF>& sourceFrames, const QSizeF& canvasSize)
{
    const QSizeF area = fittingArea(canvasSize);
    QList<QRectF> sources;
    sources.reserve(sourceFrames.size());
    for (const QRectF& frame : sourceFrames)
        sources.append(FrameLimits::frame(frame));

    // A lone window keeps its place and is only held to the size bounds inside the margins; an
    // empty list comes back empty.
    if (sources.size() == 1)
        return {pulledInside(sources.first(), area)};
    QList<QRectF> frames;
    if (sources.isEmpty())
        return frames;
    const QRectF box = boundingBox(sources);
    // The grid is laid out on the canvas size, not on the fitting area.
    if (box.width() <= degenerateExtent || box.height() <= degenerateExtent)
        return TileLayouts::balancedGrid(sources.size(), canvasSize);
    frames.reserve(sources.size());
    for (const QRectF& source : sources)
        frames.append(scaled(source, box, area));
    return frames;
}

QRectF CanvasFit::pulledInside(const QRectF& source, const QSizeF& area)
{
    // The area is never below 200 x 120, so the lower bound never exceeds the upper one.
    const double width = std::min(std::max(source.width(), smallestWidth), area.width());
    const double height = std::min(std::max(source.height(), smallestHeight), area.height());
    return keptInside(source.x(), source.y(), width, height, area);
}

// Windows of no extent still count one point, so a column of zero-width windows is not empty.
QRectF CanvasFit::boundingBox(const QList<QRectF>& frames)
{
    double minX = frames.first().x();
    double minY = frames.first().y();
    double maxX = minX + std::max(frames.first().width(), 1.0);
    double maxY = minY + std::max(frames.first().height(), 1.0);
    for (const QRectF& frame : frames) {
        minX = std::min(minX, frame.x());
        minY = std::min(minY, frame.y());
        maxX = std::max(maxX, frame.x() + std::max(frame.width(), 1.0));
        maxY = std::max(maxY, frame.y() + std::max(frame.height(), 1.0));
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

QRectF CanvasFit::scaled(const QRectF& source, const QRectF& box, const QSizeF& area)
{
    // Example: with a box 2000 wide and an area 968 wide, a source at x 1000 that is 1000 wide
    // gets width 484 and x 1000 / 2000 * 968 + 16 = 500.
    const double width = std::min(std::max(source.width() / box.width() * area.width(), smallestWidth),
                                  area.width());
    const double height = std::min(
        std::max(source.height() / box.height() * area.height(), smallestHeight), area.height());
    return keptInside((source.x() - box.x()) / box.width() * area.width() + margin,
                      (source.y() - box.y()) / box.height() * area.height() + margin, width, height,
                      area);
}

QRectF CanvasFit::keptInside(double x, double y, double width, double height, const QSizeF& area)
{
    // Width never exceeds the area, so the range for x, from margin to margin + area width -
    // width, is never empty. Example: x 900 with width 484 in area 968 gives 500.
    return {std::min(std::max(x, margin), margin + area.width() - width),
            std::min(std::max(y, margin), margin + area.height() - height), width, height};
}
