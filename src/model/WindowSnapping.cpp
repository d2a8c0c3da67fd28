#include "WindowSnapping.h"

#include "FrameLimits.h"

#include <cmath>

namespace {

double snapTo(double value, double target)
{
    return std::abs(value - target) < WindowSnapping::snapDistance ? target : value;
}

} // namespace

QPointF WindowSnapping::snappedOrigin(const QPointF& proposedOrigin, const QSizeF& windowSize,
                                      const QSizeF& canvasSize, const QList<QRectF>& others)
{
    QList<Span> horizontal;
    QList<Span> vertical;
    horizontal.reserve(others.size());
    vertical.reserve(others.size());
    for (const QRectF& other : others) {
        horizontal.append({other.x(), other.width()});
        vertical.append({other.y(), other.height()});
    }
    return {snappedCoordinate(proposedOrigin.x(), windowSize.width(), canvasSize.width(), horizontal),
            snappedCoordinate(proposedOrigin.y(), windowSize.height(), canvasSize.height(), vertical)};
}

double WindowSnapping::snappedCoordinate(double proposed, double windowExtent, double canvasExtent,
                                         const QList<Span>& others)
{
    // Clamping first turns NaN into 0 and infinities into far but finite values, so every
    // comparison below is a real one and no non-finite value can come out.
    const double extent = FrameLimits::extent(windowExtent);
    double p = std::max(FrameLimits::coordinate(proposed), 0.0);
    p = snapTo(p, gap);
    p = snapTo(p, FrameLimits::extent(canvasExtent) - gap - extent);
    // Each target sees the value left by the previous one, so a later window can move an
    // already snapped coordinate again; the result depends on the list order by design.
    for (const Span& other : others) {
        const double start = FrameLimits::coordinate(other.start);
        p = snapTo(p, start + FrameLimits::extent(other.extent) + gap);
        p = snapTo(p, start - extent - gap);
    }
    return FrameLimits::coordinate(std::max(p, 0.0));
}
