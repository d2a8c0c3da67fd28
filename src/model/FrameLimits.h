#pragma once

// Keeps window frames within a range every view and file can hold. JSON has no infinity or NaN,
// and a window a million points away is lost to the user anyway.
class FrameLimits
{
public:
    static constexpr double maximumCoordinate = 1'000'000.0;

    // NaN becomes 0; everything else is clamped to +-maximumCoordinate.
    static double coordinate(double value);
    // NaN becomes 0; everything else is clamped to 0 ... maximumCoordinate.
    static double extent(double value);
};
