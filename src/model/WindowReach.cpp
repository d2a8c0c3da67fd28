/*
 * Limits a frame's origin, one axis at a time, so the grab strip stays on the canvas. A frame is
 * reachable when no move is needed.
 */
#include "WindowReach.h"

#include <algorithm>
#include <cmath>

double WindowReach::reachableCoordinate(double coordinate, double canvasExtent, double grabExtent)
{
    if (!std::isfinite(coordinate))
        return 0;
    if (!std::isfinite(canvasExtent))
        return coordinate;
    // Drawn positions never go below zero, so a negative coordinate is as good as zero.
    const double last = std::max(canvasExtent - grabExtent, 0.0);
    // On a canvas 800 wide, last is 748: x = 900 becomes 748, while x = -30 stays -30.
    return std::max(coordinate, 0.0) <= last ? coordinate : last;
}

QPointF WindowReach::reachableOrigin(const QRectF& frame, const QSizeF& canvasSize)
{
    return {reachableCoordinate(frame.x(), canvasSize.width(), grabWidth),
            reachableCoordinate(frame.y(), canvasSize.height(), grabHeight)};
}

bool WindowReach::isReachable(const QRectF& frame, const QSizeF& canvasSize)
{
    return reachableOrigin(frame, canvasSize) == frame.topLeft();
}
