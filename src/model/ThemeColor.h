#pragma once

// An sRGB colour with opacity, components 0...1. The model holds colours in this plain form so it
// needs nothing beyond QtCore; views turn them into QColor.
struct ThemeColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr ThemeColor rgb(double r, double g, double b, double opacity = 1)
    {
        return {r, g, b, opacity};
    }
    static constexpr ThemeColor grey(double white, double opacity = 1)
    {
        return {white, white, white, opacity};
    }
    static constexpr ThemeColor hex(unsigned rgbValue)
    {
        return {((rgbValue >> 16) & 0xFF) / 255.0, ((rgbValue >> 8) & 0xFF) / 255.0,
                (rgbValue & 0xFF) / 255.0, 1};
    }
    // The same colour with its opacity multiplied by the given one.
    constexpr ThemeColor withOpacity(double opacity) const
    {
        return {red, green, blue, alpha * opacity};
    }

    constexpr bool operator==(const ThemeColor&) const = default;
};
