#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// How much of a window must stay on the canvas for the user to grab it again: a strip of its
// header, grabWidth wide and the header's whole height. A window placed anywhere else is lost
// to the user: invisible, yet possibly focused. Pure geometry; the state object applies it.
class WindowReach
{
public:
    // 48 points of the header, which the frame draws inside its border, a few points in.
    static constexpr double grabWidth = 48 + 4;
    // At least the height of the header row the window frame draws, with its inset above it.
    static constexpr double grabHeight = 40;

    // True when the frame, as drawn (never left of or above the canvas's top-left corner), keeps
    // the grab strip of its header on the canvas. A canvas too small for the strip, or not
    // finite, asks for nothing more than the top-left corner.
    static bool isReachable(const QRectF& frame, const QSizeF& canvasSize);
    // The nearest origin at which the frame is reachable: its own origin when it already is,
    // otherwise moved left and up just far enough.
    static QPointF reachableOrigin(const QRectF& frame, const QSizeF& canvasSize);

private:
    static double reachableCoordinate(double coordinate, double canvasExtent, double grabExtent);
};
