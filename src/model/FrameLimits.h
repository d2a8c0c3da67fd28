#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Keeps window frames within a range every view and file can hold. JSON has no infinity or NaN,
// and a window a million points away is lost to the user anyway.
class FrameLimits
{
public:
    static constexpr double maximumCoordinate = 1'000'000.0;
    // Widths and heights: four 8K displays side by side stay below it, and a window sized from a
    // file never asks its views for more than a real canvas could show.
    static constexpr double maximumExtent = 32'768.0;

    // NaN becomes 0; everything else is clamped to +-maximumCoordinate.
    static double coordinate(double value);
    // NaN becomes 0; everything else is clamped to 0 ... maximumExtent.
    static double extent(double value);

    // The same rules for both axes of a point, a size or a whole frame.
    static QPointF point(const QPointF& value);
    static QSizeF size(const QSizeF& value);
    static QRectF frame(const QRectF& value);
};
