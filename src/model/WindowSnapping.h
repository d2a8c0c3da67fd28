#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a dragged window comes to rest: kept off negative coordinates and pulled onto the canvas
// margins and onto the edges of the other visible windows when it is dropped close to them.
// Pure geometry; the state object applies the result.
class WindowSnapping
{
public:
    // Margin to the canvas edges and gap between two snapped windows.
    static constexpr double gap = 8;
    // A coordinate snaps to a target closer than this (strictly).
    static constexpr double snapDistance = 16;

    // The origin for a window of the given size dropped at proposedOrigin on a canvas of the
    // given size; others are the frames of the other visible windows in list order. Each axis
    // is snapped on its own. NaN and infinite inputs give a finite result.
    static QPointF snappedOrigin(const QPointF& proposedOrigin, const QSizeF& windowSize,
                                 const QSizeF& canvasSize, const QList<QRectF>& others);

    // One axis: the proposed coordinate, the window's own extent on that axis, the canvas extent
    // and the other windows as (start, extent) pairs on that axis.
    struct Span
    {
        double start = 0;
        double extent = 0;
    };
    static double snappedCoordinate(double proposed, double windowExtent, double canvasExtent,
                                    const QList<Span>& others);
};
