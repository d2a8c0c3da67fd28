#include "FrameLimits.h"

#include <algorithm>
#include <cmath>

double FrameLimits::coordinate(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -maximumCoordinate, maximumCoordinate);
}

double FrameLimits::extent(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, maximumCoordinate);
}
