/*
 * Clamps frame values axis by axis: point, size and frame all end in coordinate or extent, so one
 * NaN rule and one range cover every shape.
 */
#include "FrameLimits.h"

#include <algorithm>
#include <cmath>

double FrameLimits::coordinate(double value)
{
    // Tested first, because std::clamp returns a NaN unchanged.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -maximumCoordinate, maximumCoordinate);
}

double FrameLimits::extent(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, maximumExtent);
}

QPointF FrameLimits::point(const QPointF& value)
{
    return {coordinate(value.x()), coordinate(value.y())};
}

QSizeF FrameLimits::size(const QSizeF& value)
{
    return {extent(value.width()), extent(value.height())};
}

QRectF FrameLimits::frame(const QRectF& value)
{
    return {point(value.topLeft()), size(value.size())};
}
